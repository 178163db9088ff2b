#pragma once
// The writing side of the JPEG header: an EXIF block (APP1 "Exif") and a colour profile (APP2
// "ICC_PROFILE" chunks) put into a JPEG that an encoder made without them. Pure code.
#include <cstdint>
#include <span>
#include <vector>

namespace image {

// The APP1 segment (marker included) for a TIFF structure; empty when there is none or it is too long
// for one segment.
[[nodiscard]] std::vector<std::uint8_t> BuildExifSegment(std::span<const std::uint8_t> tiff);
// The APP2 segments for a profile, split into numbered chunks; empty when there is none or it needs more
// than 255 chunks.
[[nodiscard]] std::vector<std::uint8_t> BuildIccSegments(std::span<const std::uint8_t> profile);
// The JPEG with the given segments placed after its start marker and the APP0 segments that follow it
// (JFIF must stay first); empty when the bytes do not start like a JPEG.
[[nodiscard]] std::vector<std::uint8_t> InsertJpegSegments(std::span<const std::uint8_t> jpeg,
                                                           std::span<const std::uint8_t> segments);

}  // namespace image
