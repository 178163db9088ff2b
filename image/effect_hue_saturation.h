#pragma once
// Hue and saturation through hue, saturation and lightness: six colour sectors, each with a hue table
// and a saturation table of 256 entries; lightness is kept, alpha is left alone.
#include <array>

#include "image/image_effect.h"

namespace image {

// The sector of a hue scaled to 0-255: red 0 (both ends of the circle), yellow 1, green 2, cyan 3, blue 4,
// magenta 5.
[[nodiscard]] int HueSector(double h255);

// Saturation table entry i scaled by per_255 / 255 (306 is x 1.2), limited to 0-255.
[[nodiscard]] int SaturationTableEntry(int i, int per_255);

class FCEffectHueSaturation final : public FCImageEffect {
 public:
  // Every sector shifts its hue by hue_shift (of 255) and scales saturation by saturation_per_255 / 255.
  FCEffectHueSaturation(int hue_shift, int saturation_per_255);
  void ApplyPixel(const FCObjImage& image, int x, int y, std::uint8_t* pixel) override;
  void ApplyRow(const FCObjImage& image, int y, std::uint8_t* row) override;

 private:
  void Apply(std::uint8_t* pixel) const;

  std::array<std::array<int, 256>, 6> hue_{};
  std::array<std::array<int, 256>, 6> saturation_{};
};

}  // namespace image
