/*
 * Sizes the process's decoded-pixel budget from physical memory and keeps its running total.
 * Reserve adds to an atomic counter only while the sum stays within the figure, and a PixelHold
 * gives its bytes back once, on Release, destruction or being moved over. The level helpers are
 * pure arithmetic: LevelBytes prices a scaled decode, and LargestLevelWithin tries denominators 1,
 * 2, 4 and so on until one fits.
 */
#include "image/pixel_budget.h"

#include <windows.h>

#include <algorithm>

namespace image {

std::uint64_t PixelBudgetFor(std::uint64_t physical_bytes) {
  return std::clamp(physical_bytes / 8, kMinPixelBudget, kMaxPixelBudget);
}

PixelHold& PixelHold::operator=(PixelHold&& other) noexcept {
  if (this != &other) {
    // The hold's own bytes go back before it takes over other's, and other is emptied so they are
    // returned only once.
    Release();
    budget_ = other.budget_;
    bytes_ = other.bytes_;
    other.budget_ = nullptr;
  }
  return *this;
}

void PixelHold::Release() {
  if (budget_) budget_->in_use_.fetch_sub(bytes_);
  budget_ = nullptr;
}

CPixelBudget& CPixelBudget::Instance() {
  static CPixelBudget budget([] {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    // If the system cannot report its memory, 0 is passed and the clamp yields the 256 MiB
    // minimum.
    return PixelBudgetFor(GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0);
  }());
  return budget;
}

std::uint64_t CPixelBudget::available() const {
  const std::uint64_t used = in_use_.load();
  return used >= bytes_ ? 0 : bytes_ - used;
}

PixelHold CPixelBudget::Reserve(std::uint64_t bytes) {
  std::uint64_t used = in_use_.load();
  do {
    // Written as a subtraction so used + bytes cannot overflow; a lost race reloads used and
    // checks again.
    if (bytes > bytes_ || used > bytes_ - bytes) return {};
  } while (!in_use_.compare_exchange_weak(used, used + bytes));
  return PixelHold(this, bytes);
}

std::uint64_t LevelBytes(std::uint64_t w, std::uint64_t h, int denominator) {
  const std::uint64_t d = static_cast<std::uint64_t>(std::max(1, denominator));
  // Sides round up: 100 / 8 gives 13.
  const std::uint64_t sw = w / d + (w % d != 0), sh = h / d + (h % d != 0);
  // Saturated: a forged size must not wrap into a small one.
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  if (sw != 0 && sh > kMax / 4 / sw) return kMax;
  return sw * sh * 4;
}

std::optional<int> LargestLevelWithin(std::uint64_t w, std::uint64_t h, DecodeScaling scaling, int copies,
                                      std::uint64_t bytes) {
  if (w == 0 || h == 0 || copies <= 0) return std::nullopt;
  // A box reduction goes on halving until a single pixel is left.
  const std::uint64_t last = scaling == DecodeScaling::kDct   ? 8
                             : scaling == DecodeScaling::kBox ? std::min<std::uint64_t>(std::max(w, h), 1u << 30)
                                                              : 1;
  // For 100000 x 100000 under kDct in 1 GiB, levels 1, 2 and 4 need 40, 10 and 2.5 GB, and 8 needs
  // 625 MB, so 8 is returned.
  for (std::uint64_t d = 1;; d *= 2) {
    if (LevelBytes(w, h, static_cast<int>(d)) <= bytes / static_cast<std::uint64_t>(copies)) return static_cast<int>(d);
    if (d >= last) break;
  }
  return std::nullopt;
}

bool DecodableWithin(std::uint64_t w, std::uint64_t h, DecodeScaling scaling, std::uint64_t bytes) {
  // kNone counts two copies, since that decoder may keep its own.
  return LargestLevelWithin(w, h, scaling, scaling == DecodeScaling::kNone ? 2 : 1, bytes).has_value();
}

}  // namespace image
