/*
 * Scales each colour byte by alpha / 255 and truncates: 200 at alpha 128 gives 100.
 */
#include "image/effect_premultiply.h"

namespace image {

void FCEffectPremultipleAlpha::ApplyPixel(const FCObjImage& /*image*/, int /*x*/, int /*y*/, std::uint8_t* pixel) {
  const int alpha = pixel[3];
  for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(pixel[c] * alpha / 255);
}

}  // namespace image
