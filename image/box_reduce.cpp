#include "image/box_reduce.h"

#include <algorithm>
#include <cstring>

namespace image {

// Coordinates are in units of 1 / (source size x target size) of the picture: source pixel s spans
// [s * target, (s + 1) * target), target pixel t spans [t * source, (t + 1) * source). A source pixel is
// never wider than a target pixel, so it falls in one target pixel or straddles two.

bool CBoxReducer::Accepts(int source_width, int source_height, int width, int height) {
  return width >= 1 && height >= 1 && width <= source_width && height <= source_height &&
         source_width <= kMaxReducibleSide && source_height <= kMaxReducibleSide;
}

CBoxReducer::CBoxReducer(int source_width, int source_height, int width, int height, std::uint8_t* pixels,
                         std::ptrdiff_t pitch)
    : source_w_(source_width), source_h_(source_height), w_(width), h_(height), pixels_(pixels), pitch_(pitch) {
  if (!Accepts(source_width, source_height, width, height)) {
    source_h_ = w_ = h_ = 0;  // takes no rows and writes nothing
    return;
  }
  column_.resize(static_cast<size_t>(source_w_));
  column_weight_.resize(static_cast<size_t>(source_w_));
  const std::uint64_t sw = static_cast<std::uint64_t>(source_w_), tw = static_cast<std::uint64_t>(w_);
  for (std::uint64_t s = 0; s < sw; ++s) {
    const std::uint64_t target = s * tw / sw;
    column_[s] = static_cast<int>(target);
    column_weight_[s] = static_cast<std::uint32_t>(std::min((s + 1) * tw, (target + 1) * sw) - s * tw);
  }
  row_sums_.resize(4 * static_cast<size_t>(w_));
  inside_sums_.resize(4 * static_cast<size_t>(w_));
  sums_.resize(4 * static_cast<size_t>(w_));
}

void CBoxReducer::AddRow(const std::uint32_t* row) {
  if (source_row_ >= source_h_) return;
  // Most source pixels lie wholly inside one target pixel: they are summed unweighted, and the sums
  // weighted once a row; only the pixels on a boundary are weighted one by one.
  std::fill(row_sums_.begin(), row_sums_.end(), 0);
  std::fill(inside_sums_.begin(), inside_sums_.end(), 0);
  const std::uint32_t whole = static_cast<std::uint32_t>(w_);
  for (int x = 0; x < source_w_; ++x) {
    const std::uint32_t p = row[x];
    const std::uint32_t a = p >> 24;
    const std::uint32_t v[4] = {(p & 0xFF) * a, ((p >> 8) & 0xFF) * a, ((p >> 16) & 0xFF) * a, a};
    const size_t at = 4 * static_cast<size_t>(column_[x]);
    const std::uint64_t first = column_weight_[x];
    if (first == whole) {
      std::uint64_t* inside = inside_sums_.data() + at;
      for (int c = 0; c < 4; ++c) inside[c] += v[c];
      continue;
    }
    std::uint64_t* sum = row_sums_.data() + at;
    const std::uint64_t rest = whole - first;
    for (int c = 0; c < 4; ++c) {
      sum[c] += v[c] * first;
      sum[4 + c] += v[c] * rest;
    }
  }
  for (size_t i = 0; i < row_sums_.size(); ++i) row_sums_[i] += inside_sums_[i] * whole;
  const std::uint64_t sh = static_cast<std::uint64_t>(source_h_), th = static_cast<std::uint64_t>(h_);
  const std::uint64_t from = static_cast<std::uint64_t>(source_row_) * th, to = from + th;
  const std::uint64_t boundary = static_cast<std::uint64_t>(target_row_ + 1) * sh;
  const auto add = [this](std::uint64_t weight) {
    for (size_t i = 0; i < sums_.size(); ++i) sums_[i] += row_sums_[i] * weight;
    row_weight_ += weight;
  };
  add(std::min(to, boundary) - from);
  if (to >= boundary) {
    EmitRow();
    if (to > boundary) add(to - boundary);
  }
  ++source_row_;
}

void CBoxReducer::EmitRow() {
  if (target_row_ >= h_) return;
  auto* out = reinterpret_cast<std::uint32_t*>(pixels_ + pitch_ * target_row_);
  const std::uint64_t area = static_cast<std::uint64_t>(source_w_) * row_weight_;
  for (int x = 0; x < w_; ++x) {
    const std::uint64_t* s = sums_.data() + 4 * static_cast<size_t>(x);
    const std::uint64_t alpha = s[3];
    std::uint32_t p = static_cast<std::uint32_t>((alpha + area / 2) / area) << 24;
    if (alpha != 0)
      for (int c = 0; c < 3; ++c) p |= static_cast<std::uint32_t>((s[c] + alpha / 2) / alpha) << (8 * c);
    out[x] = p;
  }
  std::fill(sums_.begin(), sums_.end(), 0);
  row_weight_ = 0;
  ++target_row_;
}

void CBoxReducer::Finish() {
  if (row_weight_ != 0) EmitRow();
  for (; target_row_ < h_; ++target_row_)
    std::memset(pixels_ + pitch_ * target_row_, 0, static_cast<size_t>(w_) * 4);
}

}  // namespace image
