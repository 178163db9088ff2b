/*
 * Builds a TIFF structure like the one an EXIF block holds, in big-endian ("MM") or little-endian
 * ("II") byte order. The typed helpers encode entries in the chosen order, and callers put them in
 * the public ifd0, exif and gps lists. Build lays out the 8-byte header, IFD0 at offset 8, the
 * EXIF and GPS directories after it, and last the values too long to sit in an entry. Build reads
 * the lists without changing them.
 */
#pragma once
// Test helper: builds EXIF TIFF structures in either byte order.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// A TIFF structure with IFD0 and optional EXIF and GPS IFDs, values placed after the directories.
class TiffBuilder {
 public:
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count;
    std::vector<std::uint8_t> data;  // in file byte order
  };
  explicit TiffBuilder(bool big) : big_(big) {}

  std::vector<std::uint8_t> U16(std::uint16_t v) const {
    return big_ ? std::vector<std::uint8_t>{static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}
                : std::vector<std::uint8_t>{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  }
  std::vector<std::uint8_t> U32(std::uint32_t v) const {
    std::vector<std::uint8_t> out(4);
    for (int i = 0; i < 4; ++i) out[big_ ? 3 - i : i] = static_cast<std::uint8_t>(v >> (8 * i));
    return out;
  }
  Entry Ascii(std::uint16_t tag, const std::string& text) const {
    std::vector<std::uint8_t> d(text.begin(), text.end());
    d.push_back(0);
    // The count includes the terminating zero, so "Maker" takes 6 bytes, too many for the entry,
    // and goes to the value area.
    return {tag, 2, static_cast<std::uint32_t>(d.size()), d};
  }
  Entry Short(std::uint16_t tag, std::uint16_t v) const { return {tag, 3, 1, U16(v)}; }
  Entry Long(std::uint16_t tag, std::uint32_t v) const { return {tag, 4, 1, U32(v)}; }
  Entry Rationals(std::uint16_t tag, std::vector<std::pair<std::uint32_t, std::uint32_t>> values) const {
    // Each rational is a numerator then a denominator, 8 bytes, so rationals always go to the
    // value area.
    Entry e{tag, 5, static_cast<std::uint32_t>(values.size()), {}};
    for (auto [n, d] : values) {
      for (auto b : U32(n)) e.data.push_back(b);
      for (auto b : U32(d)) e.data.push_back(b);
    }
    return e;
  }

  std::vector<Entry> ifd0, exif, gps;

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> out = big_ ? std::vector<std::uint8_t>{'M', 'M'} : std::vector<std::uint8_t>{'I', 'I'};
    Append(out, U16(42));
    Append(out, U32(8));
    auto zero = ifd0;
    // The pointer tags go at the end of IFD0's copy with a placeholder offset, patched below once
    // the directory sizes are known.
    if (!exif.empty()) zero.push_back(Long(34665, 0));
    if (!gps.empty()) zero.push_back(Long(34853, 0));
    const size_t zero_at = 8;
    const size_t exif_at = zero_at + Size(zero);
    const size_t gps_at = exif_at + (exif.empty() ? 0 : Size(exif));
    for (Entry& e : zero) {
      if (e.tag == 34665) e.data = U32(static_cast<std::uint32_t>(exif_at));
      if (e.tag == 34853) e.data = U32(static_cast<std::uint32_t>(gps_at));
    }
    std::vector<std::uint8_t> values;
    // Example: an IFD0 of two entries takes 2+24+4 = 30 bytes, so with no EXIF or GPS the values
    // start at 38; a 6-byte string gets offset 38 and the result is 44 bytes.
    size_t values_at = gps_at + (gps.empty() ? 0 : Size(gps));
    for (const std::vector<Entry>* dir : {static_cast<const std::vector<Entry>*>(&zero), &exif, &gps}) {
      if (dir->empty()) continue;
      Append(out, U16(static_cast<std::uint16_t>(dir->size())));
      for (const Entry& e : *dir) {
        Append(out, U16(e.tag));
        Append(out, U16(e.type));
        Append(out, U32(e.count));
        if (e.data.size() <= 4) {
          auto inline_data = e.data;
          // A value of up to 4 bytes sits left-justified in the 4-byte field, padded with zeros,
          // which holds in either byte order.
          inline_data.resize(4, 0);
          Append(out, inline_data);
        } else {
          Append(out, U32(static_cast<std::uint32_t>(values_at + values.size())));
          Append(values, e.data);
          // The padding keeps each value in the area at an even offset.
          if (values.size() % 2) values.push_back(0);
        }
      }
      // A zero next-directory offset ends each directory with no chained IFD.
      Append(out, U32(0));
    }
    Append(out, values);
    return out;
  }

 private:
  static size_t Size(const std::vector<Entry>& dir) { return 2 + 12 * dir.size() + 4; }
  static void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
  }
  bool big_;
};

}  // namespace test_support
