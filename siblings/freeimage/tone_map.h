#pragma once
// Floating-point pictures (Radiance HDR, PFM, OpenEXR, float TIFF) made displayable: linear light to
// 8-bit sRGB. Values above 1 are compressed with Reinhard's global operator on luminance, keyed to the
// picture's log-average luminance, so highlights keep their detail instead of clipping; a picture that
// stays within 0..1 is only encoded, so its colours come out as stored.
#include <cstdint>
#include <span>

namespace freeimage {

struct LinearPixel {
  float r, g, b, a;
};

// out[i] receives pixel i as BGRA (alpha straight, 0..255). Both spans have the same length.
void ToneMapToBgra(std::span<const LinearPixel> in, std::span<std::uint32_t> out);

}  // namespace freeimage
