// FreeImage.dll as the viewer calls it: every read-only format a tool here writes decodes to the known
// pixels, camera raw prefers a full-size preview, and TIFF kinds the platform cannot read reach the library.
#include <windows.h>
#include <psapi.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "basic_lib/gdiplus.h"
#include "image/image_loader.h"
#include "image/wic_factory.h"
#include "tests/image/saved_files.h"
#include "tests/support/files.h"
#include "tests/support/freeimage_library.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

using Microsoft::WRL::ComPtr;

namespace {

std::wstring Fixture(const std::wstring& name) {
  return test_support::TestBinDirectory() + L"fixtures\\formats\\" + name;
}

// What a fixture shows (see make-format-fixtures.sh).
enum class Look {
  kKnown,     // red, green, blue and white corner blocks on grey
  kMirrored,  // the same mirrored left to right (a camera raw's developed data)
  kMono,      // white top-left block and small square on black
  kGrey,      // kKnown in grey
  kAsXyz,     // kKnown's samples taken for CIE XYZ (tiffcp's LogLuv): red and blue carry no luminance and
              // show black, as libtiff's own tiff2rgba shows them
};

struct Case {
  const wchar_t* file;
  Look look;
  int tolerance;      // per channel; 0 for lossless formats
  bool check_middle;  // the mid-grey is compared too (not where tone mapping or development moves it)
  int width = 40, height = 30;  // a fax line is wider, the picture at its left; Koala's size is fixed
};

constexpr Case kCases[] = {
    {L"known.psd", Look::kKnown, 0, true},
    {L"known.tga", Look::kKnown, 0, true},
    {L"known_rle.tga", Look::kKnown, 0, true},
    {L"known_mapped.tga", Look::kKnown, 0, true},
    {L"known_netpbm.tga", Look::kKnown, 0, true},
    {L"known_netpbm_rle.tga", Look::kKnown, 0, true},
    {L"known_netpbm_mapped.tga", Look::kKnown, 0, true},
    {L"known.dds", Look::kKnown, 0, true},
    {L"known.hdr", Look::kKnown, 8, false},
    {L"known.pfm", Look::kKnown, 8, false},
    {L"known.exr", Look::kKnown, 2, true},  // linear light, encoded back to sRGB
    {L"known.jng", Look::kKnown, 12, true},
    {L"known.pict", Look::kKnown, 0, true},
    {L"known.pct", Look::kKnown, 0, true},
    {L"known.pic", Look::kKnown, 0, true},
    {L"known.ras", Look::kKnown, 0, true},
    {L"known_netpbm.ras", Look::kKnown, 0, true},
    {L"known.sgi", Look::kKnown, 0, true},
    {L"known_netpbm.sgi", Look::kKnown, 0, true},
    {L"known.rgb", Look::kKnown, 0, true},
    {L"known.rgba", Look::kKnown, 0, true},
    {L"known.bw", Look::kGrey, 0, true},
    {L"known.pcx", Look::kKnown, 0, true},
    {L"known_netpbm.pcx", Look::kKnown, 0, true},
    {L"known.iff", Look::kKnown, 0, true},
    {L"known.lbm", Look::kKnown, 0, true},
    {L"known.jp2", Look::kKnown, 0, true},
    {L"known.j2k", Look::kKnown, 0, true},
    {L"known.j2c", Look::kKnown, 0, true},
    {L"known.webp", Look::kKnown, 0, true},
    {L"known.jxr", Look::kKnown, 0, true},
    {L"known.wdp", Look::kKnown, 0, true},
    {L"known.hdp", Look::kKnown, 0, true},
    {L"known_lossy.jxr", Look::kKnown, 12, true},
    {L"known.xpm", Look::kKnown, 0, true},
    {L"known_netpbm.xpm", Look::kKnown, 0, true},
    {L"known.ppm", Look::kKnown, 0, true},
    {L"known_ascii.ppm", Look::kKnown, 0, true},
    {L"known.pgm", Look::kGrey, 0, true},
    {L"known_mono.pbm", Look::kMono, 0, true},
    {L"known_mono.xbm", Look::kMono, 0, true},
    {L"known_netpbm.xbm", Look::kMono, 0, true},
    {L"known_mono.wbmp", Look::kMono, 0, true},
    {L"known_mono.wap", Look::kMono, 0, true},
    {L"known_mono.wbm", Look::kMono, 0, true},
    {L"known_mono.g3", Look::kMono, 0, true, 1728, 30},
    {L"known_mono.cut", Look::kMono, 0, true},
    {L"known_mono.koa", Look::kMono, 0, true, 320, 200},  // an 8 x 8 white cell
    // Camera raw: the full-size preview shown as it is; a smaller one is not taken for the picture.
    {L"raw_full_preview.dng", Look::kKnown, 0, true},
    {L"raw_jpeg_preview.dng", Look::kKnown, 12, true},
    {L"raw_small_preview.dng", Look::kMirrored, 60, false},
    {L"raw_no_preview.dng", Look::kMirrored, 60, false},
};

constexpr Case kTiffCases[] = {
    {L"tiff_logluv.tif", Look::kAsXyz, 8, false},
    {L"tiff_old_jpeg.tif", Look::kKnown, 12, true},
    {L"tiff_float_predictor.tif", Look::kKnown, 8, false},
    {L"tiff_tiled_jpeg.tif", Look::kKnown, 12, true},
};

struct Point {
  int x, y;
};
// Inside the four corner blocks and the middle, on the 40 x 30 picture.
constexpr Point kPoints[5] = {{2, 2}, {37, 2}, {2, 27}, {37, 27}, {20, 15}};

constexpr std::uint32_t kExpected[][5] = {
    /* kKnown */ {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080},
    /* kMirrored */ {0x00FF00, 0xFF0000, 0xFFFFFF, 0x0000FF, 0x808080},
    /* kMono */ {0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000},
    /* kGrey: checked apart */ {},
    /* kAsXyz */ {0x000000, 0x00FF00, 0x000000, 0xFFFFFF, 0x808080},
};

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
  return text;
}

bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// The case's sample points, checked against what it shows; every mismatch reported.
void ExpectKnownPixels(const Case& c, const image::BgraBuffer& pixels) {
  ASSERT_EQ(pixels.width, c.width);
  ASSERT_EQ(pixels.height, c.height);
  std::uint32_t seen[5];
  for (int i = 0; i < 5; ++i) {
    seen[i] = pixels.Row(kPoints[i].y)[kPoints[i].x] & 0xFFFFFF;
  }
  if (c.look == Look::kGrey) {
    // Grey levels of red, green, blue, white: neutral, white stays white, green the lightest of the three.
    for (std::uint32_t p : seen) EXPECT_TRUE(Near(p, (p & 0xFF) * 0x010101u, 0)) << Hex(p) << " is not grey";
    EXPECT_EQ(seen[3], 0xFFFFFFu);
    EXPECT_GT(seen[1] & 0xFF, seen[0] & 0xFF) << "green lighter than red";
    EXPECT_GT(seen[0] & 0xFF, seen[2] & 0xFF) << "red lighter than blue";
    EXPECT_NEAR(static_cast<int>(seen[4] & 0xFF), 0x80, 2);
    return;
  }
  const auto& expected = kExpected[static_cast<int>(c.look)];
  for (int i = 0; i < (c.check_middle ? 5 : 4); ++i)
    EXPECT_TRUE(Near(seen[i], expected[i], c.tolerance))
        << "at (" << kPoints[i].x << ", " << kPoints[i].y << "): " << Hex(seen[i]) << ", expected " << Hex(expected[i]);
}

class FreeImageTest : public test_support::ImagingTest {
 protected:
  // As the viewer calls it: loaded for the one call, then unloaded.
  static ComPtr<IWICBitmapSource> LoadThroughLibrary(const std::wstring& path) {
    return test_support::LoadThroughFreeImage(path, image::ImagingFactory());
  }
  // A picture the test built, written under `name` and read through the library.
  static bool DecodeBuilt(const wchar_t* name, const std::vector<std::uint8_t>& bytes, image::BgraBuffer& pixels) {
    const test_support::TempDir folder(L"built");
    if (!test_support::WriteBytes(folder.File(name), bytes)) return false;
    const ComPtr<IWICBitmapSource> source = LoadThroughLibrary(folder.File(name));
    return source && image::ReadSourcePixels(source.Get(), pixels);
  }

  basic_lib::ScopedGdiplus gdiplus_;
};

}  // namespace

TEST_F(FreeImageTest, EveryWrittenFormatDecodesToItsKnownPixels) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)));
    const ComPtr<IWICBitmapSource> source = LoadThroughLibrary(Fixture(c.file));
    image::BgraBuffer pixels;
    EXPECT_TRUE(source && image::ReadSourcePixels(source.Get(), pixels)) << "not decoded";
    if (!pixels.empty()) ExpectKnownPixels(c, pixels);
  }
}

TEST_F(FreeImageTest, TiffKindsThePlatformCannotReadOpenThroughTheLoader) {
  image::OpenOptions options;
  options.freeimage_folder = test_support::DistDirectory();
  for (const Case& c : kTiffCases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)));
    const auto loader = image::OpenImageFile(Fixture(c.file), options);
    image::BgraBuffer pixels;
    EXPECT_TRUE(loader && image::DecodeToPixels(*loader, c.width, c.height, false, pixels)) << "not decoded";
    if (!pixels.empty()) ExpectKnownPixels(c, pixels);
  }
}

TEST_F(FreeImageTest, TwoChannelGreyWithAlphaKeepsItsTransparency) {
  image::OpenOptions options;
  options.freeimage_folder = test_support::DistDirectory();
  const auto loader = image::OpenImageFile(Fixture(L"tiff_grey_alpha.tif"), options);
  ASSERT_NE(loader, nullptr);
  image::BgraBuffer pixels;
  ASSERT_TRUE(image::DecodeToPixels(*loader, 40, 30, false, pixels));
  EXPECT_EQ(pixels.Row(2)[2] >> 24, 0xFFu) << "left half opaque";
  EXPECT_EQ(pixels.Row(27)[37] >> 24, 0u) << "right half transparent";
  EXPECT_EQ(pixels.Row(15)[10] & 0xFFFFFF, 0x808080u);
}

// A long session reads far more pictures through the library than a C++ runtime's set-up can be repeated
// in one process (about a thousand): every call must still find it working.
TEST_F(FreeImageTest, ThePicturesOfALongSessionEachLoadTheLibraryAgain) {
  const std::wstring picture = Fixture(L"known.tga");
  for (int i = 0; i < 1500; ++i) {
    const ComPtr<IWICBitmapSource> source = LoadThroughLibrary(picture);
    UINT w = 0, h = 0;
    ASSERT_TRUE(source && SUCCEEDED(source->GetSize(&w, &h)) && w == 40 && h == 30) << "call " << i;
  }
}

// A 4 x 2 grey PSD whose run-length rows are `rows` (each a row's packed bytes).
std::vector<std::uint8_t> RunLengthPsd(const std::vector<std::vector<std::uint8_t>>& rows) {
  std::vector<std::uint8_t> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1,  // version 1, one channel
                                   0, 0, 0, 2, 0, 0, 0, 4, 0, 8, 0, 1,              // 2 x 4, 8 bits, grey
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // no colours, resources, layers
                                   0, 1};                                           // run-length
  for (const auto& row : rows) psd.insert(psd.end(), {0, static_cast<std::uint8_t>(row.size())});
  for (const auto& row : rows) psd.insert(psd.end(), row.begin(), row.end());
  return psd;
}

// Packets that claim more than their row holds, or more bytes than are left, are cut to what is there.
TEST_F(FreeImageTest, RunLengthPacketsBeyondTheirRowStayInIt) {
  const test_support::TempDir folder(L"psd");
  const struct {
    const char* what;
    std::vector<std::vector<std::uint8_t>> rows;
  } cases[] = {
      {"a literal packet of 128 bytes in a row of 4", {{0x7F, 10, 20, 30, 40, 50}, {0x03, 1, 2, 3, 4}}},
      {"a literal packet longer than the bytes left", {{0x05, 10, 20}, {0x03, 1, 2, 3, 4}}},
      {"a repeat of 129 in a row of 4, then more packets", {{0x80 + 1, 7, 0x7F, 1}, {0xFD, 9}}},
      {"a repeat with its byte missing", {{0x03, 1, 2, 3, 4}, {0xFD}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring path = folder.File(L"damaged.psd");
    ASSERT_TRUE(test_support::WriteBytes(path, RunLengthPsd(c.rows)));
    const ComPtr<IWICBitmapSource> source = LoadThroughLibrary(path);
    UINT w = 0, h = 0;
    if (source) {
      EXPECT_TRUE(SUCCEEDED(source->GetSize(&w, &h)) && w == 4 && h == 2);
    }
  }
  ASSERT_TRUE(test_support::WriteBytes(folder.File(L"whole.psd"), RunLengthPsd({{0xFD, 9}, {0x03, 1, 2, 3, 4}})));
  const ComPtr<IWICBitmapSource> whole = LoadThroughLibrary(folder.File(L"whole.psd"));
  image::BgraBuffer pixels;
  ASSERT_TRUE(whole && image::ReadSourcePixels(whole.Get(), pixels));
  EXPECT_EQ(pixels.Row(0)[3] & 0xFF, 9u);
  EXPECT_EQ(pixels.Row(1)[2] & 0xFF, 3u);
}

// An 8 x 2 PICT of four colours (black, red, green, blue) in a packed 8-bit pixel map (opcode 0x98): `rows`
// are the rows' packed bytes, `colour_count` what its colour table declares less one, `flags` its flags.
std::vector<std::uint8_t> IndexedPict(const std::vector<std::vector<std::uint8_t>>& rows,
                                      std::uint16_t colour_count = 3, std::uint16_t flags = 0) {
  std::vector<std::uint8_t> pict(512, 0);  // the empty header before a PICT's own
  const auto put = [&](std::initializer_list<std::uint32_t> words) {  // big-endian 16-bit words
    for (const std::uint32_t w : words)
      pict.insert(pict.end(), {static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
  };
  const std::initializer_list<std::uint32_t> bounds = {0, 0, 2, 8};  // top, left, bottom, right
  put({0}), put(bounds), put({0x0011, 0x02FF});  // size, frame, version 2
  put({0x0C00}), pict.insert(pict.end(), 24, 0);  // the version 2 header
  put({0x0098, 0x8000 | 8}), put(bounds);          // a pixel map of 8 bytes a row
  put({0, 0, 0, 0, 72, 0, 72, 0});                 // version, packing, resolution
  put({0, 8, 1, 8}), pict.insert(pict.end(), 12, 0);  // 8 bits, one component; plane bytes, table, reserved
  put({0, 0, flags, colour_count});                // the colour table's seed, flags and size
  const std::uint32_t colours[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  for (std::uint32_t i = 0; i <= std::min<std::uint32_t>(colour_count, 3); ++i)
    put({i, (colours[i] >> 16) * 0x101, ((colours[i] >> 8) & 0xFF) * 0x101, (colours[i] & 0xFF) * 0x101});
  put(bounds), put(bounds), put({0});  // source and destination, transfer mode
  for (const auto& row : rows) {
    pict.push_back(static_cast<std::uint8_t>(row.size()));
    pict.insert(pict.end(), row.begin(), row.end());
  }
  put({0x00FF});  // the end
  return pict;
}

// Runs that go past their row, and a colour table larger than any palette, stay inside what the reader
// holds: the row is cut at its end and the next row read where it begins; the table is refused.
TEST_F(FreeImageTest, PictRowsAndTablesStayInsideThePicture) {
  const std::vector<std::uint8_t> red_row = {0xF9, 1};  // 8 times colour 1
  const std::vector<std::uint8_t> second_row = {0x07, 0, 1, 2, 3, 0, 1, 2, 3};
  std::vector<std::uint8_t> long_literal = {0x7F};
  long_literal.insert(long_literal.end(), 128, 1);
  const struct {
    const char* what;
    std::vector<std::uint8_t> pict;
    bool reads;
  } cases[] = {
      {"whole", IndexedPict({red_row, second_row}), true},
      {"a repeat of 128 in a row of 8", IndexedPict({{0x81, 1}, second_row}), true},
      {"a literal of 128 in a row of 8", IndexedPict({long_literal, second_row}), true},
      {"a colour table of 65,535 entries", IndexedPict({red_row, second_row}, 0xFFFE, 0x8000), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    image::BgraBuffer pixels;
    const bool read = DecodeBuilt(L"damaged.pict", c.pict, pixels);
    ASSERT_EQ(read, c.reads);
    if (!read) continue;
    ASSERT_EQ(pixels.width, 8);
    ASSERT_EQ(pixels.height, 2);
    EXPECT_EQ(pixels.Row(0)[7] & 0xFFFFFF, 0xFF0000u) << "the first row: colour 1 to its end";
    const std::uint32_t expected[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixels.Row(1)[x] & 0xFFFFFF, expected[x % 4]) << "x " << x;
  }
}

// A 16-colour PCX as EGA-era programs wrote it (ImageMagick writes 8 bits a pixel instead): four planes of
// one bit, run-length coded, with the palette in the header. 20 x 6: colour 1 (red) in the left half of
// the top three rows, colour 2 (green) in its right half, colour 3 (blue) below, colour 9 at the last pixel.
std::vector<std::uint8_t> PlanarPcx() {
  constexpr int kWidth = 20, kHeight = 6, kLineBytes = 4;  // 3 bytes of bits, rounded up to even
  const auto colour = [](int x, int y) {
    return x == kWidth - 1 && y == kHeight - 1 ? 9 : y < 3 ? (x < 10 ? 1 : 2) : 3;
  };
  std::vector<std::uint8_t> pcx = {10, 5, 1, 1, 0, 0, 0, 0, kWidth - 1, 0, kHeight - 1, 0, 72, 0, 72, 0};
  const std::uint8_t palette[16][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {}, {}, {}, {}, {},
                                       {255, 255, 0}};
  for (const auto& rgb : palette) pcx.insert(pcx.end(), rgb, rgb + 3);
  pcx.insert(pcx.end(), {0, 4, kLineBytes, 0, 1, 0});
  pcx.resize(128, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      std::uint8_t line[kLineBytes] = {};
      for (int x = 0; x < kWidth; ++x)
        if (colour(x, y) >> plane & 1) line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      for (const std::uint8_t b : line) {
        if (b >= 0xC0) pcx.push_back(0xC1);  // a run of one: the byte could not stand alone
        pcx.push_back(b);
      }
    }
  }
  return pcx;
}

TEST_F(FreeImageTest, PlanarSixteenColourPcxDecodesToItsPalette) {
  image::BgraBuffer pixels;
  ASSERT_TRUE(DecodeBuilt(L"planar.pcx", PlanarPcx(), pixels));
  ASSERT_EQ(pixels.width, 20);
  ASSERT_EQ(pixels.height, 6);
  EXPECT_EQ(pixels.Row(0)[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels.Row(2)[15] & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(pixels.Row(4)[3] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(pixels.Row(5)[19] & 0xFFFFFF, 0xFFFF00u);
}

// A Photo CD image pack as its base image (768 x 512) lies in it: "PCD_IPI" at 0x800, then from 0x30000
// pairs of rows of luminance each followed by a row of half-width chroma (Cb, then Cr); the larger images'
// data follows (here a sector of it: a file of exactly the base image's end is, by its size alone, a
// headerless camera raw). Light in the first rows, dark in the last; reddish on the left, bluish on the
// right. No tool here writes one.
std::vector<std::uint8_t> PhotoCd() {
  constexpr int kWidth = 768, kHeight = 512;
  std::vector<std::uint8_t> pcd(0x30000, 0);
  const char signature[] = "PCD_IPI";
  std::copy(signature, signature + 7, pcd.begin() + 0x800);
  for (int pair = 0; pair < kHeight / 2; ++pair) {
    const std::uint8_t luminance = pair < kHeight / 4 ? 180 : 40;
    pcd.insert(pcd.end(), 2 * kWidth, luminance);
    for (int x = 0; x < kWidth / 2; ++x) pcd.push_back(x < kWidth / 4 ? 156 : 216);  // Cb: neutral, then blue
    for (int x = 0; x < kWidth / 2; ++x) pcd.push_back(x < kWidth / 4 ? 197 : 137);  // Cr: red, then neutral
  }
  pcd.resize(pcd.size() + 2048, 0);
  return pcd;
}

TEST_F(FreeImageTest, PhotoCdBaseImageShowsItsLightnessAndHues) {
  image::BgraBuffer pixels;
  ASSERT_TRUE(DecodeBuilt(L"pack.pcd", PhotoCd(), pixels));
  ASSERT_EQ(pixels.width, 768);
  ASSERT_EQ(pixels.height, 512);
  const auto channel = [&](int x, int y, int shift) { return static_cast<int>(pixels.Row(y)[x] >> shift & 0xFF); };
  const auto sum = [&](int x, int y) { return channel(x, y, 16) + channel(x, y, 8) + channel(x, y, 0); };
  // One half light and the other dark. Which half is up depends on an orientation byte whose meaning in
  // real packs this test cannot confirm, so it is not judged.
  EXPECT_GT(std::abs(sum(100, 50) - sum(100, 450)), 300) << "the light and the dark half";
  EXPECT_GT(channel(100, 50, 16), channel(100, 50, 0) + 40) << "red exceeds blue on the left";
  EXPECT_GT(channel(600, 50, 0), channel(600, 50, 16) + 40) << "blue exceeds red on the right";
}

// PSD headers whose depth or channel count no PSD has are refused: a depth of 32,776 had the reader read
// rows of gigabytes into a picture of 8-bit rows.
TEST_F(FreeImageTest, PsdHeadersOfImpossibleDepthsOrChannelsAreRefused) {
  const test_support::TempDir folder(L"psd_header");
  const struct {
    const char* what;
    size_t at;  // the big-endian 16-bit field changed
    std::uint16_t value;
  } cases[] = {{"depth 32,776", 22, 0x8008}, {"depth 7", 22, 7}, {"no channels", 12, 0}, {"57 channels", 12, 57}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> psd = RunLengthPsd({{0xFD, 9}, {0x03, 1, 2, 3, 4}});
    psd[c.at] = static_cast<std::uint8_t>(c.value >> 8);
    psd[c.at + 1] = static_cast<std::uint8_t>(c.value);
    ASSERT_TRUE(test_support::WriteBytes(folder.File(L"header.psd"), psd));
    EXPECT_EQ(LoadThroughLibrary(folder.File(L"header.psd")), nullptr);
  }
}

// Headers that declare far more than their file holds, each refused before the library allocates what it
// declares: the process's peak working set stays where it was.
TEST_F(FreeImageTest, HeadersDeclaringGigabytesAreRefusedBeforeAnythingIsAllocated) {
  // A DDS of 16,777,246 rows: 2.7 GB, which the library allocated and cleared before finding the data missing.
  std::vector<std::uint8_t> dds = test_support::ReadBytes(Fixture(L"known.dds"));
  ASSERT_GE(dds.size(), 20u);
  dds[15] = 1;  // the height's high byte
  // An OpenEXR attribute of a type the library does not know (it keeps such values as they are) that claims
  // 2 GB, which the library allocated and read on for minutes.
  std::vector<std::uint8_t> exr = test_support::ReadBytes(Fixture(L"known.exr"));
  ASSERT_GT(exr.size(), 8u);
  static constexpr char kAttribute[] = "note\0ourType\0\xF0\xFF\xFF\x7F";  // name, type, size
  exr.insert(exr.begin() + 8, kAttribute, kAttribute + sizeof kAttribute - 1);
  // A data window of 268,435,486 rows: the library made and read a table of that many offsets, for minutes,
  // even when asked for the header alone.
  std::vector<std::uint8_t> tall_exr = test_support::ReadBytes(Fixture(L"known.exr"));
  static constexpr char kWindow[] = "dataWindow\0box2i\0\x10\0\0\0";
  const auto window = std::search(tall_exr.begin(), tall_exr.end(), kWindow, kWindow + sizeof kWindow - 1);
  ASSERT_NE(window, tall_exr.end());
  const size_t y_max = static_cast<size_t>(window - tall_exr.begin()) + sizeof kWindow - 1 + 12;
  tall_exr[y_max + 3] = 0x10;  // 29 + 2^28
  // A Sun raster 4,294,967,295 pixels wide: the library took the width as -1, made a picture one pixel wide
  // and filled it with rows of 4 GB.
  std::vector<std::uint8_t> wide_ras = test_support::ReadBytes(Fixture(L"known.ras"));
  ASSERT_GE(wide_ras.size(), 8u);
  std::fill(wide_ras.begin() + 4, wide_ras.begin() + 8, 0xFF);
  const test_support::TempDir folder(L"declared");
  for (const auto& [name, bytes] :
       {std::pair{L"tall.dds", dds}, std::pair{L"claims.exr", exr}, std::pair{L"tall.exr", tall_exr},
        std::pair{L"wide.ras", wide_ras}}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    ASSERT_TRUE(test_support::WriteBytes(folder.File(name), bytes));
    PROCESS_MEMORY_COUNTERS before{}, after{};
    before.cb = after.cb = sizeof before;
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before));
    EXPECT_EQ(LoadThroughLibrary(folder.File(name)), nullptr);
    ASSERT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after));
    EXPECT_LT(after.PeakWorkingSetSize, before.PeakWorkingSetSize + (512u << 20));
  }
}

TEST_F(FreeImageTest, WhatNoDecoderReadsIsRefusedQuietly) {
  for (const wchar_t* name :
       {L"missing.psd", L"text.pcx", L"text.g3", L"text.dng", L"empty.tga", L"truncated_rle.tga", L"damaged.jxr",
        L"cut_extension.wbmp"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    EXPECT_EQ(LoadThroughLibrary(Fixture(name)), nullptr);
  }
}
