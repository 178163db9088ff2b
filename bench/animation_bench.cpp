// Plays one animated GIF in a 1600 x 1000 view until every frame has been on screen once, then reports
// the process's peak working set and peak private bytes (GetProcessMemoryInfo) and how long it took.
//   animation_bench.exe animation.gif
#include <windows.h>
#include <objbase.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>

#include "image/current_picture.h"
#include "image/wic_factory.h"
#include "view_render/animation_render.h"
#include "view_render/gif_frames.h"
#include "view_render/system_cache.h"

using namespace view_render;
using Clock = std::chrono::steady_clock;

int wmain(int argc, wchar_t** argv) {
  // Without a file argument the exit code is 2.
  if (argc < 2) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  image::CreateImagingFactory();
  int frame_count = 0;
  if (auto composer = CGifComposer::Open(argv[1], 0)) frame_count = composer->frame_count();
  // A still or unreadable picture gives 1: the wait below needs at least two frames to come round.
  if (frame_count < 2) return 1;
  // A message-only window never shows on screen, yet it can take the messages sent to it.
  HWND view = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  HBRUSH canvas = CreateSolidBrush(RGB(0x27, 0x27, 0x27));
  image::CCurrentPicture picture;
  CSystemCache cache(picture);
  // Timing starts before Open, so decoding counts toward the reported seconds.
  const auto t0 = Clock::now();
  picture.Open(argv[1]);
  // The oriented size gives a rotated picture its shown width and height.
  const auto [pw, ph] = image::GetOrientedSize(picture.GetLoader().get());
  CViewRenderer::Settings settings;
  settings.canvas = canvas;
  settings.make_pre_render = [view, &picture, &cache, canvas](CViewRenderer& r) {
    return std::make_unique<CPreRenderAnimation>(r, view, picture, cache, canvas);
  };
  int result = 0;
  {
    CViewRenderer renderer(view, pw, ph, false, 1600, 1000, settings);
    // The cast holds because make_pre_render above always builds a CPreRenderAnimation.
    auto* frames = static_cast<CPreRenderAnimation*>(renderer.pre_render());
    // After five minutes the result becomes 1 and the figures are still printed.
    const auto end = t0 + std::chrono::minutes(5);
    // One more than the count: the first frame comes round again.
    while (frames->frames_shown() <= static_cast<unsigned>(frame_count)) {
      if (Clock::now() > end) {
        result = 1;
        break;
      }
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      // Sleep(1) keeps the loop from spinning while the animation waits for its next frame.
      Sleep(1);
    }
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    // The peak pagefile usage is the process's peak private commit; dividing by 1 << 20 gives MB.
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    std::printf("frames %d\nshown %u\nseconds %.1f\npeak_working_set_mb %.1f\npeak_private_mb %.1f\n", frame_count,
                frames->frames_shown(), std::chrono::duration<double>(Clock::now() - t0).count(),
                static_cast<double>(counters.PeakWorkingSetSize) / (1 << 20),
                static_cast<double>(counters.PeakPagefileUsage) / (1 << 20));
  }
  // The renderer has already gone at the end of the block, before the picture, window, brush and
  // factory it used are released.
  picture.Reset();
  DestroyWindow(view);
  DeleteObject(canvas);
  image::ReleaseImagingFactory();
  CoUninitialize();
  return result;
}
