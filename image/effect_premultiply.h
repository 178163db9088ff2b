#pragma once
// Premultiplies blue, green and red by alpha (32-bit pictures only), as layered drawing wants them.
#include "image/image_effect.h"

namespace image {

class FCEffectPremultipleAlpha : public FCImageEffect {
 public:
  [[nodiscard]] bool Accepts(const FCObjImage& image) const override {
    return image.IsValid() && image.ColorBits() == 32;
  }
  void ApplyPixel(const FCObjImage& image, int x, int y, std::uint8_t* pixel) override;
};

}  // namespace image
