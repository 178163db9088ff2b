/*
 * Converts linear-light float pixels to packed BGRA words in two passes. The first pass finds the
 * largest colour channel and the log-average luminance. The second scales each pixel's colour by a
 * per-pixel factor and encodes each channel with the sRGB curve. The factor comes from the
 * luminance curve only when some channel exceeds 1; otherwise it is 1 and channels are only
 * clamped and encoded. Negative, infinite and NaN channels count as 0 throughout.
 */
#include "siblings/freeimage/tone_map.h"

#include <algorithm>
#include <cmath>

namespace freeimage {
namespace {

float Finite(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

float Luminance(const LinearPixel& p) { return 0.2126f * Finite(p.r) + 0.7152f * Finite(p.g) + 0.0722f * Finite(p.b); }

std::uint32_t ToSrgb8(float linear) {
  const float v = std::clamp(linear, 0.0f, 1.0f);
  const float encoded = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
  return static_cast<std::uint32_t>(std::lround(encoded * 255.0f));
}

}  // namespace

void ToneMapToBgra(std::span<const LinearPixel> in, std::span<std::uint32_t> out) {
  float peak = 0.0f;
  double log_sum = 0.0;
  for (const LinearPixel& p : in) {
    peak = std::max({peak, Finite(p.r), Finite(p.g), Finite(p.b)});
    // The 1e-4 offset keeps the logarithm finite for black pixels.
    log_sum += std::log(1e-4 + Luminance(p));
  }
  // Within display range: nothing to compress.
  const bool compress = peak > 1.0f;
  // Reinhard's key value: the log-average luminance is shown at 18 % grey, and the brightest luminance
  // present maps to white.
  const float log_average = in.empty() ? 1.0f : static_cast<float>(std::exp(log_sum / static_cast<double>(in.size())));
  const float scale = 0.18f / std::max(log_average, 1e-4f);
  float white = 0.0f;
  if (compress)
    for (const LinearPixel& p : in) white = std::max(white, Luminance(p) * scale);
  // The floor keeps the division defined when every luminance is 0.
  const float white2 = std::max(white * white, 1e-8f);
  for (size_t i = 0; i < in.size() && i < out.size(); ++i) {
    const LinearPixel& p = in[i];
    float factor = 1.0f;
    if (compress) {
      const float l = Luminance(p) * scale;
      const float mapped = l * (1.0f + l / white2) / (1.0f + l);
      // mapped / l turns the compressed luminance back into a colour multiplier, times scale
      // because the channels were never keyed; with l = 1 and white2 = 4, mapped = 1 * 1.25 / 2 =
      // 0.625.
      factor = l > 0.0f ? mapped / l * scale : 0.0f;
    }
    const float alpha = std::isfinite(p.a) ? std::clamp(p.a, 0.0f, 1.0f) : 1.0f;
    out[i] = static_cast<std::uint32_t>(std::lround(alpha * 255.0f)) << 24 | ToSrgb8(Finite(p.r) * factor) << 16 |
             ToSrgb8(Finite(p.g) * factor) << 8 | ToSrgb8(Finite(p.b) * factor);
  }
}

}  // namespace freeimage
