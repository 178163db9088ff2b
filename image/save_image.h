#pragma once
// Writing a picture to a file in the container its type names, always through a temporary file that
// replaces the target only when the whole picture is on the disk; and the lossless change of a JPEG's
// orientation tag.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "image/bgra_buffer.h"
#include "image/format_table.h"

namespace image {

// What travels from the source picture into the new file.
struct SaveMetadata {
  std::span<const std::uint8_t> exif;         // the source's TIFF structure (APP1 "Exif" body after its id)
  std::uint16_t orientation = 0;              // written into the JPEG's EXIF block; 0 leaves it as it is
  std::span<const std::uint8_t> icc_profile;  // the source's embedded colour profile
};

// Composes the pixels over white and makes them opaque: paper, and a JPEG, have no transparency.
void FlattenOnWhite(BgraBuffer& pixels);

// JPEG with libjpeg-turbo at jpeg_quality (EXIF and profile copied), PNG, BMP, GIF and TIFF through the
// platform's encoders (PNG and TIFF carry the profile). False for any other type or any failure, with the
// file at path untouched.
[[nodiscard]] bool SaveImage(const BgraBuffer& pixels, const std::wstring& path, ImageFileType type, int jpeg_quality,
                             const SaveMetadata& metadata);
// The two steps of SaveImage: the file's bytes made in memory, then written through a temporary file
// that replaces the target once they are all on the disk.
[[nodiscard]] bool EncodeImage(const BgraBuffer& pixels, ImageFileType type, int jpeg_quality,
                               const SaveMetadata& metadata, std::vector<std::uint8_t>& out);
[[nodiscard]] bool WriteFileReplacing(const std::wstring& path, std::span<const std::uint8_t> bytes);

// Changes the value of the orientation tag in a JPEG's EXIF block and nothing else, by writing a changed
// copy that replaces the file. False (file untouched) when the file is not such a JPEG or has no
// orientation tag to change.
[[nodiscard]] bool WriteOrientationInPlace(const std::wstring& path, std::uint16_t orientation);

}  // namespace image
