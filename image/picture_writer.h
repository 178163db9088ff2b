#pragma once
// Saving an opened picture to a file: which pixels and which metadata each container gets.
//   JPEG: the pixels as stored, with the orientation in the EXIF block (the picture turns in the tag
//         only, so a rotation costs no extra loss), the source's shooting information and its profile;
//   PNG and TIFF: the pixels upright, with the profile that describes them;
//   BMP and GIF: the pixels upright and converted to sRGB, as those containers carry no profile.
// Callable on any thread; the target is replaced only once the whole new file is on the disk.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/format_table.h"
#include "image/image_loader.h"

namespace image {

// source_path is the file the loader was opened from (its EXIF block is copied into a JPEG). False, with
// the target untouched, when the target's type cannot be written or anything fails.
[[nodiscard]] bool SavePicture(const CWICImageLoader& loader, const std::wstring& source_path,
                               const std::wstring& target, int jpeg_quality);
// The bytes SavePicture writes for a file of the type, made in memory.
[[nodiscard]] bool EncodePicture(const CWICImageLoader& loader, const std::wstring& source_path, ImageFileType type,
                                 int jpeg_quality, std::vector<std::uint8_t>& out);

// The picture resampled to width x height (upright sizes), with its profile; no other metadata travels.
[[nodiscard]] bool ResizeAndSave(const CWICImageLoader& loader, const std::wstring& target, int width, int height,
                                 int jpeg_quality);
// The same over the file itself: read by a loader of its own (turned by the orientation given), which
// lets the file go before it is replaced. For a file whose shown picture has let it go.
[[nodiscard]] bool ResizeFileInPlace(const std::wstring& path, int orientation, int width, int height,
                                     int jpeg_quality);

}  // namespace image
