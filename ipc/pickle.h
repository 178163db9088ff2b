#pragma once
// Pickle: a growable byte buffer that starts with a header whose first 32-bit word is the payload size.
// Items are appended at 4-byte boundaries of the payload with zero padding between them; the payload
// size does not count the padding after the last item. A pickle either owns its buffer or borrows a
// received one read-only. Pure logic, no Win32: the wire format is tested directly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ipc {

class Pickle {
 public:
  // A new, empty pickle with a header of at least header_size bytes (rounded up to 4), zeroed.
  explicit Pickle(size_t header_size);
  // Borrows size bytes of a received buffer without copying. The buffer is rejected (the pickle is then
  // a new empty one with a zero header, and rejected() is true) when size is below 4, the payload size
  // exceeds size, the header size that remains is not a multiple of 4, or it is shorter than
  // min_header_size (a shorter header would have its fields read from beyond the data).
  Pickle(const void* data, size_t size, size_t min_header_size);
  Pickle(const Pickle& other);
  Pickle& operator=(const Pickle& other);
  virtual ~Pickle();

  // Appends an item; false when the pickle is borrowed, would pass kMaxSize, or memory runs out, and
  // the pickle is then unchanged.
  bool WriteBytes(const void* bytes, size_t length);
  bool WriteInt(std::int32_t value) { return WriteBytes(&value, sizeof(value)); }
  // A 32-bit byte length, then the bytes (no terminator).
  bool WriteString(std::string_view text);

  [[nodiscard]] const std::uint8_t* data() const { return buffer_; }
  [[nodiscard]] size_t size() const { return header_size_ + payload_size(); }
  [[nodiscard]] size_t header_size() const { return header_size_; }
  [[nodiscard]] std::uint32_t payload_size() const;
  [[nodiscard]] const std::uint8_t* payload() const { return buffer_ + header_size_; }
  // Bytes the buffer holds; kBorrowed for a borrowed one.
  [[nodiscard]] std::int64_t capacity() const { return capacity_; }
  [[nodiscard]] bool rejected() const { return rejected_; }

  static constexpr std::int64_t kBorrowed = -1;
  static constexpr size_t kInitialCapacity = 64;
  // No pickle grows beyond this: a message of this channel is a few words.
  static constexpr size_t kMaxSize = 16 * 1024 * 1024;

 protected:
  [[nodiscard]] std::uint8_t* mutable_header() { return buffer_; }

 private:
  void InitEmpty(size_t header_size);
  void CopyFrom(const Pickle& other);
  void Free();

  std::uint8_t* buffer_ = nullptr;
  size_t header_size_ = 0;
  std::int64_t capacity_ = 0;
  bool rejected_ = false;
};

// Reads the items of a pickle's payload in order; every read stays inside the payload and fails (false,
// the reader then stays where it was) where the item would run past it.
class PickleReader {
 public:
  explicit PickleReader(const Pickle& pickle) : data_(pickle.payload()), size_(pickle.payload_size()) {}
  bool ReadBytes(void* out, size_t length);
  bool ReadInt(std::int32_t& value) { return ReadBytes(&value, sizeof(value)); }
  bool ReadString(std::string& text);
  [[nodiscard]] size_t offset() const { return offset_; }

 private:
  // Where an item of length bytes starts, or false when it would not fit.
  bool Take(size_t length, const std::uint8_t*& at);

  const std::uint8_t* data_;
  size_t size_;
  size_t offset_ = 0;
};

// x rounded up to a multiple of 4 (or 64).
constexpr size_t AlignUp(size_t x, size_t to) { return (x + to - 1) / to * to; }

}  // namespace ipc
