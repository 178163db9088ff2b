// Times the three one-click enhancements on one picture inside one process, as the view applies them to
// a display picture (32-bit premultiplied): the pixels are decoded once and each run starts from a fresh
// copy (neither timed); the median of several runs after a warm-up. Also writes the pixels as a PPM, so
// ImageMagick can be timed on exactly them.
//   enhance_bench.exe picture.jpg pixels.ppm
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/ppm_writer.h"
#include "image/enhancement.h"
#include "image/image_loader.h"
#include "image/wic_factory.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  image::CreateImagingFactory();
  const auto loader = image::OpenImageFile(argv[1]);
  image::FCObjImage pristine, work;
  const auto full = loader ? loader->FullPixels() : nullptr;
  if (!full || !bench::WritePpm(argv[2], *full)) return 1;
  const image::BgraBuffer& pixels = *full;
  if (!pristine.CreatePremultiplied(pixels) || !work.CreatePremultiplied(pixels)) return 1;
  const size_t bytes = static_cast<size_t>(pristine.Stride()) * pristine.Height();
  const struct {
    const char* name;
    image::EnhanceMode mode;
  } modes[] = {{"brighter", image::EnhanceMode::kBrighter},
               {"colourful", image::EnhanceMode::kColourful},
               {"sharper", image::EnhanceMode::kSharper}};
  for (const auto& m : modes) {
    image::SetEnhancementMode(static_cast<int>(m.mode));
    std::vector<double> times;
    for (int i = 0; i < 6; ++i) {
      std::memcpy(work.Pixels(), pristine.Pixels(), bytes);
      const auto t0 = std::chrono::steady_clock::now();
      image::ApplyEnhancement(work);
      if (i > 0) times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    printf("%s %.1f\n", m.name, times[times.size() / 2]);
  }
  return 0;
}
