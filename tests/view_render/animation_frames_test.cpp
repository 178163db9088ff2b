// The platform-free rules of animation playback: frame delays and timer periods, composition on the
// logical screen (offsets, clipping, transparency, each disposal), the memory plan and the frame ring.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "view_render/animation_frames.h"

using namespace view_render;

namespace {

constexpr std::uint32_t R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, T = 0u;

std::vector<std::uint32_t> Solid(int w, int h, std::uint32_t px) { return std::vector<std::uint32_t>(w * h, px); }

// The screen's rows as strings of letters: R, G, B for those colours, . for transparent, ? otherwise.
std::vector<std::string> Rows(const CGifCanvas& canvas) {
  std::vector<std::string> rows;
  const image::BgraBuffer& s = canvas.screen();
  for (int y = 0; y < s.height; ++y) {
    std::string row;
    for (int x = 0; x < s.width; ++x) {
      const std::uint32_t px = s.Row(y)[x];
      row += px == R ? 'R' : px == G ? 'G' : px == B ? 'B' : px == T ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

AnimationFrame Frame(int delay) { return {std::make_shared<image::BgraBuffer>(), delay}; }

}  // namespace

TEST(AnimationTiming, DelaysAndPeriods) {
  const struct {
    unsigned hundredths;
    int delay_ms;
  } delays[] = {{0, 100}, {1, 10}, {2, 20}, {20, 200}, {65535, 655350}};
  for (const auto& c : delays) EXPECT_EQ(FrameDelayMs(c.hundredths), c.delay_ms) << c.hundredths;

  const struct {
    int delay_ms, period_ms;
  } periods[] = {{0, 10}, {9, 10}, {10, 10}, {11, 11}, {100, 100}};
  for (const auto& c : periods) EXPECT_EQ(TimerPeriodMs(c.delay_ms), c.period_ms) << c.delay_ms;

  const struct {
    int delay_ms;
    long long shown_ms;
    int first_ms;
  } first[] = {{200, 0, 200},  {200, 169, 31}, {200, 170, 10}, {200, 171, 10}, {200, 5000, 10},
               {30, 0, 10},    {31, 0, 31},    {100, -5, 100}};
  for (const auto& c : first) EXPECT_EQ(FirstPeriodMs(c.delay_ms, c.shown_ms), c.first_ms) << c.delay_ms << " " << c.shown_ms;
}

TEST(AnimationTiming, DisposalCodes) {
  const struct {
    unsigned code;
    GifDisposal disposal;
  } cases[] = {{0, GifDisposal::kKeep},       {1, GifDisposal::kKeep}, {2, GifDisposal::kBackground},
               {3, GifDisposal::kPrevious},   {4, GifDisposal::kKeep}, {7, GifDisposal::kKeep}};
  for (const auto& c : cases) EXPECT_EQ(DisposalFromCode(c.code), c.disposal) << c.code;
}

// Each step adds one frame to a 4 x 3 screen and shows what is on it afterwards.
TEST(GifCanvas, FramesComposeByOffsetTransparencyAndDisposal) {
  struct Step {
    GifFrameDesc desc;
    std::vector<std::uint32_t> pixels;
    std::vector<std::string> screen;
  };
  const Step steps[] = {
      {{0, 0, 4, 3, GifDisposal::kKeep}, Solid(4, 3, R), {"RRRR", "RRRR", "RRRR"}},
      // Transparent pixels leave what is below.
      {{1, 1, 2, 2, GifDisposal::kBackground}, {B, T, T, B}, {"RRRR", "RBRR", "RRBR"}},
      // The blue frame's rectangle was cleared before this one; this one runs off the screen's edge.
      {{3, 0, 3, 1, GifDisposal::kPrevious}, Solid(3, 1, G), {"RRRG", "R..R", "R..R"}},
      // The green pixel is undone; a frame wholly off the screen changes nothing.
      {{9, 9, 1, 1, GifDisposal::kKeep}, Solid(1, 1, G), {"RRRR", "R..R", "R..R"}},
      {{0, 2, 1, 1, GifDisposal::kBackground}, Solid(1, 1, B), {"RRRR", "R..R", "B..R"}},
      {{0, 0, 1, 1, GifDisposal::kKeep}, Solid(1, 1, G), {"GRRR", "R..R", "...R"}},
  };
  CGifCanvas canvas;
  ASSERT_TRUE(canvas.Reset(4, 3));
  EXPECT_EQ(Rows(canvas), (std::vector<std::string>{"....", "....", "...."}));
  int n = 0;
  for (const Step& s : steps) {
    canvas.Add(s.desc, s.pixels.data());
    EXPECT_EQ(Rows(canvas), s.screen) << "frame " << n++;
  }
  canvas.Rewind();
  EXPECT_EQ(Rows(canvas), (std::vector<std::string>{"....", "....", "...."})) << "empty again for frame 0";
  canvas.Add({0, 0, 1, 1, GifDisposal::kKeep}, Solid(1, 1, B).data());
  EXPECT_EQ(Rows(canvas), (std::vector<std::string>{"B...", "....", "...."})) << "no disposal of the last loop";
}

TEST(GifCanvas, FlatteningPutsTheCanvasColourUnderTransparentPixels) {
  CGifCanvas canvas;
  ASSERT_FALSE(canvas.Reset(0, 3));
  ASSERT_TRUE(canvas.Reset(2, 1));
  const std::uint32_t half = 0x80123456u;  // any alpha but 0 is opaque in a GIF
  canvas.Add({1, 0, 1, 1, GifDisposal::kKeep}, &half);
  image::BgraBuffer out;
  canvas.FlattenOver(0x272727, out);
  ASSERT_EQ(out.pixels.size(), 2u);
  EXPECT_EQ(out.pixels[0], 0xFF272727u);
  EXPECT_EQ(out.pixels[1], 0xFF123456u);
}

TEST(AnimationPlan, WholeWithinTheBudgetBatchesBeyondIt) {
  constexpr std::size_t kFrame = 4 * 10 * 10 + kFrameOverheadBytes;  // a 10 x 10 frame held
  constexpr std::size_t kBudget = 3 * kFrame;
  const struct {
    int frames, w, h;
    bool playable, whole;
    int batch, refill_at;
  } cases[] = {
      {1, 10, 10, false, true, 0, 0},     // a still picture
      {2, 0, 10, false, true, 0, 0},      // no screen
      {3, 10, 10, true, true, 3, 0},      // exactly the budget
      {4, 10, 10, true, false, 2, 1},     // beyond it: 2/3 of the budget per batch
      {300, 10, 10, true, false, 2, 1},
      {300, 5, 10, true, false, 3, 1},    // 2 x 1584 / (3 x 328)
      {3, 10, 11, false, true, 0, 0},     // one frame over a third of the budget
      {300, 2000, 2000, false, true, 0, 0},
  };
  for (const auto& c : cases) {
    const AnimationPlan plan = PlanAnimation(c.frames, c.w, c.h, kBudget);
    EXPECT_EQ(plan.playable, c.playable) << c.frames << " x " << c.w << "x" << c.h;
    if (!c.playable) continue;
    EXPECT_EQ(plan.whole, c.whole) << c.frames << " x " << c.w << "x" << c.h;
    EXPECT_EQ(plan.batch_frames, c.batch) << c.frames << " x " << c.w << "x" << c.h;
    EXPECT_EQ(plan.refill_at, c.refill_at) << c.frames << " x " << c.w << "x" << c.h;
  }
  const AnimationPlan big = PlanAnimation(300, 2000, 2000);  // 16 MB frames, 256 MB budget
  EXPECT_TRUE(big.playable);
  EXPECT_FALSE(big.whole);
  EXPECT_EQ(big.batch_frames, 11);
  EXPECT_LE(big.batch_frames * 3ull * 16000000 / 2, kAnimationBudgetBytes) << "a batch and a half within the budget";
  // Three million one-pixel frames are not held whole: what each costs besides its pixel counts.
  EXPECT_FALSE(PlanAnimation(3000000, 1, 1).whole);
}

TEST(FrameRing, AWholeRingLoopsAStreamedOneDropsWhatItShowed) {
  CFrameRing whole;
  EXPECT_FALSE(whole.Advance()) << "empty";
  whole.Replace({Frame(10), Frame(20), Frame(30)}, true);
  std::vector<int> seen{whole.front()->delay_ms};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(whole.Advance());
    seen.push_back(whole.front()->delay_ms);
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30, 10, 20}));

  CFrameRing streamed;
  streamed.Replace({Frame(10)}, false);
  EXPECT_FALSE(streamed.Advance()) << "the first frame alone stays";
  EXPECT_EQ(streamed.front()->delay_ms, 10);
  streamed.Replace({Frame(10), Frame(20)}, false);
  EXPECT_EQ(streamed.ahead(), 1u);
  ASSERT_TRUE(streamed.Advance());
  EXPECT_EQ(streamed.front()->delay_ms, 20);
  EXPECT_EQ(streamed.ahead(), 0u);
  EXPECT_FALSE(streamed.Advance()) << "waits for the next batch";
  streamed.Append({Frame(30), Frame(40)});
  ASSERT_TRUE(streamed.Advance());
  EXPECT_EQ(streamed.front()->delay_ms, 30);
  EXPECT_EQ(streamed.ahead(), 1u) << "the shown frame was dropped, not kept";
}
