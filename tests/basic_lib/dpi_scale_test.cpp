/*
 * Checks the DPI scaling helpers against fixed numbers: a value scaled by dpi/96 and rounded to
 * the nearest pixel with halves away from zero, rectangles scaled edge by edge, sizes, the choice
 * of double-size artwork, the limits on accepting a density change the system reports, and the
 * name of the double-size image file.
 */
#include "basic_lib/dpi_scale.h"

#include <gtest/gtest.h>

namespace basic_lib {
namespace {

struct ScaleCase {
  // value is in 100 % pixels, dpi is as a query reports it, expected is the scaled pixel count.
  int value, dpi, expected;
};

TEST(DpiScale, RoundsToTheNearestPixelWithHalvesAwayFromZero) {
  // Worked case: at 120 dpi, 2 becomes 2 * 120 / 96 = 2.5, a half, so 3, and -2 becomes -3; at 144
  // dpi, -1 becomes -1.5, so -2. The last row needs 1000000000 * 192, which does not fit in an
  // int, so the helper must not multiply in int.
  const ScaleCase cases[] = {
      // 100 %: unchanged, also where a failed query gave no dpi.
      {31, 96, 31},
      {-7, 96, -7},
      {0, 96, 0},
      {31, 0, 31},
      {31, -1, 31},
      // 125 %: 1.25 down, 2.5 up (a half), 3.75 up.
      {1, 120, 1},
      {2, 120, 3},
      {3, 120, 4},
      {30, 120, 38},
      {-2, 120, -3},
      {-1, 120, -1},
      // 150 %: the caption strip's 31 becomes 46.5, a half, so 47; its mirror -47.
      {1, 144, 2},
      {31, 144, 47},
      {34, 144, 51},
      {-31, 144, -47},
      {-1, 144, -2},
      // 175 %.
      {1, 168, 2},
      {2, 168, 4},
      {4, 168, 7},
      {-4, 168, -7},
      // 200 %: exact doubles.
      {31, 192, 62},
      {-9, 192, -18},
      {1, 192, 2},
      // Large values do not overflow on the way.
      {2000000000, 96, 2000000000},
      {1000000000, 192, 2000000000},
  };
  for (const ScaleCase& c : cases)
    EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi << " dpi";
}

// Each edge is scaled on its own rather than as origin plus width, so the shared edge at 0 maps to
// 0 in both rectangles and no gap or overlap opens at any dpi.
TEST(DpiScale, RectanglesScaleEdgeByEdgeSoNeighboursStayJoined) {
  // Two caption buttons side by side and one at negative coordinates (a window left of the main screen).
  const RECT left{-31, 1, 0, 31}, right{0, 1, 30, 31};
  for (int dpi : {96, 120, 144, 168, 192}) {
    const RECT a = ScaleForDpi(left, dpi), b = ScaleForDpi(right, dpi);
    EXPECT_EQ(a.right, b.left) << dpi;
    EXPECT_EQ(a.top, b.top) << dpi;
    EXPECT_EQ(a.left, -ScaleForDpi(31, dpi)) << dpi;
  }
  // At 144 dpi: -2 gives -3, -1 gives -1.5 and so -2, 31 gives 46.5 and so 47, and 30 gives
  // exactly 45.
  const RECT r = ScaleForDpi(RECT{-2, -1, 31, 30}, 144);
  EXPECT_EQ(r.left, -3);
  EXPECT_EQ(r.top, -2);
  EXPECT_EQ(r.right, 47);
  EXPECT_EQ(r.bottom, 45);
  // 392 * 1.25 = 490 exactly; 182 * 1.25 = 227.5 rounds up to 228.
  const SIZE s = ScaleForDpi(SIZE{392, 182}, 120);
  EXPECT_EQ(s.cx, 490);
  EXPECT_EQ(s.cy, 228);  // 227.5
}

// Any dpi above 96 picks the 2x artwork, even 97, and nothing beyond 2x is chosen; 0 falls back to
// 1.
TEST(DpiScale, DoubleSizeArtworkAboveOneHundredPercent) {
  EXPECT_EQ(ArtworkScaleForDpi(0), 1);
  EXPECT_EQ(ArtworkScaleForDpi(96), 1);
  EXPECT_EQ(ArtworkScaleForDpi(97), 2);
  EXPECT_EQ(ArtworkScaleForDpi(144), 2);
  EXPECT_EQ(ArtworkScaleForDpi(192), 2);
  EXPECT_EQ(ArtworkScaleForDpi(288), 2);
}

// The dpi must lie in 24 to 960 inclusive, and the suggested rectangle must be non-empty, not
// inverted and at most 32767 wide.
TEST(DpiScale, OnlyDensityChangesASystemSendsAreTaken) {
  const RECT window{-1800, 40, -200, 1000};  // on a monitor left of the main one
  EXPECT_TRUE(IsPlausibleDpiChange(144, window));
  EXPECT_TRUE(IsPlausibleDpiChange(24, window));
  EXPECT_TRUE(IsPlausibleDpiChange(960, window));
  EXPECT_FALSE(IsPlausibleDpiChange(23, window));
  EXPECT_FALSE(IsPlausibleDpiChange(961, window));
  EXPECT_FALSE(IsPlausibleDpiChange(0, window));
  EXPECT_TRUE(IsPlausibleDpiChange(192, RECT{0, 0, 1, 1}));
  EXPECT_FALSE(IsPlausibleDpiChange(192, RECT{0, 0, 0, 10})) << "empty";
  EXPECT_FALSE(IsPlausibleDpiChange(192, RECT{10, 0, 0, 10})) << "inverted";
  EXPECT_TRUE(IsPlausibleDpiChange(192, RECT{0, 0, 32767, 32767}));
  EXPECT_FALSE(IsPlausibleDpiChange(192, RECT{0, 0, 32768, 10})) << "wider than a window can be";
  // The width from INT_MIN to INT_MAX overflows if subtracted in int, and must still be rejected.
  EXPECT_FALSE(IsPlausibleDpiChange(192, RECT{-2147483647 - 1, 0, 2147483647, 10})) << "no overflow on the way";
}

// "@2x" goes before the extension of the last path part only: a dot in a folder name is not an
// extension, and a name without one gets the suffix at the end.
TEST(DpiScale, TheDoubleSizeFileLiesBesideTheOneHundredPercentOne) {
  EXPECT_EQ(DoubleSizeName(L"images/btn-grey.png"), L"images/btn-grey@2x.png");
  EXPECT_EQ(DoubleSizeName(L"toolbar.png"), L"toolbar@2x.png");
  EXPECT_EQ(DoubleSizeName(L"a.b/c"), L"a.b/c@2x") << "a dot in a folder is no extension";
  EXPECT_EQ(DoubleSizeName(L"a.b\\c.d.png"), L"a.b\\c.d@2x.png");
  EXPECT_EQ(DoubleSizeName(L""), L"@2x");
}

}  // namespace
}  // namespace basic_lib
