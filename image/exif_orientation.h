#pragma once
// The orientation value (IFD0 tag 274) inside an EXIF TIFF structure, found and changed where it is
// stored, in the structure's byte order and the tag's own type, so that no other byte moves. Pure code:
// every offset is checked against the buffer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace image {

// Where the value's bytes sit inside the structure.
struct ExifOrientationField {
  size_t offset = 0;
  size_t size = 0;  // 2 for SHORT, 4 for LONG and SLONG
  bool big_endian = false;
};

[[nodiscard]] std::optional<ExifOrientationField> FindExifOrientation(std::span<const std::uint8_t> tiff);
// False (and nothing changed) when the structure has no orientation tag it can hold the value in.
[[nodiscard]] bool SetExifOrientation(std::span<std::uint8_t> tiff, std::uint16_t value);
// The same inside the first APP1 "Exif" block of a whole JPEG file.
[[nodiscard]] bool SetJpegOrientation(std::span<std::uint8_t> jpeg, std::uint16_t value);
// A copy of the structure that holds the value: changed where the tag is, else in a new IFD0 with the tag
// added, placed after the old one (whose entries and values stay where they were); a structure that holds
// only the orientation when the source is empty or unreadable.
[[nodiscard]] std::vector<std::uint8_t> ExifWithOrientation(std::span<const std::uint8_t> tiff, std::uint16_t value);

}  // namespace image
