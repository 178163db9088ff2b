// Times the viewer's showing of one PNG too large for a full decode at a fit size inside one process: open
// and DecodeToPixels (colour-managed), the median of a few runs after a warm-up. The process's peak memory
// is measured from outside (bench/large_png.sh).
//   large_png_bench.exe picture.png fit_width fit_height
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "image/image_loader.h"
#include "image/pixel_budget.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  const std::wstring path = argv[1];
  const int width = _wtoi(argv[2]), height = _wtoi(argv[3]);
  image::BgraBuffer fitted;
  const auto fit = [&] {
    auto loader = image::OpenImageFile(path);
    return loader && image::ScalingOf(*loader) == image::DecodeScaling::kBox &&
           image::DecodeToPixels(*loader, width, height, true, fitted);
  };
  std::vector<double> times;
  for (int i = 0; i < 4; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!fit()) return 1;
    if (i > 0) times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  printf("fit %.1f\nbudget %llu\n", times[times.size() / 2],
         static_cast<unsigned long long>(image::CPixelBudget::Instance().bytes() >> 20));
  return 0;
}
