/*
 * Builds the APP1 segment for EXIF data and the APP2 segments for an ICC profile, and splices them
 * into an encoded JPEG. AppendSegment writes the marker, then a big-endian length that counts
 * itself, then a fixed head and the body. The builders return empty vectors for input that cannot
 * fit. InsertJpegSegments keeps any APP0 segments ahead of what it inserts.
 */
#include "image/jpeg_segment_writer.h"

#include <algorithm>

namespace image {
namespace {

constexpr size_t kMaxSegmentBody = 65535 - 2;  // the length field counts itself
constexpr std::uint8_t kExifId[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint8_t kIccId[] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
// The chunk leaves room for the 12-byte id plus one sequence byte and one count byte, so head and
// chunk fill at most one segment body: 65533 - 12 - 2 = 65519 bytes.
constexpr size_t kIccChunk = kMaxSegmentBody - sizeof(kIccId) - 2;  // id, sequence number, count

void AppendSegment(std::vector<std::uint8_t>& out, std::uint8_t marker, std::span<const std::uint8_t> head,
                   std::span<const std::uint8_t> body) {
  const size_t length = 2 + head.size() + body.size();
  out.insert(out.end(), {0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
  out.insert(out.end(), head.begin(), head.end());
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

std::vector<std::uint8_t> BuildExifSegment(std::span<const std::uint8_t> tiff) {
  std::vector<std::uint8_t> out;
  if (tiff.empty() || sizeof(kExifId) + tiff.size() > kMaxSegmentBody) return out;
  AppendSegment(out, 0xE1, kExifId, tiff);
  return out;
}

std::vector<std::uint8_t> BuildIccSegments(std::span<const std::uint8_t> profile) {
  std::vector<std::uint8_t> out;
  // Rounds up. A 65520-byte profile gives two chunks, of 65519 and 1 bytes. An empty profile gives
  // 0, and nothing is written; the count must fit its single byte.
  const size_t count = (profile.size() + kIccChunk - 1) / kIccChunk;
  if (count == 0 || count > 255) return out;
  for (size_t i = 0; i < count; ++i) {
    std::vector<std::uint8_t> head(std::begin(kIccId), std::end(kIccId));
    head.push_back(static_cast<std::uint8_t>(i + 1));
    head.push_back(static_cast<std::uint8_t>(count));
    const size_t from = i * kIccChunk;
    AppendSegment(out, 0xE2, head, profile.subspan(from, std::min(kIccChunk, profile.size() - from)));
  }
  return out;
}

std::vector<std::uint8_t> InsertJpegSegments(std::span<const std::uint8_t> jpeg,
                                             std::span<const std::uint8_t> segments) {
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {};
  size_t at = 2;
  // Stops at the first segment that is not APP0. A declared length running past the end gives an
  // empty result rather than an insertion inside a segment.
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] == 0xE0) {
    const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (length < 2 || at + 2 + length > jpeg.size()) return {};
    at += 2 + length;
  }
  std::vector<std::uint8_t> out;
  out.reserve(jpeg.size() + segments.size());
  out.insert(out.end(), jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
  out.insert(out.end(), segments.begin(), segments.end());
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
  return out;
}

}  // namespace image
