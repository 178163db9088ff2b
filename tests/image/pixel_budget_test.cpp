// The pixel budget's figure and accounting, and the verdicts made from what a file's header declares,
// with edge values just inside, on and just outside each bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/picture_header.h"
#include "image/pixel_budget.h"

using namespace image;

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// Each row pairs physical memory with the expected budget, one eighth of it held between 256 MiB
// and 1 GiB. For example, 2 GiB + 8 gives 256 MiB + 1 and 8 GiB - 8 gives 1 GiB - 1, so the eighth
// is exact right at both bounds. Zero falls to the floor, and the all-ones value reaches the
// ceiling without overflowing.
TEST(PixelBudget, AnEighthOfPhysicalMemoryBetween256MiBAnd1GiB) {
  const struct {
    std::uint64_t physical, budget;
  } cases[] = {
      {0, 256 * kMiB},           {2 * kGiB, 256 * kMiB},         {2 * kGiB + 8, 256 * kMiB + 1},
      {4 * kGiB, 512 * kMiB},    {8 * kGiB - 8, kGiB - 1},       {8 * kGiB, kGiB},
      {64 * kGiB, kGiB},         {~std::uint64_t{0}, kGiB},
  };
  // Streaming the physical figure names the failing row, since the loop shares a single assertion.
  for (const auto& c : cases) EXPECT_EQ(PixelBudgetFor(c.physical), c.budget) << c.physical;
}

// A PixelHold tests true when granted and gives its bytes back when destroyed or replaced. Only
// holds that were granted count toward in_use.
TEST(PixelBudget, HoldsAreCountedUntilTheyGo) {
  CPixelBudget budget(1000);
  PixelHold a = budget.Reserve(600);
  ASSERT_TRUE(a);
  EXPECT_EQ(budget.in_use(), 600u);
  // 600 + 401 exceeds 1000. The next line shows that a refused reservation takes nothing, because
  // exactly 400 is then granted.
  EXPECT_FALSE(budget.Reserve(401)) << "one byte more than is left";
  PixelHold b = budget.Reserve(400);
  ASSERT_TRUE(b) << "exactly what is left";
  EXPECT_EQ(budget.available(), 0u);
  EXPECT_FALSE(budget.Reserve(1));
  {
    // The move happens in an inner scope so that destroying `moved` at the closing brace is what
    // returns a's 600 bytes.
    PixelHold moved = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(budget.in_use(), 1000u) << "a move is not a second hold";
  }
  EXPECT_EQ(budget.in_use(), 400u) << "given back when the hold went";
  // Reserve(100) is evaluated while b still holds 400 and in_use is 400, so it fits. The
  // assignment then releases b's old 400, leaving 100.
  b = budget.Reserve(100);
  EXPECT_EQ(budget.in_use(), 100u) << "assigning gives the old hold back";
  // With 100 in use, adding the all-ones request must be refused rather than wrapping to a small
  // sum that would pass the check.
  EXPECT_FALSE(budget.Reserve(~std::uint64_t{0})) << "no wrap-around";
}

// Each row expects the smallest divisor whose picture, at 4 bytes a pixel times `copies`, fits in
// `bytes`. With three copies in 1 GiB, divisor 2 needs 3 x 600 MB but divisor 4 needs 3 x 150 MB.
// DCT stops at an eighth and kNone allows only 1. A box divisor of 2^18 turns a 2^32-pixel side
// into 2^14, and 2^28 pixels x 4 is exactly 1 GiB.
TEST(PixelBudget, LargestLevelThatFits) {
  // 2,400,000,000 bytes: a budget one byte under this must drop to divisor 2.
  const std::uint64_t full = 20000ull * 30000 * 4;  // 2.4 GB
  const struct {
    std::uint64_t w, h;
    DecodeScaling scaling;
    int copies;
    std::uint64_t bytes;
    // value_or(0) below turns an empty result into this 0.
    int level;  // 0: none fits
  } cases[] = {
      {20000, 30000, DecodeScaling::kDct, 1, full, 1},
      {20000, 30000, DecodeScaling::kDct, 1, full - 1, 2},
      {20000, 30000, DecodeScaling::kDct, 3, kGiB, 4},    // 150 MB a copy
      {20000, 30000, DecodeScaling::kDct, 3, 112 * kMiB, 8},
      {20000, 30000, DecodeScaling::kDct, 1, 37500000 - 1, 0},  // an eighth is 2500 x 3750
      {20000, 30000, DecodeScaling::kDct, 1, 37500000, 8},
      {20000, 30000, DecodeScaling::kNone, 1, kGiB, 0},
      {8000, 8000, DecodeScaling::kNone, 2, kGiB, 1},
      {9, 9, DecodeScaling::kDct, 1, 16, 8},  // sides round up: 2 x 2 at an eighth is 16 bytes
      {9, 9, DecodeScaling::kDct, 1, 15, 0},
      {0, 10, DecodeScaling::kDct, 1, kGiB, 0},
      {1ull << 32, 1ull << 32, DecodeScaling::kDct, 1, kGiB, 0},
      // A box reduction halves on, down to a single pixel.
      {20000, 30000, DecodeScaling::kBox, 1, full, 1},
      {20000, 30000, DecodeScaling::kBox, 3, kGiB, 4},
      {20000, 30000, DecodeScaling::kBox, 1, 37500000 - 1, 16},
      {9, 9, DecodeScaling::kBox, 1, 4, 16},
      {9, 9, DecodeScaling::kBox, 1, 3, 0},
      {1ull << 32, 1ull << 32, DecodeScaling::kBox, 1, kGiB, 1 << 18},
  };
  for (const auto& c : cases) {
    // A zero side, or a picture too large even at the last level, yields no value.
    const auto level = LargestLevelWithin(c.w, c.h, c.scaling, c.copies, c.bytes);
    EXPECT_EQ(level.value_or(0), c.level) << c.w << "x" << c.h << " in " << c.bytes << " x" << c.copies;
  }
  // Sides round up: ceil(9/8) = 2, and 2 x 2 x 4 is 16 bytes.
  EXPECT_EQ(LevelBytes(9, 9, 8), 16u);
}

// Header bytes of the kinds a file starts with.
std::vector<std::uint8_t> Be16(unsigned v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
// Low byte first, for the GIF, BMP, TGA, icon and little-endian TIFF fields.
std::vector<std::uint8_t> Le16(unsigned v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
std::vector<std::uint8_t> Be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}
// A negative int argument converts modulo 2^32, so Le32(-200) writes the two's-complement bytes
// that a BMP reader takes as a signed height.
std::vector<std::uint8_t> Le32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
// Concatenates the parts in order, so a case reads like its header's field layout.
std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Stops at the first NUL, so zero bytes are supplied as brace lists rather than through Text.
std::vector<std::uint8_t> Text(const char* s) { return std::vector<std::uint8_t>(s, s + std::char_traits<char>::length(s)); }

// SOI, an APP0, a frame header of three components (the first sampled h x v) and a scan header of `in_scan`.
std::vector<std::uint8_t> Jpeg(std::uint8_t sof, unsigned w, unsigned h, int hv, int in_scan) {
  // Scan header body: a component count, then two bytes (selector, table) for each component, then
  // three bytes for spectral start, spectral end and approximation.
  std::vector<std::uint8_t> scan(1 + 2 * static_cast<size_t>(in_scan) + 3, 0);
  scan[0] = static_cast<std::uint8_t>(in_scan);
  // Selectors 1..in_scan name the frame's components. Table bytes stay 0.
  for (int c = 0; c < in_scan; ++c) scan[1 + 2 * static_cast<size_t>(c)] = static_cast<std::uint8_t>(c + 1);
  // At size() - 2, after the spectral start, which stays 0.
  scan[scan.size() - 2] = 63;  // spectral selection end
  // APP0 length 16 = 2 + 4 ("JFIF") + 10. Frame length 17 = 2 + 1 precision + 4 for the sides + 1
  // count + 3 components x 3 bytes. Height precedes width.
  return Join({{0xFF, 0xD8, 0xFF, 0xE0}, Be16(16), Text("JFIF"), {0, 1, 1, 0, 0, 1, 0, 1, 0, 0},
               {0xFF, sof}, Be16(17), {8}, Be16(h), Be16(w), {3, 1, static_cast<std::uint8_t>(hv), 0, 2, 0x11, 1, 3, 0x11, 1},
               {0xFF, 0xDA}, Be16(static_cast<unsigned>(2 + scan.size())), scan});
}

// WebP's VP8X stores each side minus one in 24 bits, low byte first: 0x4E3F + 1 = 20032 and 0x752F
// + 1 = 30000. PSD stores height before width. A top-down BMP's negative height is reported by its
// magnitude. The big-endian TIFF's SHORT height sits in the first two bytes of its four-byte value
// field.
TEST(PictureHeader, DeclaredSizesOfEveryFormatReadHere) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> head;
    HeaderFormat format;
    std::uint64_t w, h;
  } cases[] = {
      {"baseline JPEG", Jpeg(0xC0, 64250, 64250, 0x22, 3), HeaderFormat::kJpeg, 64250, 64250},
      {"PNG", Join({Text("\x89PNG\r\n\x1a\n"), Be32(13), Text("IHDR"), Be32(20000), Be32(30000), {8, 2, 0, 0, 0}}),
       HeaderFormat::kPng, 20000, 30000},
      {"GIF", Join({Text("GIF89a"), Le16(640), Le16(480), {0, 0, 0}}), HeaderFormat::kGif, 640, 480},
      {"bottom-up BMP", Join({Text("BM"), Le32(0), Le32(0), Le32(54), Le32(40), Le32(300), Le32(200), Le16(1)}),
       HeaderFormat::kBmp, 300, 200},
      {"top-down BMP", Join({Text("BM"), Le32(0), Le32(0), Le32(54), Le32(40), Le32(300), Le32(-200), Le16(1)}),
       HeaderFormat::kBmp, 300, 200},
      {"TIFF, SHORT and LONG", Join({Text("II"), Le16(42), Le32(8), Le16(2), Le16(256), Le16(3), Le32(1), Le32(5000),
                                     Le16(257), Le16(4), Le32(1), Le32(70000), Le32(0)}),
       HeaderFormat::kTiff, 5000, 70000},
      {"big-endian TIFF", Join({Text("MM"), Be16(42), Be32(8), Be16(2), Be16(256), Be16(4), Be32(1), Be32(123),
                                Be16(257), Be16(3), Be32(1), Be16(45), Be16(0), Be32(0)}),
       HeaderFormat::kTiff, 123, 45},
      {"extended WebP", Join({Text("RIFF"), Le32(100), Text("WEBPVP8X"), Le32(10), Le32(0), {0x3F, 0x4E, 0, 0x2F, 0x75, 0}}),
       HeaderFormat::kWebp, 20032, 30000},
      {"PSD", Join({Text("8BPS"), Be16(1), {0, 0, 0, 0, 0, 0}, Be16(3), Be32(400), Be32(600), Be16(8), Be16(3)}),
       HeaderFormat::kPsd, 600, 400},
  };
  for (const auto& c : cases) {
    const auto declared = ReadPictureHeader(c.head);
    // ASSERT ends the test before `declared` is dereferenced when nothing was read.
    ASSERT_TRUE(declared.has_value()) << c.what;
    EXPECT_EQ(declared->format, c.format) << c.what;
    EXPECT_EQ(declared->width, c.w) << c.what;
    EXPECT_EQ(declared->height, c.h) << c.what;
  }
}

TEST(PictureHeader, DamagedOrUnknownHeadersSayNothing) {
  // A zero width makes an otherwise well-formed PNG header unreadable.
  const auto png = Join({Text("\x89PNG\r\n\x1a\n"), Be32(13), Text("IHDR"), Be32(0), Be32(30000), {8, 2, 0, 0, 0}});
  auto jpeg = Jpeg(0xC0, 100, 100, 0x11, 3);
  // 24 bytes are SOI, the 18-byte APP0, and the frame marker with its length, so the copy ends
  // before the frame's sizes.
  const std::vector<std::uint8_t> cut_jpeg(jpeg.begin(), jpeg.begin() + 24);
  jpeg[4] = 0x10;  // the APP0 length runs past the end
  // In order: an empty input, bytes of no known signature, the zero-width PNG, the cut JPEG, and a
  // BMP of negative width.
  const std::vector<std::uint8_t> cases[] = {
      {}, Text("hello, world"), png, cut_jpeg,
      Join({Text("BM"), Le32(0), Le32(0), Le32(54), Le32(40), Le32(-5), Le32(20)}),
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_FALSE(ReadPictureHeader(cases[i]).has_value()) << i;
}

TEST(PictureHeader, VerdictsOnDeclaredSizes) {
  // Dereferences the read without checking, so every header here must be readable. The budget is 1
  // GiB.
  const auto judge = [](const std::vector<std::uint8_t>& head, std::uint64_t file_bytes) {
    return JudgeDeclaredSize(*ReadPictureHeader(head), file_bytes, kGiB);
  };
  const auto png = [](std::uint32_t w, std::uint32_t h, std::uint8_t interlace = 0) {
    return Join({Text("\x89PNG\r\n\x1a\n"), Be32(13), Text("IHDR"), Be32(w), Be32(h), {8, 2, 0, 0, interlace}});
  };
  // 64250 x 64250 in 16 x 16 units is 4016 x 4016 units: at least 2,016,032 bytes of data.
  const auto bomb = Jpeg(0xC0, 64250, 64250, 0x22, 3);
  // With 2 x 2 sampling a unit covers 16 x 16 pixels, and ceil(64250 / 16) = 4016. 4016^2 units at
  // one bit each is 16,128,256 / 8 = 2,016,032 bytes, the boundary used in the second and third
  // rows. A progressive frame (0xC2) or a scan of one component is expected to be too large. An
  // arithmetic-coded frame (0xC9) is expected to be showable even at 4000 bytes.
  const struct {
    const char* what;
    SizeVerdict verdict;
    SizeVerdict expected;
  } cases[] = {
      {"small JPEG declaring 64250 x 64250", judge(bomb, 4000), SizeVerdict::kImplausible},
      {"one byte short of a unit's bit each", judge(bomb, 2016031), SizeVerdict::kImplausible},
      {"enough data for its units", judge(bomb, 2016032), SizeVerdict::kShowable},
      {"20000 x 30000 baseline JPEG", judge(Jpeg(0xC0, 20000, 30000, 0x22, 3), 9000000), SizeVerdict::kShowable},
      {"20000 x 30000 progressive JPEG: whole coefficients",
       judge(Jpeg(0xC2, 20000, 30000, 0x22, 1), 9000000), SizeVerdict::kTooLarge},
      {"baseline JPEG scanned a component at a time", judge(Jpeg(0xC0, 20000, 30000, 0x22, 1), 9000000),
       SizeVerdict::kTooLarge},
      {"arithmetic-coded JPEG may be tiny", judge(Jpeg(0xC9, 20000, 30000, 0x22, 3), 4000), SizeVerdict::kShowable},
      // 20000 x 30000 RGB is 1.8 GB of samples: at deflate's best of 1032:1, 1,744,186 bytes after 33 of header.
      {"small PNG declaring 20000 x 30000", judge(png(20000, 30000), 100000), SizeVerdict::kImplausible},
      {"a byte short of deflate's best", judge(png(20000, 30000), 1744218), SizeVerdict::kImplausible},
      {"20000 x 30000 PNG, reduced as its rows stream", judge(png(20000, 30000), 1744219), SizeVerdict::kShowable},
      {"20000 x 30000 interlaced PNG", judge(png(20000, 30000, 1), 9000000), SizeVerdict::kTooLarge},
      {"PNG whose two copies just fit", judge(png(8192, 16384), 1000000), SizeVerdict::kShowable},
      {"PNG a row larger, reduced", judge(png(8192, 16385), 1000000), SizeVerdict::kShowable},
      {"interlaced PNG whose two copies just fit", judge(png(8192, 16384, 1), 1000000), SizeVerdict::kShowable},
      {"interlaced PNG a row larger", judge(png(8192, 16385, 1), 1000000), SizeVerdict::kTooLarge},
  };
  // The verdicts were computed while building `cases`, so this loop only compares them.
  for (const auto& c : cases) EXPECT_EQ(c.verdict, c.expected) << c.what;
}

// Takes a copy and resizes it, truncating when `size` is smaller.
std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

// These cases expect a file smaller than its declared pixel data to be implausible.
TEST(PictureHeader, FormatsWithoutCompressionMustHoldTheirData) {
  const auto ppm = Text("P6\n# made here\n640 480\n255\n");  // 27 bytes of header, then 921,600 of pixels
  // An 18-byte header: image type 2 at byte 2, 640 x 480 at bytes 12 to 15, 24 bits a pixel.
  auto tga = Join({{0, 0, 2}, std::vector<std::uint8_t>(9, 0), Le16(640), Le16(480), {24, 0}});
  auto rle_tga = tga;
  // Type 10 is the run-length variant. Its floor below is 7,200, which is 921,600 / 128.
  rle_tga[2] = 10;
  auto huge_tga = tga;
  // Both sides become 65535.
  huge_tga[12] = huge_tga[13] = huge_tga[14] = huge_tga[15] = 0xFF;
  // One 32 x 32, 32-bit entry whose 2216 bytes start at offset 22, so the file must reach 22 +
  // 2216 = 2238.
  const auto icon = Join({Le16(0), Le16(1), Le16(1), {32, 32, 0, 0}, Le16(1), Le16(32), Le32(2216), Le32(22)});
  const auto verdict = [](const std::vector<std::uint8_t>& head, std::uint64_t file_bytes) {
    // The ".TGA" name is what lets a signature-less TGA be read at all. A failed read maps to
    // kTooLarge so every row still yields a verdict.
    const auto declared = ReadPictureHeader(head, L".TGA");
    return declared ? JudgeDeclaredSize(*declared, file_bytes, kGiB) : SizeVerdict::kTooLarge;
  };
  ASSERT_TRUE(ReadPictureHeader(ppm).has_value());
  EXPECT_EQ(ReadPictureHeader(ppm)->width, 640u);
  EXPECT_EQ(ReadPictureHeader(ppm)->height, 480u);
  EXPECT_FALSE(ReadPictureHeader(tga).has_value()) << "no signature: only by its name";
  const struct {
    const char* what;
    SizeVerdict verdict, expected;
  } cases[] = {
      {"PPM with all its pixels", verdict(ppm, 27 + 921600), SizeVerdict::kShowable},
      {"PPM a byte short", verdict(ppm, 27 + 921599), SizeVerdict::kImplausible},
      {"TGA with all its pixels", verdict(tga, 18 + 921600), SizeVerdict::kShowable},
      {"TGA a byte short", verdict(tga, 18 + 921599), SizeVerdict::kImplausible},
      {"RLE TGA at the best packing", verdict(rle_tga, 18 + 7200), SizeVerdict::kShowable},
      {"RLE TGA tighter than packing allows", verdict(rle_tga, 18 + 7199), SizeVerdict::kImplausible},
      {"TGA of 65535 x 65535", verdict(huge_tga, 1ull << 40), SizeVerdict::kTooLarge},
      {"icon whose image lies in the file", verdict(icon, 2238), SizeVerdict::kShowable},
      {"icon whose image runs past its end", verdict(icon, 2237), SizeVerdict::kImplausible},
  };
  for (const auto& c : cases) EXPECT_EQ(c.verdict, c.expected) << c.what;
}

// A one-image icon whose 16 x 16 directory entry gives `size` bytes to a DIB of dib_w x dib_h at `bits`.
std::vector<std::uint8_t> IconWithDib(std::int32_t dib_w, std::int32_t dib_h, std::uint16_t bits, std::uint32_t size,
                                      std::uint32_t colours = 0) {
  // The directory entry claims 16 x 16 at offset 22. A 40-byte DIB header follows, whose height
  // counts the image and mask rows together, hence the 32s in the cases.
  auto icon = Join({Le16(0), Le16(1), Le16(1), {16, 16, 0, 0}, Le16(1), Le16(bits), Le32(size), Le32(22), Le32(40),
                    Le32(dib_w), Le32(dib_h), Le16(1), Le16(bits), Le32(0), Le32(0), Le32(0), Le32(0), Le32(colours),
                    Le32(0)});
  // Zero-pads the data, or truncates it, so that the file holds exactly the entry's `size` bytes
  // after the 22 of directory.
  icon.resize(22 + size);
  return icon;
}

// Sixteen colours give 40 + 64 + 256 + 64 = 424. A 32-bit image is expected to pass without its 64
// mask bytes, but an 8-bit one is not. The cases expect rejection for a DIB whose width or doubled
// height disagrees with the entry, and for an unknown bit depth.
TEST(PictureHeader, AnIconWhoseImageDisagreesWithItsDirectoryIsNotShown) {
  const auto judge = [](const std::vector<std::uint8_t>& icon) {
    return JudgeDeclaredSize(*ReadPictureHeader(icon), icon.size(), kGiB);
  };
  // 16 x 16 at 32 bits: 40 + 1024 of pixels + 64 of mask; at 8 bits: 40 + 1024 of colours + 256 + 64.
  const struct {
    const char* what;
    std::vector<std::uint8_t> icon;
    SizeVerdict expected;
  } cases[] = {
      {"32-bit image with its mask", IconWithDib(16, 32, 32, 1128), SizeVerdict::kShowable},
      {"32-bit image without a mask", IconWithDib(16, 32, 32, 1064), SizeVerdict::kShowable},
      {"32-bit image a byte short", IconWithDib(16, 32, 32, 1063), SizeVerdict::kImplausible},
      {"8-bit image with its colours and mask", IconWithDib(16, 32, 8, 1384), SizeVerdict::kShowable},
      {"8-bit image without room for its mask", IconWithDib(16, 32, 8, 1383), SizeVerdict::kImplausible},
      {"8-bit image with 16 colours listed", IconWithDib(16, 32, 8, 424, 16), SizeVerdict::kShowable},
      {"8-bit image listing 257 colours", IconWithDib(16, 32, 8, 2000, 257), SizeVerdict::kImplausible},
      {"DIB far taller than its entry", IconWithDib(16, 0x20000030, 32, 1128), SizeVerdict::kImplausible},
      {"DIB wider than its entry", IconWithDib(24, 32, 32, 4000), SizeVerdict::kImplausible},
      {"DIB only as tall as its entry (no mask rows)", IconWithDib(16, 16, 32, 1128),
       SizeVerdict::kImplausible},
      {"DIB of 7 bits a pixel", IconWithDib(16, 32, 7, 2000), SizeVerdict::kImplausible},
  };
  for (const auto& c : cases) EXPECT_EQ(judge(c.icon), c.expected) << c.what;
  auto png = IconWithDib(16, 32, 32, 1128);
  const auto signature = Text("\x89PNG\r\n\x1a\n");
  // Overwrites the DIB header at offset 22 with a PNG signature.
  std::copy(signature.begin(), signature.end(), png.begin() + 22);
  EXPECT_EQ(judge(png), SizeVerdict::kShowable) << "a PNG image is judged by its own decoder";
}

TEST(PictureHeader, ATiffCutShortOrWithADamagedDirectoryIsNotShown) {
  // A 4 x 4 picture of one strip of 48 bytes at offset 62, right after its directory.
  const auto tiff = [](std::uint16_t strip_type, std::uint32_t next) {
    // Four entries follow the directory count at offset 8, so the directory is 2 + 4 x 12 + 4 = 54
    // bytes and ends at 62. The 48-byte strip (4 x 4 x 3) then ends at 110.
    return Join({Text("II"), Le16(42), Le32(8), Le16(4), Le16(256), Le16(3), Le32(1), Le32(4), Le16(257), Le16(3),
                 Le32(1), Le32(4), Le16(273), Le16(strip_type), Le32(1), Le32(62), Le16(279), Le16(4), Le32(1),
                 Le32(48), Le32(next)});
  };
  // Like the earlier judge, this assumes a readable header. The cut and out-of-file directories
  // must still read, since the verdict is what rejects them.
  const auto judge = [](const std::vector<std::uint8_t>& head, std::uint64_t file_bytes) {
    return JudgeDeclaredSize(*ReadPictureHeader(head), file_bytes, kGiB);
  };
  const struct {
    const char* what;
    SizeVerdict verdict, expected;
  } cases[] = {
      {"whole", judge(tiff(4, 0), 110), SizeVerdict::kShowable},
      {"its strip cut by a byte", judge(tiff(4, 0), 109), SizeVerdict::kImplausible},
      {"its directory cut", judge(Cut(tiff(4, 0), 40), 40), SizeVerdict::kImplausible},
      {"a directory outside the file", judge(Join({Text("II"), Le16(42), Le32(0xFFFFFFF0)}), 8),
       SizeVerdict::kImplausible},
      {"a directory pointing back at itself", judge(tiff(4, 8), 110), SizeVerdict::kImplausible},
      {"an entry of no TIFF type", judge(tiff(0, 0), 110), SizeVerdict::kImplausible},
  };
  for (const auto& c : cases) EXPECT_EQ(c.verdict, c.expected) << c.what;
}

// A DDS header of w x h 24-bit pixels, `depth` slices and `mipmaps` levels, with a DX10 header holding
// `array` pictures when that is not 0.
std::vector<std::uint8_t> Dds(std::uint32_t w, std::uint32_t h, std::uint32_t depth, std::uint32_t mipmaps,
                              std::uint32_t array = 0) {
  // Magic plus a 124-byte header makes 128 bytes. Pitch is w x 3. With an array, the pixel format
  // is flagged 4 and names "DX10"; otherwise it is flagged 0x40 with 24 bits a pixel.
  auto dds = Join({Text("DDS "), Le32(124), Le32(0x100F), Le32(h), Le32(w), Le32(w * 3), Le32(depth), Le32(mipmaps),
                   std::vector<std::uint8_t>(44, 0), Le32(32), Le32(array ? 4 : 0x40), array ? Text("DX10") : Le32(0),
                   Le32(24), std::vector<std::uint8_t>(36, 0)});
  // Appends five 32-bit fields, the fourth being the array size.
  if (array) dds = Join({dds, Le32(29), Le32(3), Le32(0), Le32(array), Le32(0)});
  return dds;
}

TEST(PictureHeader, DdsLevelsAndSlicesMustFitTheirSizeAndFile) {
  const auto judge = [](const std::vector<std::uint8_t>& head, std::uint64_t file_bytes) {
    const auto declared = ReadPictureHeader(head);
    // A header that cannot be read counts as kTooLarge, so the overflowing rows still compare a
    // verdict.
    return declared ? JudgeDeclaredSize(*declared, file_bytes, kGiB) : SizeVerdict::kTooLarge;
  };
  // 128 + 3600 = 3728 bytes.
  const std::uint64_t whole = 128 + 40 * 30 * 3;  // 40 x 30 in 24-bit pixels
  const struct {
    const char* what;
    SizeVerdict verdict, expected;
  } cases[] = {
      {"40 x 30", judge(Dds(40, 30, 0, 0), whole), SizeVerdict::kShowable},
      {"all six levels of 40 x 30", judge(Dds(40, 30, 0, 6), whole + 1200), SizeVerdict::kShowable},
      {"a seventh level", judge(Dds(40, 30, 0, 7), whole + 1200), SizeVerdict::kImplausible},
      {"4,278,190,335 levels", judge(Dds(40, 30, 0, 0xFF0000FF), whole), SizeVerdict::kImplausible},
      {"16 slices at a bit a pixel", judge(Dds(40, 30, 16, 0), 128 + 16 * 150), SizeVerdict::kShowable},
      {"65,280 slices in a small file", judge(Dds(40, 30, 65280, 0), 3768), SizeVerdict::kImplausible},
      {"an array of a million pictures", judge(Dds(40, 30, 0, 0, 1000000), 4000), SizeVerdict::kImplausible},
      {"4,294,967,295 squared", judge(Dds(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0), 1ull << 40),
       SizeVerdict::kImplausible},
      {"30000 x 30000 with its data", judge(Dds(30000, 30000, 0, 0), 128 + 2700000000ull), SizeVerdict::kTooLarge},
  };
  for (const auto& c : cases) EXPECT_EQ(c.verdict, c.expected) << c.what;
}

}  // namespace
