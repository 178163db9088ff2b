// The effect driver and the effects on real images: tables of the values the enhancements must give, the
// fast row paths against the per-pixel definition, and the stop between rows.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <random>
#include <vector>

#include "image/effect_convolute.h"
#include "image/effect_hue_saturation.h"
#include "image/effect_lut.h"
#include "image/effect_mirror.h"
#include "image/effect_premultiply.h"
#include "image/enhancement.h"

using namespace image;

namespace {

// A top-down image of the given pixels (B, G, R[, A]), row after row.
void Fill(FCObjImage& img, int w, int h, int bpp, const std::vector<std::uint8_t>& pixels) {
  // Rows are copied one at a time through RowPointer, so only the w*bpp/8 pixel bytes of each row
  // are written and anything between rows in the image's own layout is left alone; pixels must
  // hold exactly row*h bytes or the test stops here.
  ASSERT_TRUE(img.Create(w, -h, bpp));
  const size_t row = static_cast<size_t>(w) * bpp / 8;
  ASSERT_EQ(pixels.size(), row * h);
  for (int y = 0; y < h; ++y) std::memcpy(img.RowPointer(y), &pixels[row * y], row);
}

// Reads back in the packed form Fill takes, row 0 first, so a Fill then Pixels round trip returns
// the input and comparisons never see bytes between rows.
std::vector<std::uint8_t> Pixels(const FCObjImage& img) {
  const size_t row = static_cast<size_t>(img.Width()) * img.ColorBits() / 8;
  std::vector<std::uint8_t> out;
  for (int y = 0; y < img.Height(); ++y) out.insert(out.end(), img.RowPointer(y), img.RowPointer(y) + row);
  return out;
}

// The same seed gives the same bytes on every run; each value from the generator is cut to its low
// byte.
void Noise(FCObjImage& img, int w, int h, int bpp, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * bpp / 8);
  for (auto& p : pixels) p = static_cast<std::uint8_t>(gen());
  Fill(img, w, h, bpp, pixels);
}

// ApplyPixel over the whole image, in the driver's order, without the row paths.
void RunPixelByPixel(FCImageEffect& effect, FCObjImage& img) {
  // Prepare is called once before any ApplyPixel, the order the driver keeps; each pointer passed
  // is the pixel's first byte, x*bpp/8 into its row.
  effect.Prepare(img);
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      effect.ApplyPixel(img, x, y, img.RowPointer(y) + static_cast<size_t>(x) * img.ColorBits() / 8);
}

}  // namespace

TEST(Effect, BrightnessTwentyAddsTwentyCappedAndLeavesAlpha) {
  const FCEffectBrightnessContrast brighter(20, 0);
  // 234+20 is 254; 235+20 would be 256 and is capped at 255.
  for (const auto& [in, out] : {std::pair{0, 20}, {128, 148}, {234, 254}, {235, 255}, {255, 255}})
    EXPECT_EQ(brighter.LutValue(in), out) << in;
  // Contrast scales around 128; both ends clamp.
  const FCEffectBrightnessContrast contrast(0, 100);
  // In this table contrast 100 doubles the distance from 128: 129 goes to 130, 191 to 254, 192 to
  // 256 capped at 255, and 64 to 0.
  for (const auto& [in, out] : {std::pair{0, 0}, {64, 0}, {128, 128}, {129, 130}, {191, 254}, {192, 255}})
    EXPECT_EQ(contrast.LutValue(in), out) << in;

  FCObjImage img;
  // Two BGRA pixels: every colour byte gains 20, with 235 stopping at 255, while the alphas 77 and
  // 0 must come back unchanged.
  Fill(img, 2, 1, 32, {0, 128, 235, 77, 255, 10, 1, 0});
  FCEffectBrightnessContrast effect(20, 0);
  RunEffect(effect, img, nullptr);
  EXPECT_EQ(Pixels(img), (std::vector<std::uint8_t>{20, 148, 255, 77, 255, 30, 21, 0}));
}

TEST(Effect, SaturationPresetTable) {
  // The entries match in*306/255 with the fraction dropped and 255 as the cap: 100 gives 120, 212
  // gives 254.4 so 254, and 213 gives 255.6 so 255.
  for (const auto& [in, out] : {std::pair{0, 0}, {100, 120}, {212, 254}, {213, 255}, {255, 255}})
    EXPECT_EQ(SaturationTableEntry(in, 306), out) << in;
}

TEST(Effect, HueSectorsWrapRedAtBothEnds) {
  // Hue runs to about 255 here and sector 0 covers both ends, below 21 and from 234 up; each
  // boundary is tested together with a value just below it.
  for (const auto& [h, sector] : {std::pair{0.0, 0}, {20.99, 0}, {21.0, 1}, {63.9, 1}, {64.0, 2}, {105.9, 2},
                                  {106.0, 3}, {149.0, 4}, {191.9, 4}, {192.0, 5}, {233.99, 5}, {234.0, 0}, {254.9, 0}})
    EXPECT_EQ(HueSector(h), sector) << h;
}

TEST(Effect, MoreColourfulKeepsGreysAndLightnessAndSaturatesColours) {
  struct Case {
    std::array<std::uint8_t, 3> rgb, expected;
  };
  // Lightness, the mean of the largest and smallest channel, is kept: 200,100,100 and 210,90,90
  // both give 150, 30,60,200 and 14,47,216 both give 115, 10,200,90 and 0,210,89 both give 105.
  // Greys and a full red come back as they were.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},          {{1, 1, 1}, {1, 1, 1}},         {{128, 128, 128}, {128, 128, 128}},
      {{255, 255, 255}, {255, 255, 255}}, {{255, 0, 0}, {255, 0, 0}},  {{200, 100, 100}, {210, 90, 90}},
      {{30, 60, 200}, {14, 47, 216}},  {{10, 200, 90}, {0, 210, 89}},
  };
  for (const int bpp : {24, 32}) {
    for (const Case& c : cases) {
      FCObjImage img;
      // Cases are written R, G, B but the image stores B, G, R, so the bytes are reversed here and
      // again when read back below.
      std::vector<std::uint8_t> px{c.rgb[2], c.rgb[1], c.rgb[0]};
      if (bpp == 32) px.push_back(99);
      Fill(img, 1, 1, bpp, px);
      FCEffectHueSaturation effect(0, 306);
      RunEffect(effect, img, nullptr);
      const std::uint8_t* p = img.RowPointer(0);
      EXPECT_EQ((std::array<std::uint8_t, 3>{p[2], p[1], p[0]}), c.expected)
          << bpp << ": " << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
      if (bpp == 32) {
        // 99 is an alpha no colour case uses, so it shows whether the effect wrote into the fourth
        // byte.
        EXPECT_EQ(p[3], 99);
      }
    }
  }
}

TEST(Effect, SharpeningKeepsUniformPicturesAndRepeatsEdges) {
  for (const int bpp : {24, 32}) {
    FCObjImage img;
    const int step = bpp / 8;
    std::vector<std::uint8_t> uniform(static_cast<size_t>(5 * 4 * step));
    // Each channel gets its own constant: 60 for B, 100 for G, 140 for R and, at 32 bits, 180 for
    // alpha.
    for (size_t i = 0; i < uniform.size(); ++i) uniform[i] = static_cast<std::uint8_t>(60 + i % step * 40);
    Fill(img, 5, 4, bpp, uniform);
    FCEffectSharp sharp;
    // A uniform picture stays as it is only when the kernel's weights add up to its divisor; edge
    // pixels read repeated edge rows, so they see the same value too.
    RunEffect(sharp, img, nullptr);
    EXPECT_EQ(Pixels(img), uniform) << bpp;
  }
  // One row, dark bright dark: every row of the kernel reads the same (repeated) row. The centre gets
  // 100 * (18 - 1 - 1) / 10 = 160; its neighbours 100 * -3 / 10, clamped to 0.
  FCObjImage row;
  Fill(row, 3, 1, 24, {0, 0, 0, 100, 100, 100, 0, 0, 0});
  FCEffectSharp sharp;
  RunEffect(sharp, row, nullptr);
  EXPECT_EQ(Pixels(row), (std::vector<std::uint8_t>{0, 0, 0, 160, 160, 160, 0, 0, 0}));
}

TEST(Effect, ADivisorOfZeroCountsAsOne) {
  FCObjImage img;
  Fill(img, 1, 1, 24, {7, 8, 9});
  FCEffectConvolute identity;
  // A one-by-one kernel of weight 1 and a zero divisor; the pixel coming back as 7, 8, 9 shows the
  // zero is taken as 1 instead of being divided by.
  identity.SetKernel({1}, 1, 0, 0);
  RunEffect(identity, img, nullptr);
  EXPECT_EQ(Pixels(img), (std::vector<std::uint8_t>{7, 8, 9}));
}

TEST(Effect, RowPathsGiveWhatThePixelDefinitionGives) {
  struct Maker {
    const char* name;
    std::unique_ptr<FCImageEffect> (*make)();
  };
  // Each entry makes a fresh effect, so the fast and slow runs below never share anything Prepare
  // built.
  const Maker makers[] = {
      {"brighter", [] { return std::unique_ptr<FCImageEffect>(new FCEffectBrightnessContrast(20, 0)); }},
      {"contrast", [] { return std::unique_ptr<FCImageEffect>(new FCEffectBrightnessContrast(-10, 35)); }},
      {"colourful", [] { return std::unique_ptr<FCImageEffect>(new FCEffectHueSaturation(0, 306)); }},
      {"hue shift", [] { return std::unique_ptr<FCImageEffect>(new FCEffectHueSaturation(40, 200)); }},
      {"sharper", [] { return std::unique_ptr<FCImageEffect>(new FCEffectSharp()); }},
      {"mirror", [] { return std::unique_ptr<FCImageEffect>(new FCEffectMirror()); }},
  };
  for (const Maker& m : makers) {
    for (const int bpp : {24, 32}) {
      // Widths 1, 2, 7 and 33 give single-pixel, even, odd and longer rows.
      for (const auto& [w, h] : {std::pair{1, 1}, {2, 3}, {7, 5}, {33, 9}}) {
        FCObjImage fast, slow;
        // The seed differs per size, and slow is a copy of fast, so both paths start from the same
        // noise.
        Noise(fast, w, h, bpp, static_cast<unsigned>(w * 31 + h));
        slow.CopyFrom(fast);
        // The effect made by m.make() lives until the end of the statement, which covers the whole
        // RunEffect call.
        RunEffect(*m.make(), fast, nullptr);
        RunPixelByPixel(*m.make(), slow);
        EXPECT_EQ(Pixels(fast), Pixels(slow)) << m.name << " " << bpp << " " << w << "x" << h;
      }
    }
  }
}

TEST(Effect, MirrorReversesRowsOfAnyWidth) {
  for (const int bpp : {24, 32}) {
    const int step = bpp / 8;
    for (const int w : {1, 2, 5, 6}) {
      std::vector<std::uint8_t> px, reversed;
      // Pixel x holds bytes x*10, x*10+1 and so on, so the expected row reverses whole pixels, not
      // single bytes; width 1 stays as it is and odd widths keep their middle pixel in place.
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < step; ++c) px.push_back(static_cast<std::uint8_t>(x * 10 + c));
      for (int x = w - 1; x >= 0; --x)
        for (int c = 0; c < step; ++c) reversed.push_back(static_cast<std::uint8_t>(x * 10 + c));
      FCObjImage img;
      Fill(img, w, 1, bpp, px);
      FCEffectMirror mirror;
      RunEffect(mirror, img, nullptr);
      EXPECT_EQ(Pixels(img), reversed) << bpp << " " << w;
    }
  }
}

TEST(Effect, PicturesTheEffectDoesNotAcceptStayAsTheyAre) {
  FCObjImage grey;
  // An 8-bit image is not a format brightness accepts, so the 50 written into row 0 must survive
  // the run.
  ASSERT_TRUE(grey.Create(4, -2, 8));
  std::memset(grey.RowPointer(0), 50, 4);
  FCEffectBrightnessContrast brighter(20, 0);
  RunEffect(brighter, grey, nullptr);
  EXPECT_EQ(grey.RowPointer(0)[0], 50);

  FCObjImage rgb;
  Fill(rgb, 1, 1, 24, {200, 100, 50});
  // A 24-bit image has no alpha to premultiply by and must come back untouched.
  FCEffectPremultipleAlpha premultiply;
  RunEffect(premultiply, rgb, nullptr);
  EXPECT_EQ(Pixels(rgb), (std::vector<std::uint8_t>{200, 100, 50}));

  FCObjImage empty;
  // An image never created must only pass through RunEffect without failing.
  RunEffect(brighter, empty, nullptr);
}

TEST(Effect, AClearedRunningFlagStopsAfterTheFirstRow) {
  FCObjImage img;
  Fill(img, 2, 3, 24, std::vector<std::uint8_t>(18, 100));
  // With the flag at 0 the driver is expected to finish one row, then stop and set progress.stop.
  std::atomic<int> running{0};
  view_effect::CEffectProgress progress(&running);
  FCEffectBrightnessContrast brighter(20, 0);
  RunEffect(brighter, img, &progress);
  EXPECT_EQ(progress.stop, 1);
  // Row 0 was done (100+20), row 1 was not; byte 5 is the last byte of row 2's second pixel, so no
  // part of the last row was touched.
  EXPECT_EQ(img.RowPointer(0)[0], 120);
  EXPECT_EQ(img.RowPointer(1)[0], 100);
  EXPECT_EQ(img.RowPointer(2)[5], 100);

  // While the flag stays set every row is done and the stop flag stays clear.
  running = 1;
  view_effect::CEffectProgress going(&running);
  RunEffect(brighter, img, &going);
  EXPECT_EQ(going.stop, 0);
  // Row 2 now has 120; rows 0 and 1 were run a second time, so their values are not checked.
  EXPECT_EQ(img.RowPointer(2)[5], 120);
}

TEST(Enhance, ModesMakeTheirEffectsAndTransparentPartsStayTransparent) {
  // Only modes 1 to 3 make an effect; 0, values past 3 and negatives give none.
  for (const int mode : {0, 4, -1, 100}) EXPECT_EQ(MakeEnhancement(mode), nullptr) << mode;
  EXPECT_NE(dynamic_cast<FCEffectBrightnessContrast*>(MakeEnhancement(1).get()), nullptr);
  EXPECT_NE(dynamic_cast<FCEffectHueSaturation*>(MakeEnhancement(2).get()), nullptr);
  EXPECT_NE(dynamic_cast<FCEffectSharp*>(MakeEnhancement(3).get()), nullptr);

  // Premultiplied: a transparent pixel, a half-transparent one and an opaque one.
  const std::vector<std::uint8_t> start{0, 0, 0, 0, 60, 60, 60, 64, 100, 100, 100, 255};
  struct Case {
    int mode;
    std::vector<std::uint8_t> expected;
  };
  // In mode 1 the half-transparent 60 becomes 64: un-premultiplied it is about 239, adding 20 caps
  // it at 255, and premultiplying at alpha 64 gives 64; the opaque 100 becomes 120 and the
  // transparent pixel stays 0. Mode 7 makes no effect.
  const Case cases[] = {
      {0, start},
      {1, {0, 0, 0, 0, 64, 64, 64, 64, 120, 120, 120, 255}},
      {7, start},
  };
  for (const Case& c : cases) {
    SetEnhancementMode(c.mode);
    FCObjImage img;
    Fill(img, 3, 1, 32, start);
    ApplyEnhancement(img);
    EXPECT_EQ(Pixels(img), c.expected) << c.mode;
  }
  // The mode set above stays in force after ApplyEnhancement returns, so it is put back to 0 for
  // the tests that follow.
  SetEnhancementMode(0);
}
