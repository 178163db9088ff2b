// Times the view of one large picture in a 1600 x 1000 view: until the fit frame is ready, until each
// zoom frame is ready after the first zoom beyond fit, and one Pan + Paint step at actual size.
//   view_bench.exe picture.jpg
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "basic_lib/gdi_draw.h"
#include "basic_lib/gdiplus.h"
#include "basic_lib/scoped_handle.h"
#include "image/current_picture.h"
#include "image/wic_factory.h"
#include "view_render/key_frame_render.h"
#include "view_render/system_cache.h"

using namespace view_render;
using Clock = std::chrono::steady_clock;

namespace {

// Milliseconds from `from` until now, with fractions.
double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// Dispatches this thread's messages every millisecond until done returns true; returns false once
// limit_ms, a minute by default, runs out first. Without dispatching, messages sent to the view
// window would go unhandled.
template <typename F>
bool PumpUntil(F done, int limit_ms = 60000) {
  const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
  while (!done()) {
    if (Clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(1);
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  basic_lib::ScopedGdiplus gdiplus;
  image::CreateImagingFactory();
  // The view is a message-only window: it is never shown, but it receives messages.
  HWND view = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  image::CCurrentPicture picture;
  CSystemCache cache(picture);

  // The fit time includes opening the picture.
  const auto t0 = Clock::now();
  picture.Open(argv[1]);
  const auto [pw, ph] = image::GetOrientedSize(picture.GetLoader().get());
  CViewRenderer::Settings settings;
  settings.make_pre_render = [view, &picture, &cache](CViewRenderer& r) {
    return std::make_unique<CPreRenderKeyFrame>(r, view, picture, cache, CPreRenderKeyFrame::Settings{});
  };
  CViewRenderer renderer(view, pw, ph, false, 1600, 1000, settings);
  // The cast relies on make_pre_render above, which builds a CPreRenderKeyFrame.
  auto* frames = static_cast<CPreRenderKeyFrame*>(renderer.pre_render());
  if (!PumpUntil([&] { return frames->fit_ready(); })) return 1;
  const double fit_ms = Ms(t0);

  const auto t1 = Clock::now();
  renderer.ZoomBy(1, 800, 500);  // the first zoom beyond fit asks for the zoom frames
  double a_ms = -1, b_ms = -1, f_ms = -1;
  // Each frame's time is taken at the first poll that finds it. Polling stops at the actual-size
  // frame, so a frame that comes later, or a timeout, leaves -1.
  PumpUntil([&] {
    if (a_ms < 0 && frames->has_zoom_frame(KeyFrame::kTwiceFit)) a_ms = Ms(t1);
    if (b_ms < 0 && frames->has_zoom_frame(KeyFrame::kFourTimesFit)) b_ms = Ms(t1);
    if (f_ms < 0 && frames->has_zoom_frame(KeyFrame::kActualSize)) f_ms = Ms(t1);
    return f_ms >= 0;
  });

  renderer.SetZoom(1.0f, 800, 500);
  // Paints go into an offscreen bitmap compatible with the screen.
  const basic_lib::ScopedBitmap target(CreateCompatibleBitmap(basic_lib::ScopedWindowDc(nullptr).get(), 1600, 1000));
  const basic_lib::BitmapDc window(nullptr, target.get());
  std::vector<double> steps;
  for (int i = 0; i < 120; ++i) {
    const auto t = Clock::now();
    // x flips every 20 steps and y every 30, so over 120 steps the view swings back and forth with
    // no net drift.
    renderer.Pan(i % 40 < 20 ? -12 : 12, i % 60 < 30 ? -7 : 7);
    renderer.Paint(window.dc(), 1600, 1000, false);
    // Makes the batched GDI work finish inside the timed step.
    GdiFlush();
    steps.push_back(Ms(t));
  }
  std::sort(steps.begin(), steps.end());
  // With 120 steps, the median is steps[60] and p95 is steps[114].
  printf("fit %.1f\nzoom2x %.1f\nzoom4x %.1f\nactual %.1f\npan_median %.2f\npan_p95 %.2f\n", fit_ms, a_ms, b_ms, f_ms,
         steps[steps.size() / 2], steps[steps.size() * 95 / 100]);
  picture.Reset();
  image::ReleaseImagingFactory();
  CoUninitialize();
  return 0;
}
