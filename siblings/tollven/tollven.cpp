// graph\Tollven.dll: the format converter beside the viewer. "ConvertImg" reads any picture the viewer
// reads, through the same decoders, turns it upright by the orientation it is given, and writes it in the
// container the target's extension names, through the same writer: a temporary file that replaces the
// target only once the whole picture is on the disk.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "basic_lib/com_init.h"
#include "image/exif_info.h"
#include "image/exif_parser.h"
#include "image/format_table.h"
#include "image/image_loader.h"
#include "image/save_image.h"
#include "image/wic_factory.h"

namespace {

// This library's own imaging factory: the program's lives in the program's copy of the decoders.
class ScopedImagingFactory {
 public:
  ScopedImagingFactory() { image::CreateImagingFactory(); }
  ScopedImagingFactory(const ScopedImagingFactory&) = delete;
  ScopedImagingFactory& operator=(const ScopedImagingFactory&) = delete;
  ~ScopedImagingFactory() { image::ReleaseImagingFactory(); }
};

bool Convert(const wchar_t* source, const wchar_t* target, std::int32_t jpeg_quality, std::int32_t orientation) {
  const image::ImageFileType type = image::ClassifyImagePath(target);
  if (!image::IsWritableType(type)) return false;
  const std::shared_ptr<image::CWICImageLoader> loader = image::OpenImageFile(source);
  if (!loader) return false;
  // The caller's orientation stands for the picture's own when it gives one.
  if (orientation >= 1 && orientation <= 8) loader->info.orientation = orientation;
  const auto [width, height] = image::GetOrientedSize(loader.get());
  image::BgraBuffer pixels;
  if (width <= 0 || height <= 0 || !image::DecodeToPixels(*loader, width, height, false, pixels)) return false;
  // A JPEG's shooting information travels along, upright now; the colour profile stays with the pixels it
  // describes.
  const std::vector<std::uint8_t> head = image::ReadFileHead(source);
  image::SaveMetadata metadata;
  if (const auto exif = image::FindJpegExif(head)) metadata.exif = *exif;
  metadata.orientation = 1;
  metadata.icc_profile = loader->colour_context;
  return image::SaveImage(pixels, target, type, std::clamp<std::int32_t>(jpeg_quality, 1, 100), metadata);
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI ConvertImg(const wchar_t* source, const wchar_t* target,
                                                        std::int32_t jpeg_quality, std::int32_t orientation) {
  if (!source || !target || !*source || !*target) return 0;
  basic_lib::FCAutoInitializeCOM com;
  const ScopedImagingFactory factory;
  try {
    return Convert(source, target, jpeg_quality, orientation) ? 1 : 0;
  } catch (...) {
    return 0;  // a picture too large to hold, say: the target stays as it was
  }
}
