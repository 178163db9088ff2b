// The row-streamed box reduction: exact means for whole and fractional ratios, alpha-weighted colour, and a
// picture cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "image/bgra_buffer.h"
#include "image/box_reduce.h"

using namespace image;

namespace {

constexpr std::uint32_t Grey(std::uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; }
constexpr std::uint32_t Bgra(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return a << 24 | r << 16 | g << 8 | b;
}

// The source (rows of source_w pixels) fed a row at a time, `rows` of them (all when negative).
BgraBuffer Reduce(int source_w, const std::vector<std::uint32_t>& source, int w, int h, int rows = -1) {
  const int source_h = static_cast<int>(source.size()) / source_w;
  BgraBuffer out;
  out.Resize(w, h);
  std::fill(out.pixels.begin(), out.pixels.end(), 0xDEADBEEFu);  // every pixel must be written
  CBoxReducer reducer(source_w, source_h, w, h, reinterpret_cast<std::uint8_t*>(out.pixels.data()), w * 4);
  for (int y = 0; y < (rows < 0 ? source_h : rows); ++y) reducer.AddRow(source.data() + static_cast<size_t>(y) * source_w);
  reducer.Finish();
  return out;
}

TEST(BoxReduce, EachTargetPixelIsTheExactMeanOfTheAreaItCovers) {
  const struct {
    const char* what;
    int source_w;
    std::vector<std::uint32_t> source;
    int w, h;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {"2:1 both ways", 4, {Grey(0), Grey(10), Grey(100), Grey(101), Grey(20), Grey(30), Grey(103), Grey(104)}, 2, 1,
       {Grey(15), Grey(102)}},  // 60 / 4 and 408 / 4
      {"2:1 rounds halves up", 2, {Grey(0), Grey(1), Grey(0), Grey(1)}, 1, 1, {Grey(1)}},  // 0.5
      {"3:1 both ways", 3, {Grey(1), Grey(2), Grey(3), Grey(4), Grey(5), Grey(6), Grey(7), Grey(8), Grey(9)}, 1, 1,
       {Grey(5)}},
      // 3 -> 2: each target covers one and a half source pixels: (0 + 45) / 1.5 and (45 + 180) / 1.5.
      {"3:2 across", 3, {Grey(0), Grey(90), Grey(180)}, 2, 1, {Grey(30), Grey(150)}},
      // 5 -> 2 down: rows 0, 1 and half of 2, then half of 2, 3 and 4: (10 + 20 + 15) / 2.5, (15 + 40 + 50) / 2.5.
      {"5:2 down", 1, {Grey(10), Grey(20), Grey(30), Grey(40), Grey(50)}, 1, 2, {Grey(18), Grey(42)}},
      // 3 x 3 -> 2 x 2: the corner target takes 1 + 0.5 + 0.5 + 0.25 of the four source pixels nearest.
      {"3:2 both ways", 3,
       {Grey(0), Grey(0), Grey(0), Grey(0), Grey(225), Grey(0), Grey(0), Grey(0), Grey(0)}, 2, 2,
       {Grey(25), Grey(25), Grey(25), Grey(25)}},  // 225 * 0.25 / 2.25
      {"one pixel high", 5, {Grey(10), Grey(20), Grey(30), Grey(40), Grey(50)}, 2, 1, {Grey(18), Grey(42)}},
      {"one pixel high to one", 4, {Grey(1), Grey(2), Grey(3), Grey(4)}, 1, 1, {Grey(3)}},  // 2.5
      {"one pixel wide", 1, {Grey(8), Grey(6), Grey(4)}, 1, 1, {Grey(6)}},
      {"same size", 2, {Bgra(12, 1, 2, 3), Grey(4), Grey(5), Bgra(0, 0, 0, 0)}, 2, 2,
       {Bgra(12, 1, 2, 3), Grey(4), Grey(5), Bgra(0, 0, 0, 0)}},
      {"channels apart", 2, {Bgra(255, 200, 0, 10), Bgra(255, 0, 100, 31)}, 1, 1, {Bgra(255, 100, 50, 21)}},  // 20.5
      // Straight alpha: colour is weighted by alpha, so transparent black does not darken red.
      {"half transparent black", 2, {Bgra(255, 255, 0, 0), Bgra(0, 0, 0, 0)}, 1, 1, {Bgra(128, 255, 0, 0)}},
      {"alpha weights colour", 2, {Bgra(200, 100, 0, 0), Bgra(50, 0, 0, 250)}, 1, 1,
       {Bgra(125, 80, 0, 50)}},  // red 100 * 200 / 250, blue 250 * 50 / 250
      {"wholly transparent", 2, {Bgra(0, 255, 255, 255), Bgra(0, 9, 9, 9)}, 1, 1, {0}},
  };
  for (const auto& c : cases) {
    const BgraBuffer out = Reduce(c.source_w, c.source, c.w, c.h);
    EXPECT_EQ(out.pixels, c.expected) << c.what;
  }
}

TEST(BoxReduce, FlatStaysFlatAtAnyRatio) {
  const std::uint32_t colour = Bgra(77, 30, 50, 200);
  for (auto [sw, sh, w, h] : {std::tuple{37, 23, 5, 3}, std::tuple{37, 23, 36, 22}, std::tuple{100, 7, 33, 7},
                              std::tuple{7, 100, 1, 99}, std::tuple{640, 480, 1, 1}}) {
    const BgraBuffer out = Reduce(sw, std::vector<std::uint32_t>(static_cast<size_t>(sw) * sh, colour), w, h);
    for (std::uint32_t p : out.pixels) ASSERT_EQ(p, colour) << sw << "x" << sh << " -> " << w << "x" << h;
  }
}

TEST(BoxReduce, APictureCutShortKeepsWhatCameAndTheRestIsTransparent) {
  // 4 x 4 -> 2 x 2; each pair of rows is one target row.
  const std::vector<std::uint32_t> source(16, Grey(60));
  const struct {
    int rows;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {Grey(60), Grey(60), 0, 0}},  // the row under way from the one row it got
      {2, {Grey(60), Grey(60), 0, 0}},
      {3, {Grey(60), Grey(60), Grey(60), Grey(60)}},
      {4, {Grey(60), Grey(60), Grey(60), Grey(60)}},
  };
  for (const auto& c : cases) EXPECT_EQ(Reduce(4, source, 2, 2, c.rows).pixels, c.expected) << c.rows << " rows";
}

TEST(BoxReduce, RowsBeyondThePictureAndSizesItCannotTakeChangeNothing) {
  const std::vector<std::uint32_t> source = {Grey(10), Grey(30)};
  BgraBuffer out;
  out.Resize(1, 1);
  CBoxReducer reducer(2, 1, 1, 1, reinterpret_cast<std::uint8_t*>(out.pixels.data()), 4);
  reducer.AddRow(source.data());
  const std::vector<std::uint32_t> other = {Grey(250), Grey(250)};
  reducer.AddRow(other.data());
  reducer.Finish();
  EXPECT_EQ(out.pixels[0], Grey(20));
  EXPECT_EQ(reducer.source_rows(), 1);

  const struct {
    int sw, sh, w, h;
    bool accepted;
  } sizes[] = {
      {10, 10, 10, 10, true},  {10, 10, 11, 10, false}, {10, 10, 10, 11, false},        {10, 10, 0, 5, false},
      {10, 10, 5, 0, false},   {1, 1, 1, 1, true},      {kMaxReducibleSide, 1, 1, 1, true},
      {kMaxReducibleSide + 1, 1, 1, 1, false},          {1, kMaxReducibleSide + 1, 1, 1, false},
  };
  for (const auto& s : sizes)
    EXPECT_EQ(CBoxReducer::Accepts(s.sw, s.sh, s.w, s.h), s.accepted) << s.sw << "x" << s.sh << " -> " << s.w << "x" << s.h;
  std::uint32_t untouched = 0x12345678;
  CBoxReducer refused(10, 10, 11, 10, reinterpret_cast<std::uint8_t*>(&untouched), 4);
  refused.AddRow(source.data());
  refused.Finish();
  EXPECT_EQ(untouched, 0x12345678u) << "a reducer for sizes it cannot take writes nothing";
}

}  // namespace
