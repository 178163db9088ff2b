#include "image/exif_orientation.h"

#include <algorithm>

#include "image/exif_parser.h"

namespace image {
namespace {

constexpr std::uint16_t kOrientationTag = 274;
constexpr std::uint16_t kShort = 3, kLong = 4, kSignedLong = 9;

std::uint32_t Read(std::span<const std::uint8_t> at, size_t size, bool big) {
  std::uint32_t v = 0;
  for (size_t i = 0; i < size; ++i) v |= std::uint32_t{at[big ? size - 1 - i : i]} << (8 * i);
  return v;
}

}  // namespace

std::optional<ExifOrientationField> FindExifOrientation(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return std::nullopt;
  const bool big = tiff[0] == 'M' && tiff[1] == 'M';
  if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return std::nullopt;
  if (Read(tiff.subspan(2), 2, big) != 42) return std::nullopt;
  const size_t ifd = Read(tiff.subspan(4), 4, big);
  if (ifd > tiff.size() - 2) return std::nullopt;
  const size_t count = Read(tiff.subspan(ifd), 2, big);
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    if (entry + 12 > tiff.size()) return std::nullopt;
    if (Read(tiff.subspan(entry), 2, big) != kOrientationTag) continue;
    const std::uint32_t type = Read(tiff.subspan(entry + 2), 2, big);
    if (Read(tiff.subspan(entry + 4), 4, big) == 0) return std::nullopt;
    // All three hold one value inside the entry itself, so it can change without moving anything.
    if (type == kShort) return ExifOrientationField{entry + 8, 2, big};
    if (type == kLong || type == kSignedLong) return ExifOrientationField{entry + 8, 4, big};
    return std::nullopt;
  }
  return std::nullopt;
}

bool SetExifOrientation(std::span<std::uint8_t> tiff, std::uint16_t value) {
  const auto field = FindExifOrientation(tiff);
  if (!field) return false;
  for (size_t i = 0; i < field->size; ++i) {
    const size_t byte = field->big_endian ? field->size - 1 - i : i;
    tiff[field->offset + byte] = static_cast<std::uint8_t>(i < 2 ? value >> (8 * i) : 0);
  }
  return true;
}

bool SetJpegOrientation(std::span<std::uint8_t> jpeg, std::uint16_t value) {
  const auto exif = FindJpegExif(jpeg);
  if (!exif) return false;
  const size_t start = static_cast<size_t>(exif->data() - jpeg.data());
  return SetExifOrientation(jpeg.subspan(start, exif->size()), value);
}

std::vector<std::uint8_t> ExifWithOrientation(std::span<const std::uint8_t> tiff, std::uint16_t value) {
  std::vector<std::uint8_t> out(tiff.begin(), tiff.end());
  if (SetExifOrientation(out, value)) return out;
  const std::vector<std::uint8_t> minimal = {'I',
                                             'I',
                                             42,
                                             0,
                                             8,
                                             0,
                                             0,
                                             0,  // header, IFD0 at 8
                                             1,
                                             0,  // one entry
                                             kOrientationTag & 0xFF,
                                             kOrientationTag >> 8,
                                             kShort,
                                             0,
                                             1,
                                             0,
                                             0,
                                             0,
                                             static_cast<std::uint8_t>(value),
                                             static_cast<std::uint8_t>(value >> 8),
                                             0,
                                             0,
                                             0,
                                             0,
                                             0,
                                             0};  // no next IFD
  if (out.size() < 8) return minimal;
  const bool big = out[0] == 'M' && out[1] == 'M';
  if ((!big && !(out[0] == 'I' && out[1] == 'I')) || Read(std::span(out).subspan(2), 2, big) != 42) return minimal;
  const size_t ifd = Read(std::span(out).subspan(4), 4, big);
  if (ifd > out.size() - 2) return minimal;
  const size_t count = Read(std::span(out).subspan(ifd), 2, big);
  const size_t end = ifd + 2 + 12 * count + 4;  // entries and the next-IFD offset
  if (end > out.size() || count >= 0xFFFF) return minimal;

  auto put = [big](std::vector<std::uint8_t>& to, std::uint32_t v, size_t size) {
    for (size_t i = 0; i < size; ++i) to.push_back(static_cast<std::uint8_t>(v >> (8 * (big ? size - 1 - i : i))));
  };
  std::vector<std::uint8_t> directory;
  put(directory, static_cast<std::uint32_t>(count + 1), 2);
  bool added = false;
  for (size_t i = 0; i <= count; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    // Entries stay in ascending tag order, the new one before the first larger tag.
    if (!added && (i == count || Read(std::span(out).subspan(entry), 2, big) > kOrientationTag)) {
      put(directory, kOrientationTag, 2);
      put(directory, kShort, 2);
      put(directory, 1, 4);
      put(directory, value, 2);
      put(directory, 0, 2);
      added = true;
    }
    if (i < count)
      directory.insert(directory.end(), out.begin() + static_cast<std::ptrdiff_t>(entry),
                       out.begin() + static_cast<std::ptrdiff_t>(entry + 12));
  }
  directory.insert(directory.end(), out.begin() + static_cast<std::ptrdiff_t>(end - 4),
                   out.begin() + static_cast<std::ptrdiff_t>(end));
  if (out.size() % 2) out.push_back(0);  // directories start on a word boundary
  const auto at = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  std::vector<std::uint8_t> offset;
  put(offset, at, 4);
  std::copy(offset.begin(), offset.end(), out.begin() + 4);
  return out;
}

}  // namespace image
