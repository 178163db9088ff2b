// The EXIF parser and value readers on blocks built here, in both byte orders, and a mutation run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "image/exif_info.h"
#include "image/exif_parser.h"
#include "tests/image/tiff_builder.h"

using namespace image;
using test_support::TiffBuilder;

namespace {

// One block with IFD0, EXIF and GPS entries in the chosen byte order; each rational is a numerator
// and denominator pair, and the 0/0 value and the three-part GPS values are there for the checks
// that read them back.
TiffBuilder Sample(bool big) {
  TiffBuilder b(big);
  b.ifd0 = {b.Ascii(271, "Canon"), b.Ascii(272, "EOS R5"), b.Short(274, 6)};
  b.exif = {b.Rationals(33437, {{28, 10}}), b.Rationals(33434, {{1, 250}}), b.Short(34855, 400),
            b.Rationals(37386, {{50, 1}}), b.Rationals(37381, {{0, 0}}), b.Short(37383, 5), b.Short(37385, 16),
            b.Short(41987, 1), b.Short(34850, 3), b.Ascii(36867, "2024:05:03 14:07:09"),
            b.Ascii(42036, "RF24-70mm F2.8 L IS USM")};
  b.gps = {b.Ascii(1, "N"), b.Rationals(2, {{39, 1}, {54, 1}, {1512, 100}}), b.Ascii(3, "E"),
           b.Rationals(4, {{116, 1}, {24, 1}, {0, 1}})};
  return b;
}

// A failed ParseExif is recorded but not fatal, so the fields are still read from whatever the
// block holds; each call builds its own source from the parsed block.
CImageExifInfo Read(const std::vector<std::uint8_t>& tiff) {
  ExifBlock block;
  EXPECT_TRUE(ParseExif(tiff, block));
  CImageExifInfo info;
  auto source = MakeParsedExifSource(block);
  ReadExifInfo(info, source.get(), nullptr);
  return info;
}

// Each wide character is cast to char, which keeps the digits, sign, dot and comma of the position
// text compared below.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

}  // namespace

TEST(ExifParser, EveryFieldInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big-endian" : "little-endian");
    const CImageExifInfo info = Read(Sample(big).Build());
    EXPECT_EQ(info.camera_maker, L"Canon");
    EXPECT_EQ(info.camera_model, L"EOS R5");
    EXPECT_EQ(info.lens, L"RF24-70mm F2.8 L IS USM");
    EXPECT_EQ(info.shooting_time, L"2024:05:03 14:07:09");
    EXPECT_EQ(info.orientation, 6);
    // Ratios such as the f-number and focal length come back with one decimal, the exposure time
    // keeps its fraction, and the 0/0 aperture still gives "0.0" rather than an empty string.
    EXPECT_EQ(info.f_number, L"2.8");
    EXPECT_EQ(info.max_aperture, L"0.0") << "0/0";
    EXPECT_EQ(info.exposure_time, L"1/250");
    EXPECT_EQ(info.iso_speed, L"400");
    EXPECT_EQ(info.focal_length, L"50.0");
    EXPECT_EQ(info.metering_mode, L"5");
    EXPECT_EQ(info.flash, L"16");
    EXPECT_EQ(info.white_balance, L"1");
    EXPECT_EQ(info.exposure_program, L"3");
    // 39 + 54/60 + 15.12/3600 in single precision.
    const std::string gps = Narrow(info.gps_position);
    // The position is two numbers with six decimals joined by a comma, 20 characters in all, so
    // the comma sits at index 9 when the latitude has two whole digits.
    ASSERT_EQ(gps.size(), std::string("39.904200,116.400000").size()) << gps;
    EXPECT_NEAR(std::stod(gps.substr(0, 9)), 39.9042, 0.00001) << gps;
    EXPECT_EQ(gps[9], ',');
    // 116 + 24/60 + 0/3600 is 116.4.
    EXPECT_NEAR(std::stod(gps.substr(10)), 116.4, 0.00001) << gps;
    EXPECT_EQ(info.resolution, 0) << "no frame: no resolution";
  }
}

TEST(ExifParser, ValueFormsAndOddTypes) {
  TiffBuilder b(false);
  b.ifd0 = {b.Long(274, 8)};  // orientation stored as LONG: still its 16-bit value
  // Each value is stored in another form than Sample uses: a LONG count, a 5/0 ratio, an ASCII
  // metering mode and two rationals for the focal length.
  b.exif = {b.Rationals(33434, {{10, 1}}), b.Long(34855, 800), b.Rationals(33437, {{5, 0}}),
            b.Ascii(37383, "5"), b.Rationals(37386, {{1, 2}, {3, 4}})};
  b.gps = {b.Ascii(1, "s"), b.Rationals(2, {{33, 1}, {52, 1}, {768, 100}}), b.Ascii(3, "w"),
           b.Rationals(4, {{151, 1}, {12, 1}, {0, 0}})};
  const CImageExifInfo info = Read(b.Build());
  EXPECT_EQ(info.orientation, 8);
  // 10/1 is not reduced; the fraction is printed as stored.
  EXPECT_EQ(info.exposure_time, L"10/1");
  EXPECT_EQ(info.iso_speed, L"800") << "an integer read as whatever type it is stored in";
  EXPECT_EQ(info.f_number, L"0.0") << "zero denominator";
  EXPECT_EQ(info.metering_mode, L"");
  EXPECT_EQ(info.focal_length, L"0.0") << "a vector is another type";
  const std::string gps = Narrow(info.gps_position);
  EXPECT_EQ(gps.substr(0, 4), "-33.") << "a lower-case s negates";
  // 151 + 12/60 would give 151.2, yet the 0/0 seconds turn the whole longitude to 0, and the w
  // then makes it -0.
  EXPECT_EQ(gps.substr(gps.find(',')), ",-0.000000") << "a zero denominator gives 0, and w negates it";

  TiffBuilder only_latitude(true);
  // A latitude with no longitude gives no position at all.
  only_latitude.gps = {only_latitude.Ascii(1, "N"), only_latitude.Rationals(2, {{48, 1}, {51, 1}, {30, 1}})};
  EXPECT_EQ(Read(only_latitude.Build()).gps_position, L"");

  TiffBuilder none(false);
  // An empty block parses, and every field keeps its empty or zero value.
  const CImageExifInfo empty = Read(none.Build());
  EXPECT_EQ(empty.orientation, 0);
  EXPECT_EQ(empty.camera_maker, L"");
  EXPECT_EQ(empty.f_number, L"");
}

TEST(ExifParser, FindsTheBlockInAJpegAndRejectsOthers) {
  const auto tiff = Sample(false).Build();
  // SOI, then a short APP0 whose length 4 counts its two length bytes and 'J', 'F'.
  std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F'};
  // The APP1 length counts its own two bytes, the six bytes of "Exif" and two zeros, and the TIFF
  // data: tiff.size() + 8.
  const size_t length = tiff.size() + 8;
  const std::vector<std::uint8_t> app1{0xFF, 0xE1, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length),
                                       'E', 'x', 'i', 'f', 0, 0};
  jpeg.insert(jpeg.end(), app1.begin(), app1.end());
  jpeg.insert(jpeg.end(), tiff.begin(), tiff.end());
  // A start-of-scan and an end marker follow; the finder must return exactly the TIFF bytes,
  // without the identifier in front.
  jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
  const auto found = FindJpegExif(jpeg);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->size(), tiff.size());
  EXPECT_TRUE(std::equal(found->begin(), found->end(), tiff.begin()));

  EXPECT_FALSE(FindJpegExif(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}).has_value());
  // A scan before any APP1 ends the search with nothing found.
  EXPECT_FALSE(FindJpegExif(std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xDA, 0, 2}).has_value());
  jpeg[11] = 0xFF;  // the APP1 length now runs past the end
  EXPECT_FALSE(FindJpegExif(jpeg).has_value());
  ExifBlock block;
  // The first header has the right byte order but 43 where 42 belongs; the second has an unknown
  // byte order.
  EXPECT_FALSE(ParseExif(std::vector<std::uint8_t>{'I', 'I', 43, 0, 8, 0, 0, 0}, block));
  EXPECT_FALSE(ParseExif(std::vector<std::uint8_t>{'X', 'X', 42, 0, 8, 0, 0, 0}, block));
}

TEST(ExifParser, SurvivesMutatedAndTruncatedBlocks) {
  // Blocks with hostile fields: offsets past the end or back into the block, counts near 2^32, IFDs that
  // point at themselves. Each parse must stay inside its own copy (sized exactly, so a read past the end
  // is a read past the allocation) and take bounded time.
  std::vector<std::vector<std::uint8_t>> seeds{Sample(false).Build(), Sample(true).Build()};
  {
    TiffBuilder loop(false);
    // Both sub-IFD pointers hold 8, the offset of IFD0 itself, so following them without a check
    // would walk the same directory again and again.
    loop.ifd0 = {loop.Long(34665, 8), loop.Long(34853, 8), loop.Short(274, 1)};  // sub-IFDs pointing at IFD0
    seeds.push_back(loop.Build());
    TiffBuilder huge(true);
    // Counts near the top of 32 bits: 0x20000000 rationals of 8 bytes each come to 2^32, a total
    // that wraps to 0 when computed in 32 bits.
    huge.ifd0 = {{271, 2, 0xFFFFFFF0u, huge.U32(20)}, {2, 5, 0x20000000u, huge.U32(8)}, {274, 3, 0xFFFFFFFFu, huge.U32(0)}};
    seeds.push_back(huge.Build());
  }
  std::mt19937 rng(20261211);
  std::chrono::nanoseconds slowest{0};
  size_t parsed = 0;
  for (int run = 0; run < 200000; ++run) {
    // Each run starts from a fresh copy of a seed, so the block is never empty when the mutations
    // take a position modulo its size.
    std::vector<std::uint8_t> block = seeds[run % seeds.size()];
    const int mutations = 1 + static_cast<int>(rng() % 8);
    for (int m = 0; m < mutations; ++m) {
      const size_t at = rng() % block.size();
      switch (rng() % 4) {
        case 0: block[at] = static_cast<std::uint8_t>(rng()); break;
        case 1: block[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
        case 2: block[at] = (rng() % 2) ? 0xFF : 0x00; break;
        default:
          // An offset-sized field pointing somewhere near: into the block, at itself, or just past the end.
          if (at + 4 <= block.size()) {
            // Written little-endian whatever the seed's byte order, as a value below size+16:
            // anywhere in the block or up to 16 bytes past its end.
            const std::uint32_t target = static_cast<std::uint32_t>(rng() % (block.size() + 16));
            for (int i = 0; i < 4; ++i) block[at + i] = static_cast<std::uint8_t>(target >> (8 * i));
          }
      }
    }
    // A quarter of the blocks are cut short, possibly to zero bytes; this comes after the
    // mutations, so no modulo of a zero size occurs.
    if (rng() % 4 == 0) block.resize(rng() % block.size());
    block.shrink_to_fit();
    const auto one = std::chrono::steady_clock::now();
    ExifBlock out;
    // Parsed or not, the result goes on to the reader, so partial blocks reach ReadExifInfo too.
    if (ParseExif(block, out)) ++parsed;
    CImageExifInfo info;
    auto source = MakeParsedExifSource(std::move(out));
    ReadExifInfo(info, source.get(), nullptr);
    // The time covers parsing and reading together.
    slowest = std::max(slowest, std::chrono::steady_clock::now() - one);
  }
  EXPECT_GT(parsed, 1000u) << "the mutations keep enough headers valid to reach the directories";
  // A loop or an unbounded count would show as one block taking far longer than any other.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count(), 250) << "bounded time per block";
}

TEST(ExifParser, TheEmbeddedThumbnailIsFoundOnlyWhenItLiesWhollyInside) {
  // Little-endian: an empty IFD0 at 8 whose next IFD (IFD1, at 14) names the thumbnail's offset and length.
  const auto make = [](std::uint32_t next, std::uint32_t offset, std::uint32_t length, std::uint8_t first) {
    // Bytes 0-7 are the header, 8-9 IFD0's entry count of 0 and 10-13 its next-IFD offset, so IFD1
    // begins at 14.
    std::vector<std::uint8_t> t{'I', 'I', 42, 0, 8, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) t.push_back(static_cast<std::uint8_t>(next >> (8 * i)));
    // Each entry is tag, type 4 (LONG), count 1 and a four-byte value, all little-endian: 12
    // bytes.
    const auto entry = [&t](std::uint16_t tag, std::uint32_t value) {
      for (std::uint8_t b : {static_cast<std::uint8_t>(tag), static_cast<std::uint8_t>(tag >> 8), std::uint8_t{4},
                             std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}})
        t.push_back(b);
      for (int i = 0; i < 4; ++i) t.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    // IFD1 has its count of 2 at 14-15, two entries at 16-39, a zero next offset at 40-43 and the
    // four data bytes at 44-47, so offset 44 with length 4 ends exactly at 48.
    t.push_back(2);
    t.push_back(0);
    entry(0x0201, offset);
    entry(0x0202, length);
    for (int i = 0; i < 4; ++i) t.push_back(0);
    // first replaces the leading 0xFF of FF D8 FF D9, so 0x00 gives data that does not start like
    // a JPEG.
    for (std::uint8_t b : {first, std::uint8_t{0xD8}, std::uint8_t{0xFF}, std::uint8_t{0xD9}}) t.push_back(b);
    return t;
  };
  const auto good = make(14, 44, 4, 0xFF);
  ASSERT_EQ(good.size(), 48u);
  const auto found = FindExifThumbnail(good);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->size(), 4u);
  EXPECT_EQ((*found)[0], 0xFF);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> tiff;
  };
  // 46+4 is 50 and 44+5 is 49, both past 48; 44 plus 0xFFFFFFFF wraps to 43 in 32 bits, which must
  // still count as outside.
  const Case bad[] = {
      {"no IFD1", make(0, 44, 4, 0xFF)},
      {"IFD1 is IFD0", make(8, 44, 4, 0xFF)},
      {"IFD1 outside", make(4000, 44, 4, 0xFF)},
      {"offset outside", make(14, 46, 4, 0xFF)},
      {"length outside", make(14, 44, 5, 0xFF)},
      {"huge length", make(14, 44, 0xFFFFFFFF, 0xFF)},
      {"not a JPEG", make(14, 44, 4, 0x00)},
  };
  for (const Case& c : bad) EXPECT_FALSE(FindExifThumbnail(c.tiff).has_value()) << c.what;
}

TEST(ExifParser, OrientationInEveryIntegerFormACameraWrites) {
  struct Form {
    const char* name;
    std::uint16_t type;
    std::uint32_t count;
    int bytes;  // per value
  };
  // The two-value forms put the real orientation first and a 1 second.
  const Form forms[] = {{"SHORT", 3, 1, 2}, {"LONG", 4, 1, 4}, {"SLONG", 9, 1, 4},
                        {"SSHORT", 8, 1, 2}, {"two SHORTs", 3, 2, 2}, {"two LONGs", 4, 2, 4}};
  for (const bool big : {false, true})
    for (const Form& f : forms)
      for (const std::uint16_t orientation : {3, 6, 8}) {
        TiffBuilder b(big);
        std::vector<std::uint8_t> data;
        for (std::uint32_t i = 0; i < f.count; ++i) {
          // The first value counts; a second one differs so that reading it instead shows.
          const std::uint32_t value = i == 0 ? orientation : 1;
          // U16 and U32 write in the builder's byte order, so the data matches the header
          // whichever order is tested.
          const auto bytes = f.bytes == 2 ? b.U16(static_cast<std::uint16_t>(value)) : b.U32(value);
          data.insert(data.end(), bytes.begin(), bytes.end());
        }
        b.ifd0 = {TiffBuilder::Entry{274, f.type, f.count, data}};
        EXPECT_EQ(Read(b.Build()).orientation, orientation) << f.name << (big ? " big-endian" : " little-endian");
      }
}

TEST(ExifParser, TheExifBlockIsFoundAfterOtherSegments) {
  const auto tiff = Sample(true).Build();
  // The length counts its own two bytes and the body, not the marker.
  const auto segment = [](std::uint8_t marker, const std::vector<std::uint8_t>& body) {
    const size_t length = body.size() + 2;
    std::vector<std::uint8_t> out{0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
  };
  std::vector<std::uint8_t> icc{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
  // Padding the profile to 3000 bytes makes the finder skip a large segment by its length.
  icc.resize(3000, 0x42);
  const std::string xmp_id = "http://ns.adobe.com/xap/1.0/";
  std::vector<std::uint8_t> xmp(xmp_id.begin(), xmp_id.end());
  xmp.push_back(0);
  std::vector<std::uint8_t> exif{'E', 'x', 'i', 'f', 0, 0};
  exif.insert(exif.end(), tiff.begin(), tiff.end());
  // APP2 (a colour profile) first, then an XMP APP1, then the EXIF APP1, as some editors write them.
  std::vector<std::uint8_t> jpeg{0xFF, 0xD8};
  // The XMP APP1 comes before the EXIF one, so the finder has to tell APP1 segments apart by their
  // identifier and keep going.
  for (const auto& s : {segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}), segment(0xE2, icc),
                        segment(0xE1, xmp), segment(0xE1, exif)})
    jpeg.insert(jpeg.end(), s.begin(), s.end());
  jpeg.insert(jpeg.end(), {0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9});
  const auto found = FindJpegExif(jpeg);
  ASSERT_TRUE(found.has_value());
  // Orientation 6 comes from Sample, so the block found is the EXIF one and it parses in full.
  EXPECT_EQ(Read({found->begin(), found->end()}).orientation, 6);
}

TEST(ExifValueFromPropVariant, NumbersKeepTheirFirstValueWhateverTheirType) {
  PROPVARIANT pv;
  ExifValue v;
  const auto check = [&](const char* what) {
    EXPECT_TRUE(ExifValueFromPropVariant(pv, v)) << what;
    EXPECT_EQ(v.low16, 6) << what;
  };
  // PropVariantInit zeroes pv; after that each case sets vt and the matching member of the union.
  PropVariantInit(&pv);
  pv.vt = VT_UI2, pv.uiVal = 6;
  check("VT_UI2");
  pv.vt = VT_UI4, pv.ulVal = 6;
  check("VT_UI4");
  pv.vt = VT_I4, pv.lVal = 6;
  check("VT_I4");
  pv.vt = VT_I2, pv.iVal = 6;
  check("VT_I2");
  pv.vt = VT_UI1, pv.bVal = 6;
  check("VT_UI1");
  USHORT shorts[] = {6, 1};
  // The vector cases point at local arrays, so pv must never reach PropVariantClear, which would
  // try to free them.
  pv.vt = VT_VECTOR | VT_UI2, pv.caui.cElems = 2, pv.caui.pElems = shorts;
  check("two VT_UI2");
  ULONG longs[] = {6, 1};
  pv.vt = VT_VECTOR | VT_UI4, pv.caul.cElems = 2, pv.caul.pElems = longs;
  check("two VT_UI4");
  LONG signed_longs[] = {6, 1};
  pv.vt = VT_VECTOR | VT_I4, pv.cal.cElems = 2, pv.cal.pElems = signed_longs;
  check("two VT_I4");
  pv.vt = VT_VECTOR | VT_UI2, pv.caui.cElems = 0, pv.caui.pElems = nullptr;
  // An empty vector still counts as read, with low16 left at 0.
  EXPECT_TRUE(ExifValueFromPropVariant(pv, v));
  EXPECT_EQ(v.low16, 0) << "an empty vector has no value";
}
