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

void Put(std::vector<std::uint8_t>& to, std::uint32_t v, size_t size, bool big) {
  for (size_t i = 0; i < size; ++i) to.push_back(static_cast<std::uint8_t>(v >> (8 * (big ? size - 1 - i : i))));
}

void PutOrientationEntry(std::vector<std::uint8_t>& to, std::uint16_t value, bool big) {
  Put(to, kOrientationTag, 2, big);
  Put(to, kShort, 2, big);
  Put(to, 1, 4, big);      // one value
  Put(to, value, 2, big);  // held in the entry, padded to four bytes
  Put(to, 0, 2, big);
}

std::vector<std::uint8_t> MinimalExif(std::uint16_t value) {
  std::vector<std::uint8_t> out = {'I', 'I'};
  Put(out, 42, 2, false);
  Put(out, 8, 4, false);  // IFD0 right after the header
  Put(out, 1, 2, false);
  PutOrientationEntry(out, value, false);
  Put(out, 0, 4, false);  // no next IFD
  return out;
}

// Appends a copy of IFD0 with the orientation entry added and points the header at it. The old entries
// are copied as they are: their value offsets count from the start of the structure, which does not move.
// False when IFD0 cannot be read whole.
bool AddOrientationEntry(std::vector<std::uint8_t>& tiff, std::uint16_t value) {
  if (tiff.size() < 8) return false;
  const std::span<const std::uint8_t> in(tiff);
  const bool big = tiff[0] == 'M' && tiff[1] == 'M';
  if ((!big && !(tiff[0] == 'I' && tiff[1] == 'I')) || Read(in.subspan(2), 2, big) != 42) return false;
  const size_t ifd = Read(in.subspan(4), 4, big);
  if (ifd > tiff.size() - 2) return false;
  const size_t count = Read(in.subspan(ifd), 2, big);
  const size_t end = ifd + 2 + 12 * count + 4;  // the entries and the next-IFD offset
  if (end > tiff.size() || count >= 0xFFFF) return false;

  std::vector<std::uint8_t> directory;
  Put(directory, static_cast<std::uint32_t>(count + 1), 2, big);
  bool added = false;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    // Entries stay in ascending tag order.
    if (!added && Read(in.subspan(entry), 2, big) > kOrientationTag) {
      PutOrientationEntry(directory, value, big);
      added = true;
    }
    directory.insert(directory.end(), in.begin() + static_cast<std::ptrdiff_t>(entry),
                     in.begin() + static_cast<std::ptrdiff_t>(entry + 12));
  }
  if (!added) PutOrientationEntry(directory, value, big);
  directory.insert(directory.end(), in.begin() + static_cast<std::ptrdiff_t>(end - 4),
                   in.begin() + static_cast<std::ptrdiff_t>(end));

  if (tiff.size() % 2) tiff.push_back(0);  // directories start on a word boundary
  std::vector<std::uint8_t> at;
  Put(at, static_cast<std::uint32_t>(tiff.size()), 4, big);
  std::copy(at.begin(), at.end(), tiff.begin() + 4);
  tiff.insert(tiff.end(), directory.begin(), directory.end());
  return true;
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
  if (AddOrientationEntry(out, value)) return out;
  return MinimalExif(value);
}

}  // namespace image
