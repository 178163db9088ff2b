#pragma once
// PNG pictures too large for a full decode within the pixel budget, read with libpng one row at a time
// and averaged down on the fly (box_reduce.h) to the size asked, so the full-size picture is never held.
// Ordinary PNGs go through the platform's decoder; only these take this path.
//
// Interlaced (Adam7) pictures are not taken: each of their seven passes spreads over the whole picture,
// so libpng can hand out whole rows only after holding the whole picture, which is what does not fit.
//
// The file stays open (others may still rename or delete it) and every decode reads it afresh from its
// own positions, so decodes on several threads at once do not meet. Any thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/reducible_image.h"

namespace image {

class CPngImage final : public CReducibleImage {
 public:
  // Null when the file is not a PNG whose header libpng reads, is interlaced, or declares a side beyond
  // kMaxReducibleSide. Nothing is allocated for the declared size.
  static std::shared_ptr<CPngImage> Open(const std::wstring& path);

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  [[nodiscard]] DecodeScaling scaling() const override { return DecodeScaling::kBox; }
  [[nodiscard]] double resolution() const override { return dpi_; }
  // The embedded ICC profile (iCCP), empty without one or when libpng found it damaged.
  [[nodiscard]] const std::vector<std::uint8_t>& icc_profile() const { return icc_; }
  // The EXIF block (eXIf before the pixel data): a TIFF header and its directories; empty without one.
  [[nodiscard]] const std::vector<std::uint8_t>& exif() const { return exif_; }
  // No larger than the picture on either side, nor than asked: the box average reduces, never enlarges.
  void ScaledSize(int min_width, int min_height, int& width, int& height) const override;
  // A file cut short or damaged in its pixel data gives the rows that decoded, the rest transparent;
  // false when not one row decoded.
  bool DecodeInto(int min_width, int min_height, std::uint8_t* pixels, int pitch) const override;

 private:
  CPngImage() = default;
  basic_lib::ScopedFileHandle file_;
  int width_ = 0, height_ = 0;
  double dpi_ = 0;
  std::vector<std::uint8_t> icc_, exif_;
};

}  // namespace image
