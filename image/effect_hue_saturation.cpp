/*
 * Shifts hue and scales saturation by turning each pixel's bytes into hue, saturation and
 * lightness, looking the new values up in tables and turning them back with lightness kept. The
 * constructor fills all six sectors' tables alike, and Apply picks the sector from the pixel's
 * hue. Both ApplyPixel and ApplyRow go through Apply, and neither touches alpha.
 */
#include "image/effect_hue_saturation.h"

#include <algorithm>

namespace image {
namespace {

// i / 255.0 for every byte, the very values the division gives, without a division per use.
const std::array<double, 256>& Over255() {
  // Built once, on first use, by a local static initialiser.
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = i / 255.0;
    return t;
  }();
  return table;
}

// Rounds to the nearest index after holding v to 0-255, so 254.6 gives 255.
int TableIndex(double v) { return static_cast<int>(std::clamp(v, 0.0, 255.0) + 0.5); }

// u runs 0-6 around the hue circle: the channel rises over 0-1, stays at q over 1-3, falls over
// 3-4, and stays at p from 4 to 6.
double Channel(double p, double q, double u) {
  if (u < 1) return p + (q - p) * u;
  if (u < 3) return q;
  if (u < 4) return p + (q - p) * (4 - u);
  return p;
}

// t lies in 0-6 and is moved by at most 2, so one wrap brings it back into range.
double Wrap6(double u) {
  if (u < 0) return u + 6;
  if (u > 6) return u - 6;
  return u;
}

std::uint8_t ToByte(double v) { return static_cast<std::uint8_t>(std::clamp(v * 255, 0.0, 255.0) + 0.5); }

}  // namespace

// A hue at 234 or above is red again, which closes the circle.
int HueSector(double h) {
  if (h < 21) return 0;
  if (h < 64) return 1;
  if (h < 106) return 2;
  if (h < 149) return 3;
  if (h < 192) return 4;
  if (h < 234) return 5;
  return 0;
}

// For example, i = 200 at 306 gives 200 * 306 / 255 = 240, and i = 255 gives 306, held to 255.
int SaturationTableEntry(int i, int per_255) { return std::clamp(i * per_255 / 255, 0, 255); }

FCEffectHueSaturation::FCEffectHueSaturation(int hue_shift, int saturation_per_255) {
  // One wrap by 255 brings any entry back into 0-255 only for shifts within a turn.
  hue_shift = std::clamp(hue_shift, -255, 255);
  for (int s = 0; s < 6; ++s) {
    for (int i = 0; i < 256; ++i) {
      // The wrap is by 255: with a shift of 10, entry 250 becomes 260 - 255 = 5.
      int h = i + hue_shift;
      if (h > 255) h -= 255;
      if (h < 0) h += 255;
      hue_[s][static_cast<size_t>(i)] = h;
      saturation_[s][static_cast<size_t>(i)] = SaturationTableEntry(i, saturation_per_255);
    }
  }
}

void FCEffectHueSaturation::Apply(std::uint8_t* pixel) const {
  const int bb = pixel[0], gb = pixel[1], rb = pixel[2];
  const int max_b = std::max({rb, gb, bb}), min_b = std::min({rb, gb, bb});
  if (max_b == min_b) return;  // grey: saturation 0 stays 0 and lightness is kept, so the bytes stay
  const std::array<double, 256>& over255 = Over255();
  const double r = over255[static_cast<size_t>(rb)], g = over255[static_cast<size_t>(gb)];
  const double b = over255[static_cast<size_t>(bb)];
  const double big = over255[static_cast<size_t>(max_b)], small = over255[static_cast<size_t>(min_b)];
  const double lightness = (big + small) / 2;
  const double d = big - small;
  const double saturation = lightness < 0.5 ? d / (big + small) : d / (2 - big - small);
  double hue6;
  // Pure red (255, 0, 0) gives hue6 0; pure blue takes the last branch and gives 4, a hue of 4/6.
  if (rb == max_b) hue6 = (g - b) / d;
  else if (gb == max_b) hue6 = (b - r) / d + 2;
  else hue6 = (r - g) / d + 4;
  double hue = hue6 / 6;
  if (hue < 0) hue += 1;

  const double h255 = hue * 255;
  const auto sector = static_cast<size_t>(HueSector(h255));
  // Table entries lie in 0-255 by construction.
  const double new_hue = over255[static_cast<size_t>(hue_[sector][static_cast<size_t>(TableIndex(h255))])];
  const double s = over255[static_cast<size_t>(saturation_[sector][static_cast<size_t>(TableIndex(saturation * 255))])];
  // With zero saturation every channel equals the lightness, so the pixel becomes grey at that
  // lightness.
  if (s == 0) {
    pixel[0] = pixel[1] = pixel[2] = ToByte(lightness);
    return;
  }
  // For pure red with saturation kept: lightness 0.5 gives q = 1 and p = 0, and t = 0. Red reads u
  // = 2 (q, so 255), green u = 0 (p, so 0) and blue u = 4 (p, so 0).
  const double q = lightness > 0.5 ? lightness + s - lightness * s : (1 + s) * lightness;
  const double p = 2 * lightness - q;
  const double t = new_hue * 6;
  pixel[2] = ToByte(Channel(p, q, Wrap6(t + 2)));
  pixel[1] = ToByte(Channel(p, q, Wrap6(t)));
  pixel[0] = ToByte(Channel(p, q, Wrap6(t - 2)));
}

void FCEffectHueSaturation::ApplyPixel(const FCObjImage& /*image*/, int /*x*/, int /*y*/, std::uint8_t* pixel) {
  Apply(pixel);
}

void FCEffectHueSaturation::ApplyRow(const FCObjImage& image, int /*y*/, std::uint8_t* row) {
  const int step = image.ColorBits() / 8;
  for (int x = 0; x < image.Width(); ++x, row += step) Apply(row);
}

}  // namespace image
