// The animation pre-renderer on GIFs made by ImageMagick: frames composed as the file says, the first one
// at once, then each in turn for its delay and round again, batch by batch when the frames are more than
// the memory budget holds, and nothing of a picture once another one is opened.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "basic_lib/dib_info.h"
#include "image/current_picture.h"
#include "image/wic_factory.h"
#include "tests/support/message_pump.h"
#include "tests/support/test_paths.h"
#include "view_render/animation_render.h"
#include "view_render/gif_frames.h"
#include "view_render/system_cache.h"

using namespace view_render;
using namespace std::chrono_literals;

using test_support::PumpUntil;

namespace {

constexpr std::uint32_t kCanvas = 0x272727;
// A budget that holds three of anim_compose.gif's four frames.
constexpr std::size_t kThreeFrames = 3 * (40 * 40 * 4 + kFrameOverheadBytes);

std::wstring Fixture(const wchar_t* name) { return test_support::TestBinDirectory() + L"fixtures\\decode\\" + name; }

std::uint32_t At(const image::BgraBuffer& px, int x, int y) { return px.Row(y)[x] & 0xFFFFFF; }

// Which frame of anim_compose.gif the pixels are, by three places that tell them apart; -1 for none.
int ComposeFrame(std::uint32_t corner, std::uint32_t middle, std::uint32_t right) {
  const std::uint32_t frames[][3] = {{0xFF0000, 0xFF0000, 0xFF0000},
                                     {0xFF0000, 0x0000FF, 0xFF0000},
                                     {0x00FF00, kCanvas, 0xFF0000},
                                     {0xFF0000, kCanvas, 0xFFFF00}};
  for (int i = 0; i < 4; ++i)
    if (frames[i][0] == corner && frames[i][1] == middle && frames[i][2] == right) return i;
  return -1;
}

class AnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    image::CreateImagingFactory();
    view_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    brush_ = CreateSolidBrush(RGB(0x27, 0x27, 0x27));
  }
  void TearDown() override {
    renderer_.reset();
    picture_.Reset();
    DestroyWindow(view_);
    DeleteObject(brush_);
    image::ReleaseImagingFactory();
    CoUninitialize();
  }
  CPreRenderAnimation* Show(const wchar_t* fixture, std::size_t budget = kAnimationBudgetBytes) {
    picture_.Open(Fixture(fixture));
    EXPECT_TRUE(picture_.IsAnimated());
    const auto [pw, ph] = image::GetOrientedSize(picture_.GetLoader().get());
    CViewRenderer::Settings s;
    s.canvas = brush_;
    s.make_pre_render = [this, budget](CViewRenderer& r) {
      return std::make_unique<CPreRenderAnimation>(r, view_, picture_, cache_, brush_, budget);
    };
    renderer_ = std::make_unique<CViewRenderer>(view_, pw, ph, false, pw, ph, s);
    return static_cast<CPreRenderAnimation*>(renderer_->pre_render());
  }
  // The frame on screen, read back from its bitmap.
  static image::BgraBuffer Shown(CPreRenderAnimation& frames) {
    image::BgraBuffer px;
    BITMAP info{};
    HBITMAP bitmap = frames.GetFrameBitmap(FitFrameStage::kFirst);
    if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return px;
    px.Resize(info.bmWidth, std::abs(info.bmHeight));
    BITMAPINFO bi = basic_lib::TopDownDibInfo(px.width, px.height);
    const HDC screen = GetDC(nullptr);
    if (!GetDIBits(screen, bitmap, 0, px.height, px.pixels.data(), &bi, DIB_RGB_COLORS)) px = {};
    ReleaseDC(nullptr, screen);
    return px;
  }
  // The frames of anim_compose.gif as they come to the screen, until count of them have been seen.
  static std::vector<int> ComposeFramesSeen(CPreRenderAnimation& frames, size_t count) {
    std::vector<int> seen;
    PumpUntil([&] {
      const image::BgraBuffer px = Shown(frames);
      if (px.width != 40) return false;
      const int frame = ComposeFrame(At(px, 5, 5), At(px, 15, 15), At(px, 37, 35));
      if (seen.empty() || seen.back() != frame) seen.push_back(frame);
      return seen.size() >= count;
    }, 10s);
    return seen;
  }

  HWND view_ = nullptr;
  HBRUSH brush_ = nullptr;
  image::CCurrentPicture picture_;
  CSystemCache cache_{picture_};
  std::unique_ptr<CViewRenderer> renderer_;
};

}  // namespace

// Offsets, transparency and each disposal, then round again from an empty screen.
TEST_F(AnimationTest, FramesAreComposedAsTheFileSays) {
  auto composer = CGifComposer::Open(Fixture(L"anim_compose.gif"), kCanvas);
  ASSERT_NE(composer, nullptr);
  EXPECT_EQ(composer->frame_count(), 4);
  EXPECT_EQ(composer->width(), 40);
  EXPECT_EQ(composer->height(), 40);
  const struct {
    std::uint32_t corner, middle, left_of_last, right_of_last;
  } expected[] = {
      {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000},
      {0xFF0000, 0x0000FF, 0xFF0000, 0xFF0000},  // the blue square at (10, 10)
      {0x00FF00, kCanvas, 0xFF0000, 0xFF0000},   // the blue square cleared to the canvas; the green corner
      {0xFF0000, kCanvas, 0xFF0000, 0xFFFF00},   // the corner undone; transparent left, yellow right
      {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000},  // frame 0 again on an empty screen
  };
  int n = 0;
  for (const auto& e : expected) {
    AnimationFrame frame;
    ASSERT_TRUE(composer->Next(frame)) << n;
    ASSERT_EQ(frame.pixels->width, 40);
    EXPECT_EQ(frame.delay_ms, 100) << n;
    EXPECT_EQ(At(*frame.pixels, 5, 5), e.corner) << n;
    EXPECT_EQ(At(*frame.pixels, 15, 15), e.middle) << n;
    EXPECT_EQ(At(*frame.pixels, 32, 35), e.left_of_last) << n;
    EXPECT_EQ(At(*frame.pixels, 37, 35), e.right_of_last) << n;
    ++n;
  }
  EXPECT_EQ(CGifComposer::Open(Fixture(L"marked.png"), kCanvas), nullptr) << "not a GIF";
}

TEST_F(AnimationTest, TheFramesComeInTurnWithTheirDelaysAndLoop) {
  CPreRenderAnimation* frames = Show(L"anim_rgb.gif");
  ASSERT_NE(frames->GetFrameBitmap(FitFrameStage::kFirst), nullptr) << "the first frame at once";
  EXPECT_EQ(At(Shown(*frames), 20, 15), 0xFF0000u);
  std::vector<std::uint32_t> colours{0xFF0000};
  std::vector<std::chrono::steady_clock::time_point> changes;
  PumpUntil([&] {
    const image::BgraBuffer px = Shown(*frames);
    if (px.empty()) return false;
    if (At(px, 20, 15) != colours.back()) {
      colours.push_back(At(px, 20, 15));
      changes.push_back(std::chrono::steady_clock::now());
    }
    return colours.size() >= 5;
  }, 10s);
  EXPECT_EQ(colours, (std::vector<std::uint32_t>{0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000, 0x00FF00}));
  ASSERT_EQ(changes.size(), 4u);
  // Green stays 400 ms, blue 100 ms: green longer, whatever the machine's load adds to each.
  EXPECT_GT(changes[1] - changes[0], changes[2] - changes[1]) << "green outlasts blue";
  EXPECT_GE(changes[1] - changes[0], 300ms) << "green for about its delay";
  EXPECT_TRUE(frames->playing());
}

// A budget of three frames for four: two are composed at a time, and playback still shows every frame
// in order and comes round again.
TEST_F(AnimationTest, FramesBeyondTheBudgetAreComposedInBatchesAndStillPlayInOrder) {
  CPreRenderAnimation* frames = Show(L"anim_compose.gif", kThreeFrames);
  EXPECT_EQ(ComposeFramesSeen(*frames, 7), (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));
  EXPECT_TRUE(frames->playing());
}

TEST_F(AnimationTest, NothingOfAnAnimationArrivesOnceAnotherPictureIsOpened) {
  CPreRenderAnimation* frames = Show(L"anim_compose.gif");
  ASSERT_EQ(picture_.GetQueue().running_count() + picture_.GetQueue().pending_count(), 1u) << "frames on the way";
  picture_.Open(Fixture(L"marked.png"));  // the old renderer stays until the view replaces it
  ASSERT_TRUE(PumpUntil([&] { return picture_.GetQueue().running_count() == 0; }));
  ASSERT_TRUE(test_support::PumpPosted());
  EXPECT_FALSE(frames->playing()) << "the frames of the earlier picture were dropped";
  EXPECT_EQ(frames->frames_shown(), 1u);
  // Once playing, a new picture stops it the same way: its next batch never arrives.
  CPreRenderAnimation* streamed = Show(L"anim_compose.gif", kThreeFrames);
  ASSERT_TRUE(PumpUntil([&] { return streamed->frames_shown() >= 3; }, 10s));
  picture_.Open(Fixture(L"marked.png"));
  const unsigned shown = streamed->frames_shown();
  PumpUntil([] { return false; }, 600ms);  // six frames' delays: long enough for late ones to show
  EXPECT_EQ(streamed->frames_shown(), shown) << "not even the frames already held";
}
