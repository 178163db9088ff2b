// Floating-point pictures made displayable: encoded as they are within 0..1, compressed above it.
#include "siblings/freeimage/tone_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using freeimage::LinearPixel;

namespace {

// out is sized to in and prefilled before ToneMapToBgra writes one 0xAARRGGBB value per input
// pixel.
std::vector<std::uint32_t> Map(const std::vector<LinearPixel>& in) {
  std::vector<std::uint32_t> out(in.size(), 0xDEADBEEF);
  freeimage::ToneMapToBgra(in, out);
  return out;
}

// This is bits 16–23 of a 0xAARRGGBB pixel.
int Red(std::uint32_t p) { return (p >> 16) & 0xFF; }

}  // namespace

TEST(ToneMapTest, DisplayRangeIsOnlyEncodedToSrgb) {
  const auto out = Map({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}, {0.5f, 0.5f, 0.5f, 1}, {0.2159f, 0.2159f, 0.2159f, 1}});
  EXPECT_EQ(out[0], 0xFFFF0000u);
  EXPECT_EQ(out[1], 0xFF00FF00u);
  // Alpha is scaled, not sRGB-encoded: 0.5 * 255 = 127.5, which rounds to 0x80.
  EXPECT_EQ(out[2], 0x800000FFu);
  EXPECT_EQ(out[3], 0xFFBCBCBCu) << "linear 0.5 is sRGB 188";
  EXPECT_EQ(out[4], 0xFF808080u) << "linear 0.2159 is sRGB 128";
}

// A plain sRGB encode would clip both 8 and 16 to 255; here only the brightest may reach it.
// Linear 0.05, which encodes to about 63, must stay above 20.
TEST(ToneMapTest, HighlightsAreCompressedNotClipped) {
  // A dim room and a window eight and sixteen times brighter than white.
  std::vector<LinearPixel> scene(100, {0.05f, 0.05f, 0.05f, 1});
  scene[10] = {8, 8, 8, 1};
  scene[20] = {16, 16, 16, 1};
  scene[30] = {2, 0.5f, 0.25f, 1};
  const auto out = Map(scene);
  EXPECT_LT(Red(out[10]), Red(out[20])) << "brighter stays brighter";
  EXPECT_EQ(Red(out[20]), 255) << "the brightest maps to white";
  EXPECT_LT(Red(out[10]), 255);
  EXPECT_GT(Red(out[0]), 20) << "the dim room stays visible";
  EXPECT_LT(Red(out[0]), Red(out[10]));
  // The channels of {2, 0.5, 0.25} must keep their order: red above green above blue.
  EXPECT_GT(Red(out[30]), (out[30] >> 8 & 0xFF)) << "a hue survives";
  EXPECT_GT((out[30] >> 8 & 0xFF), (out[30] & 0xFF));
}

TEST(ToneMapTest, NonFiniteAndNegativeSamplesAreBlack) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const auto out = Map({{nan, -1, inf, nan}, {1, 1, 1, 1}});
  // NaN, negative and infinite colour samples become 0, and a NaN alpha becomes fully opaque.
  EXPECT_EQ(out[0], 0xFF000000u) << "no colour, opaque";
  EXPECT_EQ(out[1], 0xFFFFFFFFu);
  EXPECT_TRUE(Map({}).empty());
}
