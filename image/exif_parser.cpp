/*
 * Parses an EXIF TIFF structure into the three tag maps of ExifBlock. Reader does the byte-order
 * reads, ReadIfd walks one directory's entries, and ReadValue decodes an entry into an ExifValue.
 * ParseExif follows the sub-IFD pointers from IFD0, and FindExifThumbnail follows IFD0's next link
 * instead. The remaining functions format values as text for display.
 */
#include "image/exif_parser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "image/jpeg_markers.h"

namespace image {
namespace {

constexpr std::uint16_t kExifPointer = 34665;
constexpr std::uint16_t kGpsPointer = 34853;
// No real IFD comes near these; they bound the work a hostile block can ask for.
constexpr std::uint16_t kMaxEntries = 1024;
constexpr std::uint32_t kMaxVectorItems = 256;

// U16, U32 and At do not check bounds; each caller must first confirm the bytes with Has.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> data, bool big_endian) : data_(data), big_(big_endian) {}
  [[nodiscard]] bool Has(std::uint64_t offset, std::uint64_t size) const {
    // Written as a subtraction so that offset plus size cannot overflow. The offset is checked
    // first so the subtraction cannot wrap.
    return offset <= data_.size() && size <= data_.size() - offset;
  }
  [[nodiscard]] std::uint16_t U16(std::uint64_t at) const {
    const std::uint8_t* p = data_.data() + at;
    return big_ ? static_cast<std::uint16_t>(p[0] << 8 | p[1]) : static_cast<std::uint16_t>(p[1] << 8 | p[0]);
  }
  [[nodiscard]] std::uint32_t U32(std::uint64_t at) const {
    const std::uint8_t* p = data_.data() + at;
    return big_ ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0]);
  }
  [[nodiscard]] const std::uint8_t* At(std::uint64_t at) const { return data_.data() + at; }

 private:
  std::span<const std::uint8_t> data_;
  bool big_;
};

// Returns 0 for unknown types, which makes ReadValue drop the entry.
std::uint32_t TypeSize(std::uint16_t type) {
  switch (type) {
    case 1: case 2: case 6: case 7: return 1;   // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                   // SHORT, SSHORT
    case 4: case 9: case 11: return 4;          // LONG, SLONG, FLOAT
    case 5: case 10: case 12: return 8;         // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
  }
}

// One entry's value, or nothing when its data lies outside the block.
std::optional<ExifValue> ReadValue(const Reader& r, std::uint64_t entry) {
  // ReadIfd has already confirmed the entry's 12 bytes.
  const std::uint16_t type = r.U16(entry + 2);
  const std::uint32_t count = r.U32(entry + 4);
  const std::uint32_t size = TypeSize(type);
  if (size == 0 || count == 0) return std::nullopt;
  // The product is 64-bit, so even a count near 2^32 times 8 fits.
  const std::uint64_t bytes = std::uint64_t{size} * count;
  // Up to four bytes sit inside the entry; anything larger is stored at an offset from the start
  // of the structure. A SHORT with count 2 is inline; one RATIONAL is not.
  const std::uint64_t at = bytes <= 4 ? entry + 8 : r.U32(entry + 8);
  ExifValue v;
  if (type == 2) {
    if (!r.Has(at, bytes)) return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(r.At(at));
    size_t n = 0;
    while (n < bytes && p[n] != '\0') ++n;
    v.kind = ExifValue::Kind::kAnsi;
    v.ansi.assign(p, n);
    return v;
  }
  // Only the first 256 items are checked and read, so a large count needs only that much data
  // present.
  const std::uint32_t items = std::min(count, kMaxVectorItems);
  if (!r.Has(at, std::uint64_t{size} * items)) return std::nullopt;
  switch (type) {
    case 1: case 6: v.low16 = *r.At(at); break;
    case 3: case 8: v.low16 = r.U16(at); break;
    // For rationals low16 takes the low bits of the first numerator. UNDEFINED, FLOAT and DOUBLE
    // leave it 0.
    case 4: case 9: case 5: case 10: v.low16 = static_cast<std::uint16_t>(r.U32(at)); break;
    default: break;
  }
  if (type == 3) {
    v.kind = count == 1 ? ExifValue::Kind::kUInt16 : ExifValue::Kind::kUInt16Vector;
    v.number = v.low16;
  } else if ((type == 4 || type == 1) && count == 1) {
    // A single BYTE or LONG: numbers that the standard keeps in SHORTs are written this way by some tools.
    v.kind = ExifValue::Kind::kUInt32;
    // A single BYTE takes its value from low16.
    v.number = type == 4 ? r.U32(at) : v.low16;
  } else if (type == 5) {
    // Each rational is a numerator and denominator pair, read at 8-byte steps from the start.
    for (std::uint32_t i = 0; i < items; ++i) v.rationals.emplace_back(r.U32(at + 8ull * i), r.U32(at + 8ull * i + 4));
    v.kind = count == 1 ? ExifValue::Kind::kURational : ExifValue::Kind::kURationalVector;
  }
  // Types not matched above come back with only low16 set.
  return v;
}

// Reads one IFD's entries into out; the offsets of the sub-IFDs it points to come back through the pointers.
void ReadIfd(const Reader& r, std::uint32_t offset, std::map<std::uint16_t, ExifValue>& out, std::uint32_t* exif,
             std::uint32_t* gps) {
  if (!r.Has(offset, 2)) return;
  // Offsets count from the start of the structure; the entry count is capped at 1024.
  const std::uint16_t n = std::min(r.U16(offset), kMaxEntries);
  for (std::uint16_t i = 0; i < n; ++i) {
    const std::uint64_t entry = offset + 2ull + 12ull * i;
    // Stops at the first entry that runs past the end, keeping the entries read before it.
    if (!r.Has(entry, 12)) return;
    const std::uint16_t tag = r.U16(entry);
    const std::uint16_t type = r.U16(entry + 2);
    // Only a pointer of type 4 or 13 with count 1 is followed; any other form is read as an
    // ordinary value.
    if ((tag == kExifPointer || tag == kGpsPointer) && (type == 4 || type == 13) && r.U32(entry + 4) == 1) {
      // A null argument ignores that pointer, and a later pointer entry overwrites an earlier one.
      if (tag == kExifPointer && exif) *exif = r.U32(entry + 8);
      if (tag == kGpsPointer && gps) *gps = r.U32(entry + 8);
      continue;
    }
    if (out.count(tag)) continue;  // the first of duplicate tags counts
    // An unreadable value is not stored, so a later entry with the same tag can still fill the
    // slot.
    if (auto v = ReadValue(r, entry)) out.emplace(tag, std::move(*v));
  }
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof(text), format, value);
  return text;
}

}  // namespace

const ExifValue* ExifBlock::Find(ExifIfd ifd, std::uint16_t tag) const {
  // Any ifd other than kIfd0 or kExif reads the gps map.
  const auto& map = ifd == ExifIfd::kIfd0 ? ifd0 : ifd == ExifIfd::kExif ? exif : gps;
  auto it = map.find(tag);
  // The pointer stays valid only while the block is alive and unchanged.
  return it == map.end() ? nullptr : &it->second;
}

std::optional<std::span<const std::uint8_t>> FindJpegExif(std::span<const std::uint8_t> jpeg) {
  static constexpr std::uint8_t kExifId[] = {'E', 'x', 'i', 'f', 0, 0};
  // The first APP1 segment whose body begins "Exif\0\0" wins. The returned span starts at the TIFF
  // header and points into jpeg.
  for (const JpegSegment& s : JpegHeaderSegments(jpeg))
    if (s.marker == 0xE1 && s.body.size() >= 6 && std::equal(kExifId, kExifId + 6, s.body.begin())) return s.body.subspan(6);
  return std::nullopt;
}

bool ParseExif(std::span<const std::uint8_t> tiff, ExifBlock& out) {
  // Resets out first, so every early return leaves an empty block.
  out = {};
  if (tiff.size() < 8) return false;
  bool big;
  if (tiff[0] == 'I' && tiff[1] == 'I') big = false;
  else if (tiff[0] == 'M' && tiff[1] == 'M') big = true;
  else return false;
  const Reader r(tiff, big);
  if (r.U16(2) != 42) return false;
  std::uint32_t exif = 0, gps = 0;
  const std::uint32_t ifd0 = r.U32(4);
  ReadIfd(r, ifd0, out.ifd0, &exif, &gps);
  // Each sub-IFD once, and never the IFD that points to it: a pointer back is a loop.
  std::set<std::uint32_t> seen{ifd0};
  std::uint32_t nested_gps = 0;
  // The Exif IFD is asked for a GPS pointer only when IFD0 had none, so IFD0's pointer wins.
  if (exif && seen.insert(exif).second) ReadIfd(r, exif, out.exif, nullptr, gps ? nullptr : &nested_gps);
  if (!gps) gps = nested_gps;
  // The seen set skips an offset already read, such as a GPS pointer equal to the Exif offset.
  if (gps && seen.insert(gps).second) ReadIfd(r, gps, out.gps, nullptr, nullptr);
  // Returns true even when IFD0 is unreadable; the maps are then empty.
  return true;
}

std::optional<std::span<const std::uint8_t>> FindExifThumbnail(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return std::nullopt;
  bool big;
  if (tiff[0] == 'I' && tiff[1] == 'I') big = false;
  else if (tiff[0] == 'M' && tiff[1] == 'M') big = true;
  else return std::nullopt;
  const Reader r(tiff, big);
  if (r.U16(2) != 42) return std::nullopt;
  const std::uint32_t ifd0 = r.U32(4);
  if (!r.Has(ifd0, 2)) return std::nullopt;
  // The next link follows the entries: with IFD0 at 8 and 10 entries it sits at 130.
  const std::uint64_t next_at = ifd0 + 2ull + 12ull * r.U16(ifd0);
  if (!r.Has(next_at, 4)) return std::nullopt;
  const std::uint32_t ifd1 = r.U32(next_at);
  // 0 means there is no second IFD, and a link back to IFD0 is refused.
  if (ifd1 == 0 || ifd1 == ifd0 || !r.Has(ifd1, 2)) return std::nullopt;
  std::map<std::uint16_t, ExifValue> entries;
  ReadIfd(r, ifd1, entries, nullptr, nullptr);
  const auto number = [&](std::uint16_t tag) -> std::uint32_t {
    auto it = entries.find(tag);
    if (it == entries.end()) return 0;
    // A missing tag gives 0, which the length test below rejects. Values that are not kUInt32 use
    // low16.
    return it->second.kind == ExifValue::Kind::kUInt32 ? it->second.number : it->second.low16;
  };
  const std::uint32_t offset = number(0x0201), length = number(0x0202);
  if (length < 4 || !r.Has(offset, length)) return std::nullopt;
  const auto thumbnail = tiff.subspan(offset, length);
  // Needs the JPEG start marker FF D8; length 4 or more guarantees both bytes exist.
  if (thumbnail[0] != 0xFF || thumbnail[1] != 0xD8) return std::nullopt;
  return thumbnail;
}

std::optional<std::string> ExifAnsiText(const ExifValue& v) {
  if (v.kind != ExifValue::Kind::kAnsi) return std::nullopt;
  return v.ansi;
}

std::optional<std::string> ExifInteger(const ExifValue& v) {
  // Whatever unsigned type it is stored in.
  if (v.kind != ExifValue::Kind::kUInt16 && v.kind != ExifValue::Kind::kUInt32) return std::nullopt;
  // The number in decimal: 400 gives "400".
  return std::to_string(v.number);
}

std::string ExifRationalOneDecimal(const ExifValue& v) {
  if (v.kind != ExifValue::Kind::kURational || v.rationals.empty() || v.rationals[0].second == 0) return "0.0";
  // Float division: 28 over 10 gives "2.8", and 1 over 3 gives "0.3".
  const float q = static_cast<float>(v.rationals[0].first) / static_cast<float>(v.rationals[0].second);
  return Format("%.1f", q);
}

std::optional<std::string> ExifExposure(const ExifValue& v) {
  if (v.kind != ExifValue::Kind::kURational || v.rationals.empty()) return std::nullopt;
  char text[32];
  // The fraction is not reduced: 10 over 2500 gives "10/2500".
  std::snprintf(text, sizeof(text), "%d/%d", static_cast<int>(v.rationals[0].first),
                static_cast<int>(v.rationals[0].second));
  return std::string(text);
}

std::optional<std::string> ExifGpsCoordinate(const ExifValue* value, const ExifValue* reference, char negative) {
  if (!value) return std::nullopt;
  float degrees = 0;
  const auto& r = value->rationals;
  // Needs three rationals with non-zero denominators. Otherwise degrees stays 0 and "0.000000" is
  // still returned.
  if (value->kind == ExifValue::Kind::kURationalVector && r.size() > 2 && r[0].second && r[1].second && r[2].second) {
    const float d = static_cast<float>(r[0].first) / static_cast<float>(r[0].second);
    const float m = static_cast<float>(r[1].first) / static_cast<float>(r[1].second);
    const float s = static_cast<float>(r[2].first) / static_cast<float>(r[2].second);
    // 48/1, 30/1, 0/1 gives 48 + 0.5 = 48.5.
    degrees = m / 60.0f + d + s / 3600.0f;
  }
  // Negates only for a one-character reference matching negative in either case, so "s" negates a
  // latitude.
  if (reference && reference->kind == ExifValue::Kind::kAnsi && reference->ansi.size() == 1 &&
      std::toupper(static_cast<unsigned char>(reference->ansi[0])) == negative)
    degrees = -degrees;
  // Six decimals: -48.5 gives "-48.500000".
  return Format("%f", degrees);
}

}  // namespace image
