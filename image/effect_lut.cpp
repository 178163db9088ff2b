/*
 * Builds a 256-entry table once in Prepare from the subclass's LutValue, then maps bytes 0 to 2 of
 * each pixel through it, one pixel at a time or a whole row at a time, leaving byte 3 alone. The
 * table starts zeroed, so Prepare has to run before any Apply call.
 */
#include "image/effect_lut.h"

namespace image {

void FCEffectLUT::Prepare(const FCObjImage& /*image*/) {
  for (int i = 0; i < 256; ++i) table_[static_cast<size_t>(i)] = LutValue(i);
}

void FCEffectLUT::ApplyPixel(const FCObjImage& /*image*/, int /*x*/, int /*y*/, std::uint8_t* pixel) {
  for (int c = 0; c < 3; ++c) pixel[c] = table_[pixel[c]];
}

void FCEffectLUT::ApplyRow(const FCObjImage& image, int /*y*/, std::uint8_t* row) {
  const std::uint8_t* table = table_.data();
  const int w = image.Width();
  // 32-bit rows step 4 bytes; other depths step ColorBits / 8 bytes, for example 3 for 24-bit.
  if (image.ColorBits() == 32) {
    for (int x = 0; x < w; ++x, row += 4) {
      row[0] = table[row[0]];
      row[1] = table[row[1]];
      row[2] = table[row[2]];
    }
  } else {
    const int step = image.ColorBits() / 8;
    for (int x = 0; x < w; ++x, row += step) {
      row[0] = table[row[0]];
      row[1] = table[row[1]];
      row[2] = table[row[2]];
    }
  }
}

std::uint8_t FCEffectBrightnessContrast::LutValue(int i) const {
  // With contrast 0 this is i + brightness + 0.5, so i 100 with brightness 20 gives 120.5, stored
  // as 120. Contrast 50 scales the distance from 128 by 1.5: i 200 gives 108 + 128 + 0.5, stored
  // as 236.
  const double v = ((contrast_ + 100) / 100.0) * (i - 128) + (brightness_ + 128) + 0.5;
  // Clamps both ends, so i 240 with brightness 20 (260.5) gives 255.
  if (v >= 255) return 255;
  if (v <= 0) return 0;
  return static_cast<std::uint8_t>(static_cast<int>(v));
}

}  // namespace image
