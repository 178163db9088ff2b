/*
 * Keeps items in one flat buffer whose first header word is the payload size. Writes append at the
 * next 4-byte boundary and grow an owned buffer, while a borrowed buffer is checked once when
 * constructed and never written. PickleReader walks the payload with the same alignment. A copy
 * always owns its buffer, so a copy of a borrowed pickle is writable.
 */
#include "ipc/pickle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ipc {

Pickle::Pickle(size_t header_size) { InitEmpty(header_size); }

Pickle::Pickle(const void* data, size_t size, size_t min_header_size) {
  std::uint32_t payload = 0;
  if (data && size >= sizeof(payload)) std::memcpy(&payload, data, sizeof(payload));
  const bool fits = data && size >= sizeof(payload) && payload <= size;
  // Example: 24 bytes whose first word says 8 leave a 16-byte header, which passes a 16-byte
  // minimum. A first word of 30 exceeds 24, so that buffer is rejected.
  const size_t header = fits ? size - payload : 0;
  if (!fits || header % 4 != 0 || header < min_header_size) {
    InitEmpty(min_header_size);
    rejected_ = true;
    return;
  }
  // Read-only: nothing writes through a borrowed buffer.
  buffer_ = static_cast<std::uint8_t*>(const_cast<void*>(data));
  header_size_ = header;
  // Nothing is copied, so the borrowed data must outlive the pickle; Free leaves it alone.
  capacity_ = kBorrowed;
}

Pickle::Pickle(const Pickle& other) { CopyFrom(other); }

Pickle& Pickle::operator=(const Pickle& other) {
  if (this != &other) {
    Free();
    CopyFrom(other);
  }
  return *this;
}

Pickle::~Pickle() { Free(); }

void Pickle::InitEmpty(size_t header_size) {
  header_size_ = AlignUp(std::max(header_size, sizeof(std::uint32_t)), 4);
  const size_t capacity = std::max(kInitialCapacity, AlignUp(header_size_, 64));
  buffer_ = static_cast<std::uint8_t*>(std::calloc(capacity, 1));
  // Every pickle has a header to read; a failed allocation of a few dozen bytes ends the process as
  // operator new would.
  if (!buffer_) std::abort();
  capacity_ = static_cast<std::int64_t>(capacity);
}

void Pickle::CopyFrom(const Pickle& other) {
  const size_t used = other.size();
  // Only the used bytes are copied. The copy's spare room is whatever rounding up to 64 leaves,
  // and later writes grow it.
  const size_t capacity = AlignUp(used, 64);
  buffer_ = static_cast<std::uint8_t*>(std::calloc(capacity, 1));
  if (!buffer_) std::abort();
  std::memcpy(buffer_, other.buffer_, used);
  header_size_ = other.header_size_;
  capacity_ = static_cast<std::int64_t>(capacity);
  rejected_ = other.rejected_;
}

void Pickle::Free() {
  if (capacity_ != kBorrowed) std::free(buffer_);
  buffer_ = nullptr;
}

std::uint32_t Pickle::payload_size() const {
  std::uint32_t payload = 0;
  std::memcpy(&payload, buffer_, sizeof(payload));
  return payload;
}

bool Pickle::WriteBytes(const void* bytes, size_t length) {
  if (capacity_ == kBorrowed) return false;
  const size_t start = AlignUp(payload_size(), 4);
  // The length is checked on its own first so that the sum cannot wrap.
  if (length > kMaxSize || header_size_ + start + length > kMaxSize) return false;
  const size_t need = header_size_ + start + length;
  if (need > static_cast<size_t>(capacity_)) {
    // Growing to at least double the capacity keeps reallocations rare for repeated small writes,
    // and the new tail is zeroed.
    const size_t grown = AlignUp(std::max(need, 2 * static_cast<size_t>(capacity_)), 64);
    auto* bigger = static_cast<std::uint8_t*>(std::realloc(buffer_, grown));
    if (!bigger) return false;
    std::memset(bigger + capacity_, 0, grown - static_cast<size_t>(capacity_));
    buffer_ = bigger;
    capacity_ = static_cast<std::int64_t>(grown);
  }
  std::uint8_t* payload = buffer_ + header_size_;
  // The padding before the item: zeros, whatever an earlier, longer write may have left there.
  std::memset(payload + payload_size(), 0, start - payload_size());
  if (length) std::memcpy(payload + start, bytes, length);
  const auto new_size = static_cast<std::uint32_t>(start + length);
  std::memcpy(buffer_, &new_size, sizeof(new_size));
  return true;
}

bool Pickle::WriteString(std::string_view text) {
  if (text.size() > kMaxSize) return false;
  const std::uint32_t before = payload_size();
  if (!WriteInt(static_cast<std::int32_t>(text.size()))) return false;
  if (WriteBytes(text.data(), text.size())) return true;
  // Restoring the size drops the length word just written; its bytes stay in the buffer beyond the
  // size.
  std::memcpy(buffer_, &before, sizeof(before));  // no length without its text
  return false;
}

bool PickleReader::Take(size_t length, const std::uint8_t*& at) {
  const size_t start = AlignUp(offset_, 4);
  // start is compared first so that size_ - start cannot underflow.
  if (start > size_ || length > size_ - start) return false;
  at = data_ + start;
  offset_ = start + length;
  return true;
}

bool PickleReader::ReadBytes(void* out, size_t length) {
  const std::uint8_t* at = nullptr;
  if (!Take(length, at)) return false;
  if (length) std::memcpy(out, at, length);
  return true;
}

bool PickleReader::ReadString(std::string& text) {
  const size_t before = offset_;
  std::int32_t length = 0;
  const std::uint8_t* at = nullptr;
  // The length is the sender's word: it is believed only as far as the payload reaches.
  if (!ReadInt(length) || length < 0 || !Take(static_cast<size_t>(length), at)) {
    // Rewinds past the length word too, so a failed string leaves the reader where the string
    // began.
    offset_ = before;
    return false;
  }
  text.assign(reinterpret_cast<const char*>(at), static_cast<size_t>(length));
  return true;
}

}  // namespace ipc
