#pragma once
// JPEG decoding with libjpeg-turbo: headers and size when a file opens, pixels only when asked, at the
// smallest of the fast DCT scales (1/8, 1/4, 1/2, 1/1) that still covers the size wanted.
// Any thread: the compressed bytes are read-only; each call makes its own decompressor.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "image/reducible_image.h"

namespace image {

class CJpegImage final : public CReducibleImage {
 public:
  // Null when the bytes are not a JPEG whose header libjpeg-turbo reads.
  static std::shared_ptr<CJpegImage> Open(std::vector<std::uint8_t> bytes);

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  [[nodiscard]] DecodeScaling scaling() const override { return DecodeScaling::kDct; }
  [[nodiscard]] double resolution() const override;
  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return bytes_; }
  // The smallest DCT scale that covers min_width x min_height, or falls short of it by at most a tenth.
  void ScaledSize(int min_width, int min_height, int& width, int& height) const override;
  bool DecodeInto(int min_width, int min_height, std::uint8_t* pixels, int pitch) const override;

 private:
  CJpegImage() = default;
  std::vector<std::uint8_t> bytes_;
  int width_ = 0, height_ = 0;
};

}  // namespace image
