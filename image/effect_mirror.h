#pragma once
// Left-right mirror, row by row: each pixel of the left half swaps with its twin; the middle column of an
// odd width stays.
#include "image/image_effect.h"

namespace image {

class FCEffectMirror final : public FCImageEffect {
 public:
  void ApplyPixel(const FCObjImage& image, int x, int y, std::uint8_t* pixel) override;
};

}  // namespace image
