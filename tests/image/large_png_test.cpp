// PNG pictures beyond a full decode within the pixel budget, made here with libpng: read a row at a time
// and reduced by area on the way, with known content checked in the reduced pixels; every kind of PNG
// pixel turned into BGRA; interlaced ones refused; files cut short or damaged; the embedded profile; and
// one beyond the process's own budget opened and shown through the loader.
#include <windows.h>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "image/image_loader.h"
#include "image/picture_header.h"
#include "image/pixel_budget.h"
#include "image/png_source.h"
#include "image/wic_factory.h"
#include "tests/image/rgb_profile.h"
#include "tests/support/files.h"
#include "tests/support/process_memory.h"
#include "tests/support/temp_dir.h"

using namespace image;

namespace {

struct PngKind {
  int colour_type = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<png_byte> transparency;  // tRNS alphas of the palette's entries
  std::vector<std::uint8_t> profile;   // iCCP when not empty
};

PngKind Kind(int colour_type, int depth, std::vector<png_color> palette = {}, std::vector<png_byte> transparency = {}) {
  PngKind kind;
  kind.colour_type = colour_type;
  kind.depth = depth;
  kind.palette = std::move(palette);
  kind.transparency = std::move(transparency);
  return kind;
}

// `left` four times, then `right` four times: one row of an 8-pixel picture as the file stores it.
std::vector<std::uint8_t> Halves(const std::vector<std::uint8_t>& left, const std::vector<std::uint8_t>& right) {
  std::vector<std::uint8_t> row;
  for (const auto* half : {&left, &right})
    for (int i = 0; i < 4; ++i) row.insert(row.end(), half->begin(), half->end());
  return row;
}

// The file with one byte of a chunk's data changed and the chunk's CRC made right again, so that only a
// reader looking into the data finds the damage.
void DamageChunk(std::vector<std::uint8_t>& file, const char* type, size_t at) {
  for (size_t i = 8; i + 12 <= file.size();) {
    const size_t length = size_t{file[i]} << 24 | size_t{file[i + 1]} << 16 | size_t{file[i + 2]} << 8 | file[i + 3];
    if (std::memcmp(file.data() + i + 4, type, 4) == 0 && at < length && i + 12 + length <= file.size()) {
      file[i + 8 + at] ^= 0xFF;
      const uLong crc = crc32(0, file.data() + i + 4, static_cast<uInt>(length + 4));
      for (int b = 0; b < 4; ++b) file[i + 8 + length + b] = static_cast<std::uint8_t>(crc >> (24 - 8 * b));
      return;
    }
    i += 12 + length;
  }
}

// Fills row y of the picture in the file's own sample layout.
using RowFill = std::function<void(int y, std::uint8_t* row)>;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

// libpng's errors come back to this frame's setjmp; it holds nothing with a destructor.
bool WriteRows(png_structp png, png_infop info, const PngKind& kind, int w, int h, const RowFill& fill,
               std::uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), kind.depth, kind.colour_type,
               kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!kind.palette.empty())
    png_set_PLTE(png, info, kind.palette.data(), static_cast<int>(kind.palette.size()));
  if (!kind.transparency.empty())
    png_set_tRNS(png, info, kind.transparency.data(), static_cast<int>(kind.transparency.size()), nullptr);
  if (!kind.profile.empty())
    png_set_iCCP(png, info, "made here", PNG_COMPRESSION_TYPE_BASE, kind.profile.data(),
                 static_cast<png_uint_32>(kind.profile.size()));
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < h; ++y) {
      fill(y, row);
      png_write_row(png, row);
    }
  png_write_end(png, info);
  return true;
}

// A picture written a row at a time, so a large one is never held whole here either.
bool WritePng(const std::wstring& path, const PngKind& kind, int w, int h, const RowFill& fill) {
  const std::unique_ptr<FILE, FileCloser> file(_wfopen(path.c_str(), L"wb"));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (file && info) {
    png_init_io(png, file.get());
    const int channels = kind.colour_type == PNG_COLOR_TYPE_RGB         ? 3
                         : kind.colour_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : kind.colour_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                          : 1;
    std::vector<std::uint8_t> row((static_cast<size_t>(w) * channels * kind.depth + 7) / 8);
    written = WriteRows(png, info, kind, w, h, fill, row.data());
  }
  if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  return written && file && std::fflush(file.get()) == 0;
}

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// 8-bit RGB quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
RowFill Quadrants(int w, int h) {
  return [w, h](int y, std::uint8_t* row) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = y < h / 2 ? (x < w / 2 ? kRed : kGreen) : (x < w / 2 ? kBlue : kWhite);
      row[3 * x] = static_cast<std::uint8_t>(c >> 16);
      row[3 * x + 1] = static_cast<std::uint8_t>(c >> 8);
      row[3 * x + 2] = static_cast<std::uint8_t>(c);
    }
  };
}

std::uint32_t At(const BgraBuffer& p, int x, int y) { return p.Row(y)[x]; }
int Channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// An RGB profile of sRGB's primaries with linear tone curves: half of full scale means far brighter in sRGB.
std::vector<std::uint8_t> LinearProfile() { return test_support::RgbProfile(test_support::kSrgbPrimaries, 1.0); }

class LargePngTest : public ::testing::Test {
 protected:
  test_support::TempDir dir_;
};

}  // namespace

TEST_F(LargePngTest, APictureBeyondASmallBudgetIsReducedAsItsRowsStream) {
  constexpr int kW = 4000, kH = 3000;  // 48 MB as 32-bit pixels
  const std::wstring path = dir_.File(L"quadrants.png");
  ASSERT_TRUE(WritePng(path, {}, kW, kH, Quadrants(kW, kH)));
  // A budget of 16 MiB: not even one full copy fits, half the size does.
  const CPixelBudget small(16u << 20);
  const auto declared = ReadPictureHeader(ReadFileHead(path, 64));
  ASSERT_TRUE(declared.has_value());
  EXPECT_FALSE(declared->interlaced);
  EXPECT_FALSE(DecodableWithin(kW, kH, DecodeScaling::kNone, small.bytes()));
  EXPECT_EQ(JudgeDeclaredSize(*declared, test_support::ReadBytes(path).size(), small.bytes()), SizeVerdict::kShowable);
  EXPECT_EQ(LargestLevelWithin(kW, kH, DecodeScaling::kBox, 1, small.bytes()), 2);

  const auto png = CPngImage::Open(path);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->width(), kW);
  EXPECT_EQ(png->height(), kH);
  EXPECT_TRUE(png->icc_profile().empty());
  // Half size: every target pixel lies within one quadrant, right up to the edges between them.
  BgraBuffer half;
  ASSERT_TRUE(png->Decode(kW / 2, kH / 2, half));
  ASSERT_EQ(half.width, kW / 2);
  ASSERT_EQ(half.height, kH / 2);
  const struct {
    int x, y;
    std::uint32_t colour;
  } edges[] = {
      {0, 0, kRed},      {999, 749, kRed},    {1000, 0, kGreen},     {1999, 749, kGreen},
      {0, 750, kBlue},   {999, 1499, kBlue},  {1000, 750, kWhite},   {1999, 1499, kWhite},
  };
  for (const auto& e : edges) EXPECT_EQ(At(half, e.x, e.y), e.colour) << e.x << ", " << e.y;

  // 4000 / 333 is no whole ratio: the column across the middle mixes red and green about half and half.
  BgraBuffer fit;
  ASSERT_TRUE(png->Decode(333, 250, fit));
  ASSERT_EQ(fit.width, 333);
  ASSERT_EQ(fit.height, 250);
  EXPECT_EQ(At(fit, 80, 60), kRed);
  EXPECT_EQ(At(fit, 250, 60), kGreen);
  EXPECT_EQ(At(fit, 80, 190), kBlue);
  EXPECT_EQ(At(fit, 250, 190), kWhite);
  const std::uint32_t middle = At(fit, 166, 60);
  EXPECT_NEAR(Channel(middle, 16), 128, 10) << std::hex << middle;
  EXPECT_NEAR(Channel(middle, 8), 128, 10) << std::hex << middle;
  EXPECT_EQ(Channel(middle, 0), 0);
  EXPECT_EQ(middle >> 24, 0xFFu);

  // Nothing asked (or more than the picture): its own size, never enlarged.
  BgraBuffer whole;
  ASSERT_TRUE(png->Decode(0, 0, whole));
  EXPECT_EQ(whole.width, kW);
  EXPECT_EQ(At(whole, kW / 2 - 1, kH / 2 - 1), kRed);
  EXPECT_EQ(At(whole, kW / 2, kH / 2), kWhite);
  int w = 0, h = 0;
  png->ScaledSize(kW * 2, 100, w, h);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, 100);
}

TEST_F(LargePngTest, AnInterlacedPictureBeyondTheBudgetIsNotShown) {
  // Adam7 spreads each pass over the whole picture: rows come whole only once all of it is held.
  constexpr int kW = 4000, kH = 3000;
  const std::wstring path = dir_.File(L"interlaced.png");
  PngKind kind;
  kind.interlaced = true;
  ASSERT_TRUE(WritePng(path, kind, kW, kH, Quadrants(kW, kH)));
  const CPixelBudget small(16u << 20);
  const auto declared = ReadPictureHeader(ReadFileHead(path, 64));
  ASSERT_TRUE(declared.has_value());
  EXPECT_TRUE(declared->interlaced);
  EXPECT_EQ(JudgeDeclaredSize(*declared, test_support::ReadBytes(path).size(), small.bytes()), SizeVerdict::kTooLarge);
  EXPECT_EQ(CPngImage::Open(path), nullptr) << "the reducing decoder does not take it either";
  // Within a budget that holds it twice, the platform's decoder shows it as before.
  EXPECT_EQ(JudgeDeclaredSize(*declared, test_support::ReadBytes(path).size(), 128u << 20), SizeVerdict::kShowable);
}

TEST_F(LargePngTest, EveryKindOfPixelComesOutAsBgraWithStraightAlpha) {
  // 8 x 4 pictures (so that sub-byte samples fill whole bytes) reduced to 4 x 2: left half, right half.
  const struct {
    const char* what;
    PngKind kind;
    std::vector<std::uint8_t> row;  // one row as the file stores it
    std::uint32_t left, right;
  } cases[] = {
      {"grey, 1 bit", Kind(PNG_COLOR_TYPE_GRAY, 1), {0x0F}, 0xFF000000, 0xFFFFFFFF},
      {"grey, 8 bits", Kind(PNG_COLOR_TYPE_GRAY, 8), Halves({0x40}, {0xC0}), 0xFF404040, 0xFFC0C0C0},
      {"grey and alpha, 8 bits", Kind(PNG_COLOR_TYPE_GRAY_ALPHA, 8), Halves({0x80, 0x40}, {0x20, 0xFF}), 0x40808080,
       0xFF202020},
      {"palette, 4 bits, with transparency",
       Kind(PNG_COLOR_TYPE_PALETTE, 4, {{0, 0, 0}, {10, 20, 30}, {200, 100, 50}}, {255, 100}), {0x11, 0x11, 0x22, 0x22},
       0x640A141E, 0xFFC86432},
      // Scaled with rounding, not cut to the high byte: 0x12FF is 19, 0x9A00 is 153.
      {"RGB, 16 bits", Kind(PNG_COLOR_TYPE_RGB, 16),
       Halves({0xFF, 0xFF, 0x80, 0x80, 0, 0}, {0x12, 0xFF, 0x56, 0x80, 0x9A, 0x00}), 0xFFFF8000, 0xFF135699},
      {"RGBA, 16 bits: opaque red beside transparent green", Kind(PNG_COLOR_TYPE_RGB_ALPHA, 16),
       Halves({0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}, {0, 0, 0xFF, 0xFF, 0, 0, 0, 0}), kRed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::wstring path = dir_.File(L"kind.png");
    ASSERT_TRUE(WritePng(path, c.kind, 8, 4, [&](int, std::uint8_t* row) { std::copy(c.row.begin(), c.row.end(), row); }));
    const auto png = CPngImage::Open(path);
    ASSERT_NE(png, nullptr);
    BgraBuffer out;
    ASSERT_TRUE(png->Decode(4, 2, out));
    EXPECT_EQ(out.pixels, (std::vector<std::uint32_t>{c.left, c.left, c.right, c.right, c.left, c.left, c.right, c.right}))
        << std::hex << out.pixels[0] << " " << out.pixels[3];
  }
  // The opaque red and the transparent green as one pixel: half transparent, and red, untinted by the green.
  const std::wstring path = dir_.File(L"kind.png");
  const auto png = CPngImage::Open(path);
  ASSERT_NE(png, nullptr);
  BgraBuffer one;
  ASSERT_TRUE(png->Decode(1, 1, one));
  EXPECT_EQ(one.pixels[0], 0x80FF0000u);
}

TEST_F(LargePngTest, AFileCutShortGivesTheRowsItHoldsAndDamageNeverTakesTheProcessDown) {
  constexpr int kW = 400, kH = 300;
  const std::wstring whole_path = dir_.File(L"whole.png");
  ASSERT_TRUE(WritePng(whole_path, {}, kW, kH, Quadrants(kW, kH)));
  const std::vector<std::uint8_t> whole = test_support::ReadBytes(whole_path);
  ASSERT_GT(whole.size(), 1000u);

  // Cut after about two thirds of its data: the top half whole, the bottom rows transparent.
  const std::wstring cut_path = dir_.File(L"cut.png");
  ASSERT_TRUE(test_support::WriteBytes(cut_path, {whole.begin(), whole.begin() + whole.size() * 2 / 3}));
  BgraBuffer part;
  {
    const auto cut = CPngImage::Open(cut_path);  // holds the file open while it lives
    ASSERT_NE(cut, nullptr);
    ASSERT_TRUE(cut->Decode(200, 150, part));
  }
  EXPECT_EQ(At(part, 10, 10), kRed);
  EXPECT_EQ(At(part, 190, 10), kGreen);
  EXPECT_EQ(At(part, 10, 149), 0u) << "not decoded: transparent";
  EXPECT_EQ(At(part, 190, 149), 0u);

  // Every cut, and bytes flipped all over the data: a picture of the size asked, or the load-error state.
  int decoded = 0;
  for (size_t size = 0; size < whole.size(); size += whole.size() / 97 + 1) {
    ASSERT_TRUE(test_support::WriteBytes(cut_path, {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)}));
    BgraBuffer pixels;
    if (const auto png = CPngImage::Open(cut_path); png && png->Decode(40, 30, pixels)) {
      ASSERT_EQ(pixels.width, 40) << size;
      ASSERT_EQ(pixels.height, 30) << size;
      ++decoded;
    }
  }
  EXPECT_GT(decoded, 0);
  // Damage in any chunk (its CRC then fails), and damage in the compressed pixels behind a right CRC (which
  // zlib or the row filters meet).
  for (size_t at = 0; at < whole.size(); at += whole.size() / 31 + 1) {
    for (bool behind_crc : {false, true}) {
      std::vector<std::uint8_t> damaged = whole;
      if (behind_crc) {
        DamageChunk(damaged, "IDAT", at / 4);
      } else {
        for (size_t i = at; i < std::min(damaged.size(), at + 16); ++i) damaged[i] ^= 0x5A;
      }
      ASSERT_TRUE(test_support::WriteBytes(cut_path, damaged));
      BgraBuffer pixels;
      const auto png = CPngImage::Open(cut_path);
      if (png && png->Decode(40, 30, pixels)) {
        ASSERT_EQ(pixels.pixels.size(), 1200u) << at;
      }
    }
  }
}

TEST_F(LargePngTest, TheEmbeddedProfileIsKeptAndADamagedOneIgnored) {
  PngKind kind;
  kind.profile = LinearProfile();
  const auto grey = [](int, std::uint8_t* row) { std::fill(row, row + 3 * 16, std::uint8_t{128}); };
  const std::wstring path = dir_.File(L"profiled.png");
  ASSERT_TRUE(WritePng(path, kind, 16, 16, grey));
  auto png = CPngImage::Open(path);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->icc_profile(), kind.profile);
  png.reset();

  // The compressed profile damaged behind a right CRC: libpng cannot inflate it and drops the chunk.
  std::vector<std::uint8_t> bytes = test_support::ReadBytes(path);
  DamageChunk(bytes, "iCCP", std::strlen("made here") + 2 + 20);
  ASSERT_TRUE(test_support::WriteBytes(path, bytes));
  png = CPngImage::Open(path);
  ASSERT_NE(png, nullptr) << "the picture opens without its profile";
  EXPECT_TRUE(png->icc_profile().empty());
  BgraBuffer pixels;
  ASSERT_TRUE(png->Decode(8, 8, pixels));
  EXPECT_EQ(pixels.pixels[0], 0xFF808080u);
}

TEST_F(LargePngTest, APictureBeyondTheProcessBudgetOpensAndShowsAtFitColourManaged) {
  ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  CreateImagingFactory();
  CPixelBudget& budget = CPixelBudget::Instance();
  // Just beyond two full copies within the budget: the platform's decoder would hold one of its own.
  constexpr int kW = 12000;
  const int h = static_cast<int>(budget.bytes() / 8 / kW) + 8;
  ASSERT_FALSE(DecodableWithin(kW, h, DecodeScaling::kNone, budget.bytes()));
  PngKind kind;
  kind.profile = LinearProfile();
  const std::wstring path = dir_.File(L"large.png");
  ASSERT_TRUE(WritePng(path, kind, kW, h, [](int, std::uint8_t* row) { std::fill(row, row + 3 * kW, std::uint8_t{128}); }));
  const std::uint64_t held = budget.in_use();
  {
    const auto loader = OpenImageFile(path);
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(ScalingOf(*loader), DecodeScaling::kBox);
    EXPECT_EQ(GetOrientedSize(loader.get()), (std::pair<int, int>{kW, h})) << "the size the file declares";
    const int fit_h = h * 600 / kW;
    BgraBuffer plain, managed;
    const std::uint64_t before = test_support::PrivateBytesOf(GetCurrentProcess()).value();
    ASSERT_TRUE(DecodeToPixels(*loader, 600, fit_h, false, plain));
    const std::uint64_t after = test_support::PrivateBytesOf(GetCurrentProcess()).value();
    EXPECT_LT(after, before + (64u << 20)) << "rows, not the picture";
    EXPECT_EQ(plain.width, 600);
    EXPECT_EQ(At(plain, 300, fit_h / 2), 0xFF808080u);
    ASSERT_TRUE(DecodeToPixels(*loader, 600, fit_h, true, managed));
    // Half of full scale in linear light is about 188 in sRGB.
    EXPECT_NEAR(Channel(At(managed, 300, fit_h / 2), 8), 188, 4) << std::hex << At(managed, 300, fit_h / 2);
    EXPECT_EQ(budget.in_use(), held) << "the reduced decodes gave their part back";
  }
  ReleaseImagingFactory();
  CoUninitialize();
}
