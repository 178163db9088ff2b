#pragma once
// The one memory budget for decoded pixels. Every path that holds decoded pixels (the loader's full-size
// copy, fit and zoom frames, thumbnails, animation frames) takes a hold on part of it first and gives the
// hold back with the pixels, so the process never holds more decoded pixels than the figure at once.
//
// The figure is an eighth of physical memory, at least 256 MiB and at most 1 GiB. 1 GiB holds a
// 268-megapixel picture in 32-bit pixels: more than any camera makes, so every ordinary photo gets a
// full-size source, while the viewer, which runs beside other programs, never takes more of a small
// machine than an eighth. Larger pictures are shown through a scaled decode and zoomed from the largest
// level that fits.
//
// Which decode level of a picture fits a number of bytes is pure and lives here too (picture_header.h
// applies it to what a file declares). Any thread: the accounting is atomic.
#include <atomic>
#include <cstdint>
#include <optional>

namespace image {

inline constexpr std::uint64_t kMinPixelBudget = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kMaxPixelBudget = std::uint64_t{1} << 30;
[[nodiscard]] std::uint64_t PixelBudgetFor(std::uint64_t physical_bytes);

class CPixelBudget;

// A part of the budget, given back when the hold goes. Move-only; empty when the reservation failed.
class PixelHold {
 public:
  PixelHold() = default;
  PixelHold(PixelHold&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
  PixelHold& operator=(PixelHold&& other) noexcept;
  PixelHold(const PixelHold&) = delete;
  PixelHold& operator=(const PixelHold&) = delete;
  ~PixelHold() { Release(); }
  explicit operator bool() const { return budget_ != nullptr; }
  [[nodiscard]] std::uint64_t bytes() const { return budget_ ? bytes_ : 0; }
  void Release();

 private:
  friend class CPixelBudget;
  PixelHold(CPixelBudget* budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) {}
  CPixelBudget* budget_ = nullptr;
  std::uint64_t bytes_ = 0;
};

class CPixelBudget {
 public:
  explicit CPixelBudget(std::uint64_t bytes) : bytes_(bytes) {}
  CPixelBudget(const CPixelBudget&) = delete;
  CPixelBudget& operator=(const CPixelBudget&) = delete;
  // The process's budget, from the physical memory the system reports.
  static CPixelBudget& Instance();

  [[nodiscard]] std::uint64_t bytes() const { return bytes_; }
  [[nodiscard]] std::uint64_t in_use() const { return in_use_.load(); }
  [[nodiscard]] std::uint64_t available() const;
  // A hold on `bytes`; empty when they do not fit beside what is held already.
  [[nodiscard]] PixelHold Reserve(std::uint64_t bytes);

 private:
  friend class PixelHold;
  const std::uint64_t bytes_;
  std::atomic<std::uint64_t> in_use_{0};
};

// Pixels together with their hold on the budget, handed out as a shared BgraBuffer (aliasing owner), so
// the hold goes only with the last owner of the pixels.
template <typename Pixels>
struct HeldPixels {
  Pixels pixels;
  PixelHold hold;
};

// Bytes of 32-bit pixels for a picture of w x h scaled down by `denominator` (sides rounded up).
[[nodiscard]] std::uint64_t LevelBytes(std::uint64_t w, std::uint64_t h, int denominator);

// How a decoder can reduce a picture while decoding it.
enum class DecodeScaling {
  kNone,  // the whole picture is decoded, and the decoder may keep a full-size copy of its own
  kDct,   // JPEG: 1/2, 1/4 and 1/8 straight from the compressed data
  kBox,   // a PNG too large for a full decode: any size, averaged from rows as they stream
};

// The largest level (the smallest power-of-two denominator the scaling offers: 1, 2, 4, 8 for kDct, any for
// kBox, 1 alone for kNone) at which `copies` buffers of the picture fit in `bytes`; nothing when even the
// smallest level does not.
[[nodiscard]] std::optional<int> LargestLevelWithin(std::uint64_t w, std::uint64_t h, DecodeScaling scaling,
                                                    int copies, std::uint64_t bytes);
// Whether a picture of this declared size can be shown at all within a budget of `bytes`: its smallest
// decode (twice for a decoder that keeps its own copy) fits.
[[nodiscard]] bool DecodableWithin(std::uint64_t w, std::uint64_t h, DecodeScaling scaling, std::uint64_t bytes);

}  // namespace image
