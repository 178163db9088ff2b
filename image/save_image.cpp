/*
 * Makes a picture file's bytes in memory, then writes them through a temporary file that replaces
 * the target. JPEGs are flattened onto white when any pixel is not opaque, encoded, and then given
 * an EXIF segment and ICC segments. Other types go to the platform encoder with only the profile.
 * The orientation rewrite reads a whole JPEG, changes the tag in memory and writes it back by the
 * same replacing path.
 */
#include "image/save_image.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/exif_orientation.h"
#include "image/jpeg_encoder.h"
#include "image/jpeg_segment_writer.h"
#include "image/temp_file_target.h"
#include "image/wic_encoder.h"

namespace image {
namespace {

// Larger JPEG files are not rewritten for a tag; no camera picture comes near it.
constexpr size_t kMaxRewrittenJpeg = size_t{1} << 30;

// The whole file, when it is no larger than the bound.
bool ReadWholeFile(const std::wstring& path, std::vector<std::uint8_t>& out) {
  // Shared for reading only, so another process holding the file open for writing makes this open
  // fail.
  basic_lib::ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                               FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER size{};
  // The bound also keeps the DWORD cast below in range.
  if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > static_cast<LONGLONG>(kMaxRewrittenJpeg))
    return false;
  out.resize(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  // A short read counts as failure.
  return ReadFile(file.get(), out.data(), static_cast<DWORD>(out.size()), &read, nullptr) && read == out.size();
}

bool EncodeJpegWithMetadata(const BgraBuffer& pixels, int quality, const SaveMetadata& metadata,
                            std::vector<std::uint8_t>& out) {
  std::vector<std::uint8_t> plain;
  // JPEG keeps no transparency: what shows through is white, as on a page, not whatever colour the
  // transparent pixels happen to carry.
  const bool opaque =
      std::all_of(pixels.pixels.begin(), pixels.pixels.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
  BgraBuffer flattened;
  if (!opaque) {
    flattened = pixels;
    FlattenOnWhite(flattened);
  }
  if (!EncodeJpeg(opaque ? pixels : flattened, quality, plain)) return false;
  // Without a block, upright needs none: a missing tag means upright.
  const bool orient = metadata.orientation > 1 || (metadata.orientation == 1 && !metadata.exif.empty());
  const std::vector<std::uint8_t> exif = orient ? ExifWithOrientation(metadata.exif, metadata.orientation)
                                                : std::vector<std::uint8_t>(metadata.exif.begin(), metadata.exif.end());
  std::vector<std::uint8_t> segments = BuildExifSegment(exif);
  const std::vector<std::uint8_t> icc = BuildIccSegments(metadata.icc_profile);
  segments.insert(segments.end(), icc.begin(), icc.end());
  // An empty result from the segment insertion is taken as failure.
  out = InsertJpegSegments(plain, segments);
  return !out.empty();
}

}  // namespace

void FlattenOnWhite(BgraBuffer& pixels) {
  for (std::uint32_t& p : pixels.pixels) {
    const std::uint32_t a = p >> 24;
    std::uint32_t blended = 0xFF000000u;
    // Each channel is rounded to the nearest value by adding 127. For a=128 and channel 0,
    // (0+255*127+127)/255 = 127. For a=0, any channel gives (0+65025+127)/255 = 255, so a fully
    // transparent pixel becomes white.
    for (int shift : {0, 8, 16}) blended |= ((((p >> shift) & 0xFF) * a + 255 * (255 - a) + 127) / 255) << shift;
    p = blended;
  }
}

bool EncodeImage(const BgraBuffer& pixels, ImageFileType type, int jpeg_quality, const SaveMetadata& metadata,
                 std::vector<std::uint8_t>& out) {
  // EXIF and orientation reach only JPEGs.
  return type == IMG_JPG ? EncodeJpegWithMetadata(pixels, jpeg_quality, metadata, out)
                         : EncodeWithWic(pixels, type, metadata.icc_profile, out);
}

bool WriteFileReplacing(const std::wstring& path, std::span<const std::uint8_t> bytes) {
  CTempFileTarget target(path);
  // If Write fails, Commit is skipped and the destructor removes the temporary file.
  return target.Write(bytes) && target.Commit();
}

bool SaveImage(const BgraBuffer& pixels, const std::wstring& path, ImageFileType type, int jpeg_quality,
               const SaveMetadata& metadata) {
  std::vector<std::uint8_t> bytes;
  // The file is encoded completely before any file is touched, so a failed encode creates nothing
  // on disk.
  return EncodeImage(pixels, type, jpeg_quality, metadata, bytes) && WriteFileReplacing(path, bytes);
}

bool WriteOrientationInPlace(const std::wstring& path, std::uint16_t orientation) {
  std::vector<std::uint8_t> jpeg;
  if (!ReadWholeFile(path, jpeg) || !SetJpegOrientation(jpeg, orientation)) return false;
  return WriteFileReplacing(path, jpeg);
}

}  // namespace image
