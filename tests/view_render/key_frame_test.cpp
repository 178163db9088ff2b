// The key-frame pre-renderer on real pictures: the fit frame of a small picture at once and of a large
// one through the queue, the first-frame message once, zoom frames built and used, and nothing
// delivered once the pre-renderer is gone.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>

#include "basic_lib/dib_info.h"
#include "basic_lib/gdiplus.h"
#include "image/current_picture.h"
#include "image/thumbnail_cache.h"
#include "image/wic_factory.h"
#include "tests/support/message_pump.h"
#include "tests/support/test_paths.h"
#include "view_render/key_frame_render.h"
#include "view_render/system_cache.h"

using namespace view_render;
using namespace std::chrono_literals;

using test_support::PumpPosted;
using test_support::PumpUntil;

namespace {

int g_first_frames = 0;
int g_failed_frames = 0;
LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP_FIRST_FRAME_READY) ++g_first_frames;
  if (msg == WM_APP_FRAME_FAILED) ++g_failed_frames;
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Frames a task hands to a window of this thread, whichever window it is, seen before its procedure.
int g_frame_deliveries = 0;
LRESULT CALLBACK WatchDeliveries(int code, WPARAM wp, LPARAM lp) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lp);
  if (code == HC_ACTION && (sent->message == WM_APP_FIT_FRAME_READY || sent->message == WM_APP_ZOOM_FRAMES_READY))
    ++g_frame_deliveries;
  return CallNextHookEx(nullptr, code, wp, lp);
}

class KeyFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    image::CreateImagingFactory();
    image::CThumbnailCache::Get().Clear();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ViewProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VistromaKeyFrameTestView";
    RegisterClassW(&wc);
    view_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    g_first_frames = 0;
    g_failed_frames = 0;
    image::OpenOptions options;
    options.freeimage_folder = test_support::DistDirectory();  // the kinds only the sibling decoder reads
    picture_.SetOpenOptions(options);
  }
  void TearDown() override {
    picture_.Reset();
    DestroyWindow(view_);
    image::ReleaseImagingFactory();
    CoUninitialize();
  }
  std::unique_ptr<CViewRenderer> Show(const wchar_t* fixture, int w, int h, FitDecoder decoder = {}) {
    picture_.Open(test_support::TestBinDirectory() + L"fixtures\\decode\\" + fixture);
    EXPECT_NE(picture_.GetLoader(), nullptr) << "opened";
    const auto [pw, ph] = image::GetOrientedSize(picture_.GetLoader().get());
    CViewRenderer::Settings s;
    CPreRenderKeyFrame::Settings frames;
    frames.fit_decoder = std::move(decoder);
    s.make_pre_render = [this, frames](CViewRenderer& r) {
      return std::make_unique<CPreRenderKeyFrame>(r, view_, picture_, cache_, frames);
    };
    return std::make_unique<CViewRenderer>(view_, pw, ph, false, w, h, s);
  }
  basic_lib::ScopedGdiplus gdiplus_;
  HWND view_ = nullptr;
  image::CCurrentPicture picture_;
  CSystemCache cache_{picture_};
};

}  // namespace

TEST_F(KeyFrameTest, ASmallPictureGetsItsFramesAtOnce) {
  auto renderer = Show(L"marked.png", 32, 24);
  auto* frames = static_cast<CPreRenderKeyFrame*>(renderer->pre_render());
  EXPECT_TRUE(frames->fit_ready());
  EXPECT_NE(frames->GetFrameBitmap(FitFrameStage::kFirst), nullptr);
  ASSERT_TRUE(PumpUntil([] { return g_first_frames > 0; }, 2s));
  EXPECT_EQ(g_first_frames, 1);
  renderer->SetZoom(1.0f, 16, 12);  // beyond fit (0.5): frames built at once
  EXPECT_FALSE(frames->has_zoom_frame(KeyFrame::kTwiceFit)) << "2 x 0.5 is not below 1";
  EXPECT_TRUE(frames->has_zoom_frame(KeyFrame::kActualSize));
  ASSERT_TRUE(PumpPosted());
  EXPECT_EQ(g_first_frames, 1) << "posted once";
}

TEST_F(KeyFrameTest, ALargePictureGetsItsFitFrameThroughTheQueue) {
  auto renderer = Show(L"long_1280x10000.png", 400, 300);
  auto* frames = static_cast<CPreRenderKeyFrame*>(renderer->pre_render());
  EXPECT_FALSE(frames->fit_ready()) << "not on the UI thread";
  EXPECT_EQ(frames->GetFrameBitmap(FitFrameStage::kFinished), nullptr) << "no finished fit frame yet";
  ASSERT_TRUE(PumpUntil([&] { return frames->fit_ready(); }));
  EXPECT_EQ(g_first_frames, 1);
  EXPECT_NE(frames->GetFrameBitmap(FitFrameStage::kFinished), nullptr);
  EXPECT_EQ(frames->GetFrameBitmap(FitFrameStage::kFinished), frames->GetFrameBitmap(FitFrameStage::kFirst));
  renderer->SetZoom(0.1f, 200, 150);  // fit is 0.03: A at 0.06, B at 0.12, then F
  ASSERT_TRUE(PumpUntil([&] { return frames->has_zoom_frame(KeyFrame::kActualSize); }));
  EXPECT_TRUE(frames->has_zoom_frame(KeyFrame::kTwiceFit));
  EXPECT_TRUE(frames->has_zoom_frame(KeyFrame::kFourTimesFit));
  EXPECT_TRUE(frames->has_render_target()) << "Direct2D places the frames on this display";
  // The picture is a flat 0x404040, 128 pixels wide at 0.1, centred in the 400-pixel view.
  renderer->Redraw();
  BITMAPINFO bi = basic_lib::TopDownDibInfo(400, 300);
  std::vector<std::uint32_t> px(400 * 300);
  GetDIBits(renderer->buffer()->dc(), renderer->buffer()->bitmap(), 0, 300, px.data(), &bi, DIB_RGB_COLORS);
  for (int x : {140, 200, 260}) EXPECT_EQ(px[150 * 400 + x] & 0xFFFFFF, 0x404040u) << x;
  for (int x : {20, 380}) EXPECT_EQ(px[150 * 400 + x] & 0xFFFFFF, 0u) << "background at " << x;
}

TEST_F(KeyFrameTest, TheSynchronousBoundaryIs1640960Pixels) {
  auto at_bound = Show(L"size_1280x1282.png", 400, 300);
  EXPECT_TRUE(static_cast<CPreRenderKeyFrame*>(at_bound->pre_render())->fit_ready()) << "1,640,960 pixels: at once";
  auto above = Show(L"size_1281x1281.png", 400, 300);
  auto* frames = static_cast<CPreRenderKeyFrame*>(above->pre_render());
  EXPECT_FALSE(frames->fit_ready()) << "1,640,961 pixels: through the queue";
  EXPECT_TRUE(PumpUntil([&] { return frames->fit_ready(); }));
}

TEST_F(KeyFrameTest, NothingArrivesOnceThePictureIsClosed) {
  struct Hook {
    HHOOK handle = SetWindowsHookExW(WH_CALLWNDPROC, WatchDeliveries, nullptr, GetCurrentThreadId());
    ~Hook() { UnhookWindowsHookEx(handle); }
  } hook;
  ASSERT_NE(hook.handle, nullptr);
  g_frame_deliveries = 0;
  basic_lib::CAsyncTaskQueue& queue = picture_.GetQueue();
  auto renderer = Show(L"long_1280x10000.png", 400, 300);
  ASSERT_TRUE(PumpUntil([&] { return static_cast<CPreRenderKeyFrame*>(renderer->pre_render())->fit_ready(); }));
  EXPECT_GE(g_frame_deliveries, 1) << "the fit frame was seen on its way";

  g_frame_deliveries = 0;
  renderer->SetZoom(0.5f, 200, 150);
  ASSERT_EQ(queue.running_count(), 1u) << "the zoom frames are being built";
  renderer.reset();  // the pre-renderer and its window go
  picture_.Open(L"");
  ASSERT_TRUE(PumpUntil([&] { return queue.running_count() == 0; })) << "the task has run and completed";
  EXPECT_EQ(g_frame_deliveries, 0) << "its frames reached no window";
}

TEST_F(KeyFrameTest, PanningThroughTheRenderTargetRepaintsOnlyTheStripsAndMatchesAFullRedraw) {
  const auto pixels = [](const CViewRenderer& r) {
    BITMAPINFO bi = basic_lib::TopDownDibInfo(32, 24);
    std::vector<std::uint32_t> px(32 * 24);
    GetDIBits(r.buffer()->dc(), r.buffer()->bitmap(), 0, 24, px.data(), &bi, DIB_RGB_COLORS);
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
  };
  auto panned = Show(L"marked.png", 32, 24);
  panned->SetZoom(1.0f, 0, 0);  // beyond the fit of 0.5: the actual-size frame, built at once
  ASSERT_TRUE(static_cast<CPreRenderKeyFrame*>(panned->pre_render())->has_zoom_frame(KeyFrame::kActualSize));
  panned->Redraw();
  panned->Pan(-9, -5);
  auto fresh = Show(L"marked.png", 32, 24);
  fresh->SetZoom(1.0f, 0, 0);
  fresh->Redraw();
  fresh->Pan(-9, -5);
  fresh->Redraw();  // the same geometry, painted whole
  EXPECT_EQ(panned->zoom().geometry().source, fresh->zoom().geometry().source);
  EXPECT_EQ(pixels(*panned), pixels(*fresh));
}

// A fit frame that arrives after the picture was opened again belongs to a picture no longer shown: it is
// dropped, and the view hears nothing of it.
TEST_F(KeyFrameTest, AFitFrameOfAnEarlierOpenNeverReachesTheScreen) {
  std::atomic<bool> release{false};
  std::atomic<bool> decoding{false};
  // A decode that waits, so the next open comes while it runs.
  FitDecoder slow = [&](const image::CWICImageLoader& loader, int w, int h, bool colour, HBRUSH background) {
    decoding = true;
    while (!release) Sleep(1);
    return image::DecodeToSize(loader, w, h, colour, background);
  };
  auto renderer = Show(L"size_1281x1281.ppm", 400, 300, slow);
  auto* frames = static_cast<CPreRenderKeyFrame*>(renderer->pre_render());
  ASSERT_TRUE(PumpUntil([&] { return decoding.load(); }));
  // The same file opened again (as a hand-off of it would): a new generation; the old renderer is still alive.
  picture_.Open(test_support::TestBinDirectory() + L"fixtures\\decode\\size_1281x1281.ppm");
  release = true;
  ASSERT_TRUE(PumpUntil([&] { return picture_.GetQueue().running_count() == 0; }));
  // Whatever the task made has been handed over by now; what the view was posted arrives before the marker.
  ASSERT_TRUE(test_support::PumpPosted());
  EXPECT_EQ(frames->GetFrameBitmap(FitFrameStage::kFirst), nullptr) << "no frame of the earlier open";
  EXPECT_FALSE(frames->fit_ready());
  EXPECT_EQ(g_first_frames, 0);
  EXPECT_EQ(g_failed_frames, 0);
}

// A decode that throws (as std::bad_alloc does for a picture near the pixel limit) fails the frame, on a
// worker and on the UI thread alike: the view hears WM_APP_FRAME_FAILED, the process goes on.
TEST_F(KeyFrameTest, ADecodeThatThrowsFailsTheFrameAndNothingElse) {
  FitDecoder throwing = [](const image::CWICImageLoader&, int, int, bool, HBRUSH) -> basic_lib::ScopedBitmap {
    throw std::bad_alloc();
  };
  for (const wchar_t* fixture : {L"size_1281x1281.ppm", L"marked.png"}) {
    g_failed_frames = 0;
    auto renderer = Show(fixture, 400, 300, throwing);
    auto* frames = static_cast<CPreRenderKeyFrame*>(renderer->pre_render());
    EXPECT_TRUE(PumpUntil([] { return g_failed_frames == 1; })) << (fixture[0] == L's' ? "queued" : "at once");
    EXPECT_TRUE(frames->fit_ready());
    EXPECT_EQ(frames->GetFrameBitmap(FitFrameStage::kFirst), nullptr);
  }
  EXPECT_EQ(g_first_frames, 0);
  // The queue still works: a sound picture gets its frame afterwards.
  auto renderer = Show(L"long_1280x10000.png", 400, 300);
  EXPECT_TRUE(PumpUntil([] { return g_first_frames == 1; }));
}
