/*
 * Applies a square integer kernel to the blue, green and red bytes of each pixel, always reading
 * from a copy of the picture that Prepare takes, so pixels already written never feed later taps.
 * Prepare must run before ApplyPixel or ApplyRow; until SetKernel has accepted a kernel and
 * Prepare has copied, both return at once. ApplyRow sends border columns to ApplyPixel, whose
 * reads are clamped, and sums inner columns straight from fixed row pointers. Write turns each sum
 * into a byte.
 */
#include "image/effect_convolute.h"

#include <algorithm>
#include <cstring>

namespace image {

void FCEffectConvolute::SetKernel(std::vector<int> kernel, int size, int divisor, int offset) {
  // A kernel whose length is not size * size (say 8 weights for size 3) is ignored, and the
  // previous kernel stays.
  if (size < 1 || kernel.size() != static_cast<size_t>(size) * size) return;
  kernel_ = std::move(kernel);
  size_ = size;
  divisor_ = divisor == 0 ? 1 : divisor;
  offset_ = offset;
}

void FCEffectConvolute::Prepare(const FCObjImage& image) {
  width_ = image.Width();
  height_ = image.Height();
  // The copy packs rows at width * bytes per pixel, so Source can index it without the image's own
  // row layout.
  step_ = image.ColorBits() / 8;
  stride_ = static_cast<size_t>(width_) * step_;
  source_.resize(stride_ * height_);
  for (int y = 0; y < height_; ++y) std::memcpy(&source_[stride_ * y], image.RowPointer(y), stride_);
}

const std::uint8_t* FCEffectConvolute::Source(int x, int y) const {
  // Clamping repeats the edge: a tap at x = -1 reads column 0, and one at y = height reads the
  // last row.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return &source_[stride_ * y + static_cast<size_t>(x) * step_];
}

void FCEffectConvolute::Write(std::uint8_t* pixel, int sb, int sg, int sr) const {
  const auto out = [this](int sum) -> std::uint8_t {
    // Integer division truncates toward zero before the offset is added; the result is then held
    // to 0-255.
    const int v = sum / divisor_ + offset_;
    return v > 254 ? 255 : v <= 0 ? 0 : static_cast<std::uint8_t>(v);
  };
  pixel[0] = out(sb);
  pixel[1] = out(sg);
  pixel[2] = out(sr);
}

void FCEffectConvolute::ApplyPixel(const FCObjImage& /*image*/, int x, int y, std::uint8_t* pixel) {
  if (size_ == 0 || source_.empty()) return;
  int sb = 0, sg = 0, sr = 0;
  const int half = size_ / 2;
  for (int r = 0; r < size_; ++r) {
    for (int c = 0; c < size_; ++c) {
      const int k = kernel_[static_cast<size_t>(r * size_ + c)];
      const std::uint8_t* s = Source(x - half + c, y - half + r);
      sb += k * s[0];
      sg += k * s[1];
      sr += k * s[2];
    }
  }
  Write(pixel, sb, sg, sr);
}

void FCEffectConvolute::ApplyRow(const FCObjImage& image, int y, std::uint8_t* row) {
  if (size_ == 0 || source_.empty()) return;
  const int half = size_ / 2;
  // Columns whose whole neighbourhood lies inside the picture take the straight path: the kernel's rows
  // are read from fixed source rows (clamped once per row), with no clamping per tap.
  const int inner_begin = std::min(half, width_), inner_end = std::max(inner_begin, width_ - half);
  for (int x = 0; x < inner_begin; ++x) ApplyPixel(image, x, y, row + static_cast<size_t>(x) * step_);
  std::vector<const std::uint8_t*> rows(static_cast<size_t>(size_));
  // Each pointer starts a clamped source row at column 0; the inner loop adds (x - half) * step,
  // which stays inside the row.
  for (int r = 0; r < size_; ++r) rows[static_cast<size_t>(r)] = Source(0, y - half + r);
  const int* kernel = kernel_.data();
  const int step = step_;
  for (int x = inner_begin; x < inner_end; ++x) {
    int sb = 0, sg = 0, sr = 0;
    for (int r = 0; r < size_; ++r) {
      const std::uint8_t* s = rows[static_cast<size_t>(r)] + static_cast<size_t>(x - half) * step;
      const int* k = kernel + r * size_;
      for (int c = 0; c < size_; ++c, s += step) {
        sb += k[c] * s[0];
        sg += k[c] * s[1];
        sr += k[c] * s[2];
      }
    }
    Write(row + static_cast<size_t>(x) * step, sb, sg, sr);
  }
  for (int x = inner_end; x < width_; ++x) ApplyPixel(image, x, y, row + static_cast<size_t>(x) * step_);
}

// The weights sum to 10, the divisor: a uniform 100 gives 18*100 - 8*100 = 1000, and 1000 / 10 =
// 100.
FCEffectSharp::FCEffectSharp() { SetKernel({-1, -1, -1, -1, 18, -1, -1, -1, -1}, 3, 10, 0); }

}  // namespace image
