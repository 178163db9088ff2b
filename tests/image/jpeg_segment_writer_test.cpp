// The writing side of the JPEG header: the orientation value changed where it is stored, and the EXIF and
// profile segments built and put into a JPEG, checked with the project's own readers.
#include "image/jpeg_segment_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/exif_orientation.h"
#include "image/exif_parser.h"
#include "image/jpeg_markers.h"
#include "tests/image/tiff_builder.h"

using namespace image;
using test_support::TiffBuilder;

namespace {

// SOI, a JFIF APP0, the given segments, then a scan header and a few entropy-coded bytes and EOI.
std::vector<std::uint8_t> Jpeg(const std::vector<std::uint8_t>& segments = {}) {
  // The APP0 length 16 counts its two length bytes and the 14 bytes that follow.
  std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  out.insert(out.end(), segments.begin(), segments.end());
  // SOS with length 2, two data bytes, a stuffed FF 00 that is data and not a marker, one more
  // byte, then EOI: the 11-byte tail the tests below compare.
  out.insert(out.end(), {0xFF, 0xDA, 0, 2, 0x12, 0x34, 0xFF, 0x00, 0x56, 0xFF, 0xD9});
  return out;
}

std::uint16_t ParsedOrientation(const std::vector<std::uint8_t>& tiff) {
  ExifBlock block;
  // Returns 0 both when the block fails to parse and when IFD0 has no tag 274, so a 0 here does
  // not say which.
  if (!ParseExif(tiff, block)) return 0;
  const ExifValue* v = block.Find(ExifIfd::kIfd0, 274);
  return v ? v->low16 : 0;
}

std::vector<std::uint8_t> Profile(size_t size) {
  std::vector<std::uint8_t> p(size);
  // i*7 cut to a byte repeats every 256 bytes; adding i/251 shifts it every 251 bytes, so a chunk
  // that is dropped, doubled or out of order changes the result.
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return p;
}

}  // namespace

TEST(ExifOrientation, ChangedInTheStoredTypeAndByteOrderOnly) {
  struct Case {
    bool big;
    std::uint16_t type;
    std::uint32_t count;
    bool changes;
    size_t size;
  } cases[] = {
      {false, 3, 1, true, 2},  {true, 3, 1, true, 2},  {false, 4, 1, true, 4},  {true, 4, 1, true, 4},
      {true, 9, 1, true, 4},   {false, 9, 1, true, 4}, {false, 2, 2, false, 0}, {true, 3, 0, false, 0},
      {false, 8, 1, false, 0},  // SSHORT is not one of the types the tag is stored as
  };
  // A SHORT field is 2 bytes and LONG or SLONG 4; an ASCII entry, a count of 0 and an SSHORT are
  // left alone and reported as unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.big ? "MM" : "II") << " type " << c.type << " count " << c.count);
    TiffBuilder b(c.big);
    // For types 3 and 2 the value is two bytes, otherwise four, written in the builder's byte
    // order.
    const auto value = c.type == 3 || c.type == 2 ? b.U16(3) : b.U32(3);
    b.ifd0 = {b.Ascii(271, "Maker"), {274, c.type, c.count, value}, b.Ascii(305, "Editor")};
    b.exif = {b.Short(34855, 400)};
    const std::vector<std::uint8_t> before = b.Build();
    std::vector<std::uint8_t> after = before;
    EXPECT_EQ(SetExifOrientation(after, 8), c.changes);
    if (!c.changes) {
      EXPECT_EQ(after, before);
      continue;
    }
    EXPECT_EQ(ParsedOrientation(after), 8);
    const auto field = FindExifOrientation(after);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->size, c.size);
    // Only the bytes inside the field FindExifOrientation reports may differ; the rest of the
    // block, including the other tags, must match byte for byte.
    for (size_t i = 0; i < before.size(); ++i) {
      const bool in_field = i >= field->offset && i < field->offset + field->size;
      EXPECT_TRUE(in_field || before[i] == after[i]) << "byte " << i;
    }
  }
}

TEST(ExifOrientation, NothingFoundInBrokenStructures) {
  TiffBuilder b(false);
  b.ifd0 = {b.Ascii(271, "Maker"), b.Short(274, 6)};
  const std::vector<std::uint8_t> whole = b.Build();
  const auto field = FindExifOrientation(whole);
  ASSERT_TRUE(field);
  // Every shorter copy either still holds the whole entry or yields nothing; none is read past its end.
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    const auto found = FindExifOrientation(cut);
    // The entry's four-byte value slot begins at field->offset, so the first copy holding all four
    // of those bytes is the first that yields the field.
    EXPECT_EQ(found.has_value(), n >= field->offset + 4) << n << " bytes";
  }
  std::vector<std::uint8_t> bad_magic = whole;
  bad_magic[2] = 43;
  EXPECT_FALSE(FindExifOrientation(bad_magic));
  std::vector<std::uint8_t> far_ifd = whole;
  // Byte 4 is the low byte of the little-endian IFD0 offset; 0xF0 moves it from 8 to 240.
  far_ifd[4] = 0xF0;
  EXPECT_FALSE(FindExifOrientation(far_ifd));
  std::vector<std::uint8_t> runs_past_the_end = whole;
  runs_past_the_end[8] = 0xFF;  // 255 entries claimed, and no orientation among the two there are
  // An entry's value starts 8 bytes after its tag, so this is the tag's low byte: 274 is 0x0112,
  // and 0x13 makes it 275.
  runs_past_the_end[field->offset - 8] = 0x13;
  EXPECT_FALSE(FindExifOrientation(runs_past_the_end));
}

TEST(ExifOrientation, AddedToABlockWithoutItKeepingEveryOtherTag) {
  struct Case {
    bool big;
    std::vector<std::uint16_t> short_tags;  // IFD0 SHORT tags besides the make
  } cases[] = {{false, {}}, {true, {}}, {false, {296, 531}}, {true, {296}}, {false, {40}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.big ? "MM" : "II") << " with " << c.short_tags.size() << " more tags");
    TiffBuilder b(c.big);
    b.ifd0 = {b.Ascii(271, "Maker")};
    for (std::uint16_t tag : c.short_tags) b.ifd0.push_back(b.Short(tag, 2));
    // Entries are built in ascending tag order; tag 40 sorts before the make, so one case has a
    // tag ahead of every other.
    std::sort(b.ifd0.begin(), b.ifd0.end(), [](const auto& l, const auto& r) { return l.tag < r.tag; });
    b.exif = {b.Short(34855, 400)};
    const std::vector<std::uint8_t> before = b.Build();
    const std::vector<std::uint8_t> after = ExifWithOrientation(before, 6);
    EXPECT_EQ(ParsedOrientation(after), 6);
    ExifBlock block;
    ASSERT_TRUE(ParseExif(after, block));
    // One more entry than before: the tags that were there and the orientation.
    EXPECT_EQ(block.ifd0.size(), b.ifd0.size() + 1) << "the old tags and the orientation";
    ASSERT_NE(block.Find(ExifIfd::kIfd0, 271), nullptr);
    EXPECT_EQ(block.Find(ExifIfd::kIfd0, 271)->ansi, "Maker");
    for (std::uint16_t tag : c.short_tags) EXPECT_NE(block.Find(ExifIfd::kIfd0, tag), nullptr) << tag;
    ASSERT_NE(block.Find(ExifIfd::kExif, 34855), nullptr);
    EXPECT_EQ(block.Find(ExifIfd::kExif, 34855)->low16, 400);
    // From byte 8 on, the first before.size() bytes of the result equal the old block, so the
    // change is confined to the 8-byte header and bytes added after the old end.
    EXPECT_TRUE(std::equal(before.begin() + 8, before.end(), after.begin() + 8)) << "old bytes stay in place";
  }
}

TEST(ExifOrientation, ChangedWhereTheTagIsAndMadeAnewFromNothing) {
  TiffBuilder b(true);
  b.ifd0 = {b.Ascii(271, "Maker"), b.Short(274, 1)};
  const std::vector<std::uint8_t> with_tag = b.Build();
  const std::vector<std::uint8_t> changed = ExifWithOrientation(with_tag, 3);
  // An existing tag is changed in place, so the size stays the same.
  EXPECT_EQ(changed.size(), with_tag.size());
  EXPECT_EQ(ParsedOrientation(changed), 3);

  TiffBuilder without(true);
  without.ifd0 = {without.Ascii(271, "Maker")};
  std::vector<std::uint8_t> cut_directory = without.Build();
  // Byte 9 is the low byte of the big-endian IFD0 entry count.
  cut_directory[9] = 40;  // 40 entries claimed in a structure that has room for one
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 't', 'i', 'f', 'f', 0, 0};
  // An empty block, one with no TIFF header and a directory running past the end all lead to a new
  // block holding only the orientation.
  for (const std::vector<std::uint8_t>& source : {std::vector<std::uint8_t>{}, garbage, cut_directory}) {
    const std::vector<std::uint8_t> made = ExifWithOrientation(source, 8);
    ExifBlock block;
    ASSERT_TRUE(ParseExif(made, block));
    EXPECT_EQ(block.ifd0.size(), 1u);
    EXPECT_EQ(ParsedOrientation(made), 8);
  }
}

TEST(JpegOrientation, OnlyTheValueInTheExifBlockChanges) {
  for (bool big : {false, true}) {
    TiffBuilder b(big);
    b.ifd0 = {b.Ascii(271, "Maker"), b.Short(274, 1)};
    // BuildExifSegment wraps the TIFF data in an APP1 segment, placed here after the APP0.
    const std::vector<std::uint8_t> before = Jpeg(BuildExifSegment(b.Build()));
    std::vector<std::uint8_t> after = before;
    ASSERT_TRUE(SetJpegOrientation(after, 6));
    const auto exif = FindJpegExif(after);
    ASSERT_TRUE(exif);
    EXPECT_EQ(ParsedOrientation({exif->begin(), exif->end()}), 6);
    size_t differing = 0;
    // Counting differing bytes over the whole file shows that segment lengths, the scan and the
    // other tags are untouched.
    for (size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
    EXPECT_EQ(differing, 1u) << "1 to 6 changes one byte of the SHORT";
  }
  std::vector<std::uint8_t> without = Jpeg();
  // Without an EXIF block there is nothing to change: false, and the file stays as it was.
  EXPECT_FALSE(SetJpegOrientation(without, 6));
  EXPECT_EQ(without, Jpeg());
}

TEST(JpegSegments, ExifBlockRoundTripsAndTooLongIsRefused) {
  TiffBuilder b(true);
  b.ifd0 = {b.Short(274, 5)};
  const std::vector<std::uint8_t> tiff = b.Build();
  const std::vector<std::uint8_t> jpeg = InsertJpegSegments(Jpeg(), BuildExifSegment(tiff));
  const auto exif = FindJpegExif(jpeg);
  ASSERT_TRUE(exif);
  EXPECT_EQ(std::vector<std::uint8_t>(exif->begin(), exif->end()), tiff);
  EXPECT_TRUE(BuildExifSegment({}).empty());
  // The length field allows at most 65535, covering itself (2), the identifier (6) and the data,
  // so 65533 - 6 = 65527 data bytes is the most; the segment is then 65535 plus the two marker
  // bytes.
  EXPECT_EQ(BuildExifSegment(std::vector<std::uint8_t>(65533 - 6)).size(), 65535u + 2u) << "just fits";
  EXPECT_TRUE(BuildExifSegment(std::vector<std::uint8_t>(65533 - 5)).empty()) << "one byte too many";
}

TEST(JpegSegments, ProfileChunksRoundTrip) {
  // 65535, less 2 for the length field and 14 for the header, is 65519.
  constexpr size_t kChunk = 65519;  // the most one APP2 segment holds after its 14-byte header
  struct Case {
    size_t size;
    size_t chunks;
  } cases[] = {{1, 1}, {3144, 1}, {kChunk, 1}, {kChunk + 1, 2}, {3 * kChunk, 3}, {255 * kChunk, 255}};
  // Chunks round up: one byte over a full chunk takes a second segment.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes");
    const std::vector<std::uint8_t> profile = Profile(c.size);
    const std::vector<std::uint8_t> jpeg = InsertJpegSegments(Jpeg(), BuildIccSegments(profile));
    EXPECT_EQ(JpegIccProfile(jpeg), profile);
    size_t app2 = 0;
    // JpegHeaderSegments lists the segments before the scan, so each APP2 counted here is one
    // profile chunk.
    for (const JpegSegment& s : JpegHeaderSegments(jpeg)) app2 += s.marker == 0xE2;
    EXPECT_EQ(app2, c.chunks);
  }
  EXPECT_TRUE(BuildIccSegments({}).empty());
  // The chunk number fits 255 chunks at most; one byte more than 255 full chunks gives nothing at
  // all.
  EXPECT_TRUE(BuildIccSegments(Profile(255 * kChunk + 1)).empty()) << "a 256th chunk cannot be numbered";
}

TEST(JpegSegments, PlacedAfterTheJfifHeaderAndBeforeTheScan) {
  TiffBuilder b(false);
  b.ifd0 = {b.Short(274, 3)};
  std::vector<std::uint8_t> segments = BuildExifSegment(b.Build());
  const std::vector<std::uint8_t> icc = BuildIccSegments(Profile(100));
  segments.insert(segments.end(), icc.begin(), icc.end());
  const std::vector<std::uint8_t> plain = Jpeg();
  const std::vector<std::uint8_t> jpeg = InsertJpegSegments(plain, segments);
  std::vector<std::uint8_t> markers;
  for (const JpegSegment& s : JpegHeaderSegments(jpeg)) markers.push_back(s.marker);
  // The new segments land right after APP0, in the order given, EXIF then profile.
  EXPECT_EQ(markers, (std::vector<std::uint8_t>{0xE0, 0xE1, 0xE2}));
  // Nothing is dropped or added besides the segments.
  ASSERT_EQ(jpeg.size(), plain.size() + segments.size());
  EXPECT_TRUE(std::equal(plain.end() - 11, plain.end(), jpeg.end() - 11)) << "the scan is carried over unchanged";
}

TEST(JpegSegments, RefusedForWhatIsNotAJpeg) {
  const std::vector<std::uint8_t> segment = BuildIccSegments(Profile(10));
  EXPECT_TRUE(InsertJpegSegments({}, segment).empty());
  EXPECT_TRUE(InsertJpegSegments(std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}, segment).empty());
  std::vector<std::uint8_t> cut_app0 = Jpeg();
  // Byte 5 is the low byte of APP0's length, 16 in Jpeg().
  cut_app0[5] = 200;  // APP0 claims more than the file holds
  EXPECT_TRUE(InsertJpegSegments(cut_app0, segment).empty());
  cut_app0[5] = 1;  // and a length below its own field
  // A length of 1 is less than the two bytes of the length field itself.
  cut_app0[4] = 0;
  EXPECT_TRUE(InsertJpegSegments(cut_app0, segment).empty());
}
