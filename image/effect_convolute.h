#pragma once
// Square convolution kernels over blue, green and red, computed from the picture as it was before the
// run (a private copy made once); edge pixels repeat beyond the border; alpha is left alone.
#include <cstdint>
#include <vector>

#include "image/image_effect.h"

namespace image {

class FCEffectConvolute : public FCImageEffect {
 public:
  // kernel: size * size weights, row-major. A divisor of 0 would divide by zero: it counts as 1.
  void SetKernel(std::vector<int> kernel, int size, int divisor = 1, int offset = 0);
  void Prepare(const FCObjImage& image) override;
  void ApplyPixel(const FCObjImage& image, int x, int y, std::uint8_t* pixel) override;
  void ApplyRow(const FCObjImage& image, int y, std::uint8_t* row) override;

 private:
  [[nodiscard]] const std::uint8_t* Source(int x, int y) const;
  void Write(std::uint8_t* pixel, int sb, int sg, int sr) const;

  std::vector<int> kernel_;
  int size_ = 0;
  int divisor_ = 1;
  int offset_ = 0;
  std::vector<std::uint8_t> source_;
  int width_ = 0, height_ = 0, step_ = 0;
  std::size_t stride_ = 0;
};

// Sharpening: 3 x 3, centre 18, the rest -1, divided by 10, so a uniform picture stays as it is.
class FCEffectSharp final : public FCEffectConvolute {
 public:
  FCEffectSharp();
};

}  // namespace image
