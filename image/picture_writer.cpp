#include "image/picture_writer.h"

#include <windows.h>
#include <versionhelpers.h>

#include <vector>

#include "image/colour_transform.h"
#include "image/exif_info.h"
#include "image/exif_parser.h"
#include "image/format_table.h"
#include "image/save_image.h"

namespace image {
namespace {

// The loader's pixels at full size: upright (or as stored when told so), colour-managed when asked.
bool FullSizePixels(const CWICImageLoader& loader, bool as_stored, bool colour_manage, BgraBuffer& out) {
  // A second view of the same source with the orientation left out, so nothing is cached in the loader.
  CWICImageLoader view;
  view.source = loader.source;
  view.colour_context = loader.colour_context;
  view.info.orientation = as_stored ? 0 : loader.info.orientation;
  const auto [w, h] = GetOrientedSize(&view);
  return w > 0 && h > 0 && DecodeToPixels(view, w, h, colour_manage, out);
}

// A resized copy no larger than a JPEG can hold, nor than memory comfortably holds (1 GiB of pixels).
constexpr int kMaxSide = 65500;
constexpr long long kMaxPixels = 1LL << 28;

// JPEG, PNG and TIFF carry the profile that describes their pixels; BMP and GIF cannot, so theirs are
// converted to sRGB.
bool CarriesProfile(ImageFileType type) { return type == IMG_JPG || type == IMG_PNG || type == IMG_TIF; }

}  // namespace

bool EncodePicture(const CWICImageLoader& loader, const std::wstring& source_path, ImageFileType type,
                   int jpeg_quality, std::vector<std::uint8_t>& out) {
  if (!IsWritableType(type) || !loader.source) return false;
  BgraBuffer pixels;
  SaveMetadata metadata;
  std::vector<std::uint8_t> head;
  if (type == IMG_JPG) {
    if (ClassifyImagePath(source_path) == IMG_JPG) {
      head = ReadFileHead(source_path);
      if (const auto exif = FindJpegExif(head)) metadata.exif = *exif;
    }
    metadata.icc_profile = loader.colour_context;
    // Before Windows 8 the platform's own viewers ignore the tag: the pixels are turned instead.
    const bool in_tag = IsWindows8OrGreater();
    const int orientation = loader.info.orientation;
    metadata.orientation = static_cast<std::uint16_t>(in_tag ? (orientation >= 1 && orientation <= 8 ? orientation : 0)
                                                             : (metadata.exif.empty() ? 0 : 1));
    if (!FullSizePixels(loader, in_tag, false, pixels)) return false;
  } else if (CarriesProfile(type)) {
    metadata.icc_profile = loader.colour_context;
    if (!FullSizePixels(loader, false, false, pixels)) return false;
  } else if (!FullSizePixels(loader, false, true, pixels)) {
    return false;
  }
  return EncodeImage(pixels, type, jpeg_quality, metadata, out);
}

bool SavePicture(const CWICImageLoader& loader, const std::wstring& source_path, const std::wstring& target,
                 int jpeg_quality) {
  std::vector<std::uint8_t> bytes;
  return EncodePicture(loader, source_path, ClassifyImagePath(target), jpeg_quality, bytes) &&
         WriteFileReplacing(target, bytes);
}

bool EncodeResized(const CWICImageLoader& loader, ImageFileType type, int width, int height, int jpeg_quality,
                   std::vector<std::uint8_t>& out) {
  if (!IsWritableType(type) || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      static_cast<long long>(width) * height > kMaxPixels)
    return false;
  BgraBuffer pixels;
  if (!ReadSourcePixels(GetScaledSource(loader, width, height).Get(), pixels)) return false;
  SaveMetadata metadata;
  if (CarriesProfile(type))
    metadata.icc_profile = loader.colour_context;
  else if (!loader.colour_context.empty())
    (void)TransformColours(loader.colour_context, ColourDirection::kToSrgb, pixels);
  return EncodeImage(pixels, type, jpeg_quality, metadata, out);
}

bool ResizeAndSave(const CWICImageLoader& loader, const std::wstring& target, int width, int height,
                   int jpeg_quality) {
  std::vector<std::uint8_t> bytes;
  return EncodeResized(loader, ClassifyImagePath(target), width, height, jpeg_quality, bytes) &&
         WriteFileReplacing(target, bytes);
}

bool ResizeFileInPlace(const std::wstring& path, int orientation, int width, int height, int jpeg_quality) {
  std::vector<std::uint8_t> bytes;
  {
    const std::shared_ptr<CWICImageLoader> own = OpenImageFile(path);
    if (!own) return false;
    own->info.orientation = orientation;
    if (!EncodeResized(*own, ClassifyImagePath(path), width, height, jpeg_quality, bytes)) return false;
  }  // the file is let go before it is replaced
  return WriteFileReplacing(path, bytes);
}

}  // namespace image
