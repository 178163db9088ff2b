#pragma once
// Lookup-table effects: blue, green and red each go through one 256-entry table built once a run;
// alpha is left alone.
#include <array>

#include "image/image_effect.h"

namespace image {

class FCEffectLUT : public FCImageEffect {
 public:
  void Prepare(const FCObjImage& image) override;
  void ApplyPixel(const FCObjImage& image, int x, int y, std::uint8_t* pixel) override;
  void ApplyRow(const FCObjImage& image, int y, std::uint8_t* row) override;
  [[nodiscard]] virtual std::uint8_t LutValue(int i) const = 0;

 private:
  std::array<std::uint8_t, 256> table_{};
};

// Brightness and contrast as percent-like offsets; brightness 20, contrast 0 adds 20, capped at 255.
class FCEffectBrightnessContrast final : public FCEffectLUT {
 public:
  FCEffectBrightnessContrast(int brightness, int contrast) : brightness_(brightness), contrast_(contrast) {}
  [[nodiscard]] std::uint8_t LutValue(int i) const override;

 private:
  int brightness_;
  int contrast_;
};

}  // namespace image
