// Times the viewer's decoding of one JPEG inside one process: the fitted frame (open + DecodeToPixels at
// the fit size) and the full source (open + GetFullSource), each the median of several runs after a
// warm-up, and writes the fitted frame as a PPM for the quality comparison.
//   decode_bench.exe picture.jpg fit_width fit_height fitted.ppm
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ppm_writer.h"
#include "image/image_loader.h"
#include "image/wic_factory.h"

namespace {

template <typename F>
double MedianMs(int runs, F&& f) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!f()) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}


}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  const std::wstring path = argv[1];
  const int width = _wtoi(argv[2]), height = _wtoi(argv[3]);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  image::CreateImagingFactory();
  image::BgraBuffer fitted;
  const auto fit = [&] {
    auto loader = image::OpenImageFile(path);
    return loader && image::DecodeToPixels(*loader, width, height, true, fitted);
  };
  const auto full = [&] {
    auto loader = image::OpenImageFile(path);
    return loader && image::GetFullSource(*loader, false) != nullptr;
  };
  fit();
  full();
  const double fit_ms = MedianMs(9, fit);
  const double full_ms = MedianMs(7, full);
  if (fit_ms < 0 || full_ms < 0 || !bench::WritePpm(argv[4], fitted)) return 1;
  printf("fit %.1f\nfull %.1f\n", fit_ms, full_ms);
  image::ReleaseImagingFactory();
  CoUninitialize();
  return 0;
}
