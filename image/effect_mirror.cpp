/*
 * Swaps each left-half pixel with its twin in the same row. Calls for right-half pixels return at
 * once, so each pair swaps only once.
 */
#include "image/effect_mirror.h"

#include <algorithm>

namespace image {

void FCEffectMirror::ApplyPixel(const FCObjImage& image, int x, int y, std::uint8_t* pixel) {
  const int w = image.Width();
  if (x >= w / 2) return;
  const int step = image.ColorBits() / 8;
  std::swap_ranges(pixel, pixel + step, image.RowPointer(y) + static_cast<size_t>(w - 1 - x) * step);
}

}  // namespace image
