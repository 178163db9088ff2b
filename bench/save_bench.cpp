// Times the viewer's JPEG writer on one picture inside one process: the pixels are decoded once (not
// timed), then saved at the quality given through SaveImage (encode with libjpeg-turbo, temporary file,
// flush, replace), the median of several runs after a warm-up. Also writes the same pixels as a PPM, so
// cjpeg can be timed on exactly them.
//   save_bench.exe picture.jpg quality target.jpg pixels.ppm
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ppm_writer.h"
#include "image/image_loader.h"
#include "image/save_image.h"
#include "image/wic_factory.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  image::CreateImagingFactory();
  const auto loader = image::OpenImageFile(argv[1]);
  const auto full = loader ? loader->FullPixels() : nullptr;
  if (!full || !bench::WritePpm(argv[4], *full)) return 1;
  const image::BgraBuffer& pixels = *full;
  const int quality = _wtoi(argv[2]);
  std::vector<double> times;
  for (int i = 0; i < 8; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!image::SaveImage(pixels, argv[3], image::IMG_JPG, quality, {})) return 1;
    if (i > 0) times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  printf("save %.1f\n", times[times.size() / 2]);
  return 0;
}
