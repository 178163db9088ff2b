// Decoding real files through every back-end: orientation, sizes, icon frames, colour management, the
// GDI+ and FreeImage.dll fallbacks, and damaged files.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>
#include <lcms2.h>

#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/large_picture.h"
#include "tests/support/process_memory.h"
#include "tests/image/rgb_profile.h"
#include "basic_lib/gdiplus.h"
#include "image/colour_transform.h"
#include "image/image_loader.h"
#include "image/pixel_budget.h"
#include "image/wic_factory.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

using namespace image;

namespace {

// Builds a decode fixture's full path from the test binary's directory.
std::wstring Fixture(const wchar_t* name) { return test_support::TestBinDirectory() + L"fixtures\\decode\\" + name; }

// Reads at most 64 MiB (64 << 20) from the start of the file, which is more than any fixture used
// here needs.
std::vector<std::uint8_t> ReadAll(const std::wstring& path) { return ReadFileHead(path, 64 << 20); }


// Which of red, green, blue or grey a pixel is.
char Colour(std::uint32_t p) {
  // The pixel is packed as 0xAARRGGBB: red is bits 16 to 23, green 8 to 15, blue 0 to 7, and alpha
  // is ignored.
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  // A primary colour needs its own channel above 180 and both others below 90; grey needs red
  // between 90 and 170 with green and blue within 30 of it; anything else gives '?' so blends and
  // wrong colours fail the comparison.
  if (r > 180 && g < 90 && b < 90) return 'R';
  if (g > 180 && r < 90 && b < 90) return 'G';
  if (b > 180 && r < 90 && g < 90) return 'B';
  if (r > 90 && r < 170 && std::abs(r - g) < 30 && std::abs(r - b) < 30) return '.';
  return '?';
}

// The corners of a decoded "marked" picture: top-left, top-right, bottom-left, bottom-right.
std::string Corners(const BgraBuffer& p) {
  // Samples one sixteenth in from each edge, away from the border where resampling mixes colours:
  // for 64 x 48, dx = 4 and dy = 3, so the samples are (4,3), (59,3), (4,44) and (59,44).
  const int dx = p.width / 16, dy = p.height / 16;
  return {Colour(p.Row(dy)[dx]), Colour(p.Row(dy)[p.width - 1 - dx]), Colour(p.Row(p.height - 1 - dy)[dx]),
          Colour(p.Row(p.height - 1 - dy)[p.width - 1 - dx])};
}

class DecodeTest : public ::testing::Test {
 protected:
  // Each test gets a fresh COM apartment and imaging factory, and the FreeImage folder points at
  // the distribution directory so that fallback is available.
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    CreateImagingFactory();
    ASSERT_NE(ImagingFactory(), nullptr);
    options_.freeimage_folder = test_support::DistDirectory();
  }
  void TearDown() override {
    ReleaseImagingFactory();
    CoUninitialize();
  }
  // Every open in these tests goes through the same options, so changing options_ inside a test
  // changes later opens.
  std::shared_ptr<CWICImageLoader> Open(const std::wstring& path) { return OpenImageFile(path, options_); }

  basic_lib::ScopedGdiplus gdiplus_;
  OpenOptions options_;
};

}  // namespace

TEST_F(DecodeTest, EveryOrientationComesOutUpright) {
  // Each of the eight orientation values has its own fixture, orient_1.jpg to orient_8.jpg.
  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(testing::Message() << "orientation " << n);
    auto loader = Open(Fixture((L"orient_" + std::to_wstring(n) + L".jpg").c_str()));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->info.orientation, n);
    // Whatever the stored orientation, the size reported is the upright 64 x 48.
    EXPECT_EQ(GetOrientedSize(loader.get()), (std::pair<int, int>{64, 48}));
    BgraBuffer pixels;
    ASSERT_TRUE(DecodeToPixels(*loader, 64, 48, true, pixels));
    // "RGB." is the upright layout: red top-left, green top-right, blue bottom-left and grey
    // bottom-right.
    EXPECT_EQ(Corners(pixels), "RGB.");
    ASSERT_TRUE(DecodeToPixels(*loader, 300, 200, true, pixels)) << "orientation 8: 200 x 300 scaled, then turned";
    EXPECT_EQ(pixels.width, 300);
    EXPECT_EQ(pixels.height, 200);
    EXPECT_EQ(Corners(pixels), "RGB.");
    // The full source and a 32 x 24 scaled source must also come out upright, not only
    // DecodeToPixels.
    auto full = GetFullSource(*loader, false);
    ASSERT_NE(full, nullptr);
    BgraBuffer whole;
    ASSERT_TRUE(ReadSourcePixels(full.Get(), whole));
    EXPECT_EQ(whole.width, 64);
    EXPECT_EQ(Corners(whole), "RGB.");
    auto scaled = GetScaledSource(*loader, 32, 24);
    ASSERT_TRUE(ReadSourcePixels(scaled.Get(), whole));
    EXPECT_EQ(whole.width, 32);
    EXPECT_EQ(Corners(whole), "RGB.");
  }
}

TEST_F(DecodeTest, SizesFramesAndTheScreenBitmap) {
  auto loader = Open(Fixture(L"marked.png"));
  ASSERT_NE(loader, nullptr);
  BgraBuffer exact;
  ASSERT_TRUE(DecodeToPixels(*loader, 64, 48, true, exact));
  const auto full = loader->FullPixels();
  ASSERT_NE(full, nullptr);
  // At exactly the source's size, the decode matches the loader's full pixels byte for byte.
  EXPECT_EQ(exact.pixels, full->pixels) << "the source's own size is not resampled";

  HBRUSH background = CreateSolidBrush(RGB(39, 39, 39));
  // The screen bitmap is requested at half size on a dark solid background.
  basic_lib::ScopedBitmap bitmap = DecodeToSize(*loader, 32, 24, true, background);
  ASSERT_TRUE(bitmap);
  BITMAP info{};
  GetObjectW(bitmap.get(), sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 24);
  EXPECT_FALSE(DecodeToSize(*loader, 0, 24, true, background)) << "no size: no bitmap";
  EXPECT_EQ(GetObjectType(bitmap.get()), static_cast<DWORD>(OBJ_BITMAP)) << "a failure leaves the earlier bitmap";
  DeleteObject(background);

  auto icon = Open(Fixture(L"icon.ico"));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(GetOrientedSize(icon.get()), (std::pair<int, int>{256, 256})) << "the widest frame";
}

TEST_F(DecodeTest, FallbacksReadWhatWicDoesNot) {
  test_support::TempDir dir;
  const std::wstring emf = dir.File(L"drawing.emf");
  RECT frame{0, 0, 2000, 1000};  // hundredths of a millimetre
  // The metafile's frame is 2000 x 1000 in hundredths of a millimetre, that is 20 mm by 10 mm.
  HDC dc = CreateEnhMetaFileW(nullptr, emf.c_str(), &frame, nullptr);
  ASSERT_NE(dc, nullptr);
  Rectangle(dc, 5, 5, 60, 30);
  DeleteEnhMetaFile(CloseEnhMetaFile(dc));
  auto drawing = Open(emf);
  ASSERT_NE(drawing, nullptr) << "through GDI+";
  // An opening through GDI+ has no WIC decoder, no orientation and no camera maker, yet still has
  // a size.
  EXPECT_EQ(drawing->decoder, nullptr);
  EXPECT_EQ(drawing->info.orientation, 0);
  EXPECT_EQ(drawing->info.camera_maker, L"");
  EXPECT_GT(GetOrientedSize(drawing.get()).first, 0);

  // These formats must open and decode at 64 x 48 with the same upright corners as the WIC
  // formats.
  for (const wchar_t* name : {L"marked.webp", L"marked_ascii.ppm", L"marked.ppm", L"marked.tga", L"marked_rle.tga"}) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
    auto loader = Open(Fixture(name));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(GetOrientedSize(loader.get()), (std::pair<int, int>{64, 48}));
    BgraBuffer pixels;
    ASSERT_TRUE(DecodeToPixels(*loader, 64, 48, true, pixels));
    EXPECT_EQ(Corners(pixels), "RGB.");
  }
  // The grey PGM is only checked for size, since Corners would find no primary colours in it.
  auto grey = Open(Fixture(L"marked.pgm"));
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(GetOrientedSize(grey.get()), (std::pair<int, int>{64, 48}));

  // A JPEG of noise is refused, and a null loader reports a size of 0 x 0.
  EXPECT_EQ(Open(Fixture(L"noise.jpg")), nullptr);
  EXPECT_EQ(GetOrientedSize(nullptr), (std::pair<int, int>{0, 0}));
  EXPECT_EQ(Open(dir.File(L"missing.png")), nullptr);
  // With a folder that lacks FreeImage.dll, the WebP fixture no longer opens, showing that WebP
  // depends on that fallback.
  options_.freeimage_folder = dir.path();  // no FreeImage.dll there
  EXPECT_EQ(Open(Fixture(L"marked.webp")), nullptr);
}

namespace {

// A wide-gamut RGB profile (Adobe RGB primaries, gamma 2.2 unless given) made with lcms2, as ICC bytes.
std::vector<std::uint8_t> WideGamutProfile(double gamma_value = 2.2) {
  return test_support::RgbProfile(test_support::kAdobeRgbPrimaries, gamma_value);
}

// The JPEG with the profile in an APP2 chunk right after its start marker.
std::vector<std::uint8_t> WithProfile(std::vector<std::uint8_t> jpeg, const std::vector<std::uint8_t>& profile) {
  // The APP2 identifier with its terminating zero, then chunk 1 of 1, so the whole profile sits in
  // one chunk.
  static constexpr std::uint8_t kHead[] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
  // The length field counts itself (2 bytes), the identifier and the profile, but not the marker:
  // a 300-byte profile gives 2 + 14 + 300 = 316, stored as 0x01 0x3C.
  const size_t length = 2 + sizeof(kHead) + profile.size();
  // The segment is the 2-byte marker, the 2-byte length, the identifier and the profile.
  std::vector<std::uint8_t> segment(4 + sizeof(kHead) + profile.size());
  segment[0] = 0xFF;
  segment[1] = 0xE2;
  segment[2] = static_cast<std::uint8_t>(length >> 8);
  segment[3] = static_cast<std::uint8_t>(length);
  std::copy(std::begin(kHead), std::end(kHead), segment.begin() + 4);
  std::copy(profile.begin(), profile.end(), segment.begin() + 4 + sizeof(kHead));
  // Inserted at offset 2, straight after the start-of-image marker.
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

}  // namespace

// Pictures with ever new profiles (damaged or made up) keep only the last few transforms, and a profile
// dropped from them is made again when it comes back.
TEST(ColourTransforms, EverNewProfilesKeepTheHeldTransformsBounded) {
  BgraBuffer first;
  first.Resize(1, 1);
  first.Row(0)[0] = 0xFF3070B0u;
  const BgraBuffer original = first;
  // The transform for the gamma 1.5 profile is made first, and its result is kept as the reference
  // for later.
  ASSERT_TRUE(TransformColours(WideGamutProfile(1.5), ColourDirection::kToSrgb, first));
  // Three times as many distinct profiles as are held (gammas 1.60, 1.61, ...) force older
  // transforms out.
  for (int i = 0; i < 3 * static_cast<int>(kColourTransformsHeld); ++i) {
    BgraBuffer pixel = original;
    ASSERT_TRUE(TransformColours(WideGamutProfile(1.6 + 0.01 * i), ColourDirection::kToSrgb, pixel));
  }
  // However many profiles have passed through, no more than kColourTransformsHeld transforms
  // remain.
  EXPECT_LE(ColourTransformsHeld(), kColourTransformsHeld);
  BgraBuffer again = original;
  ASSERT_TRUE(TransformColours(WideGamutProfile(1.5), ColourDirection::kToSrgb, again));
  // The gamma 1.5 profile, made again after being dropped, gives the same colour as the first
  // time, and the next check shows that colour really differs from the input.
  EXPECT_EQ(again.Row(0)[0], first.Row(0)[0]);
  EXPECT_NE(again.Row(0)[0], original.Row(0)[0]);
}

TEST_F(DecodeTest, EmbeddedProfilesAreConvertedToSrgb) {
  test_support::TempDir dir;
  const std::vector<std::uint8_t> profile = WideGamutProfile();
  const std::wstring wide = dir.File(L"wide.jpg"), broken = dir.File(L"broken.jpg");
  const std::vector<std::uint8_t> flat = ReadAll(Fixture(L"flat.jpg"));
  ASSERT_TRUE(test_support::WriteBytes(wide, WithProfile(flat, profile)));
  // The broken file carries 300 bytes of 0x5A where a profile should be.
  ASSERT_TRUE(test_support::WriteBytes(broken, WithProfile(flat, std::vector<std::uint8_t>(300, 0x5A))));

  auto loader = Open(wide);
  ASSERT_NE(loader, nullptr);
  // The loader keeps the embedded profile bytes exactly as they were written.
  EXPECT_EQ(loader->colour_context, profile);
  BgraBuffer stored, managed;
  ASSERT_TRUE(DecodeToPixels(*loader, 96, 64, false, stored)) << "as stored, as with ignore_embedded_icc";
  ASSERT_TRUE(DecodeToPixels(*loader, 96, 64, true, managed));
  // The pixel at (48, 32), the centre of the 96 x 64 decode, is compared with and without colour
  // management.
  const std::uint32_t raw = stored.Row(32)[48];
  // lcms2's own answer for the stored colour.
  cmsHPROFILE from = cmsOpenProfileFromMem(profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE to = cmsCreate_sRGBProfile();
  // The expected colour uses a perceptual transform that copies alpha, and the managed decode must
  // match it exactly.
  cmsHTRANSFORM t = cmsCreateTransform(from, TYPE_BGRA_8, to, TYPE_BGRA_8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
  std::uint32_t expected = 0;
  cmsDoTransform(t, &raw, &expected, 1);
  cmsDeleteTransform(t);
  cmsCloseProfile(from);
  cmsCloseProfile(to);
  EXPECT_NE(raw, expected) << "the profile really changes this colour";
  EXPECT_EQ(managed.Row(32)[48], expected);

  auto damaged = Open(broken);
  ASSERT_NE(damaged, nullptr);
  BgraBuffer plain;
  ASSERT_TRUE(DecodeToPixels(*damaged, 96, 64, true, plain));
  EXPECT_EQ(plain.Row(32)[48], raw) << "a broken profile: no colour management";

  // An sRGB profile is recognised and costs nothing.
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  // The first call only asks for the size; the second fills a buffer of that size.
  cmsSaveProfileToMem(srgb, nullptr, &size);
  std::vector<std::uint8_t> srgb_bytes(size);
  cmsSaveProfileToMem(srgb, srgb_bytes.data(), &size);
  cmsCloseProfile(srgb);
  EXPECT_TRUE(IsSrgbProfile(srgb_bytes));
  EXPECT_FALSE(IsSrgbProfile(profile));
}

TEST_F(DecodeTest, DamagedFilesNeverCrashOrHang) {
  test_support::TempDir dir;
  // A fixed seed makes every damaged file the same from run to run, so a failure can be
  // reproduced.
  std::mt19937 rng(7);
  for (const wchar_t* name : {L"marked.jpg", L"marked.png", L"marked.gif", L"marked.webp", L"marked.ppm", L"marked.tga",
                              L"marked_rle.tga"}) {
    const std::vector<std::uint8_t> original = ReadAll(Fixture(name));
    ASSERT_FALSE(original.empty());
    const std::wstring extension = std::wstring(name).substr(std::wstring(name).find_last_of(L'.'));
    for (int run = 0; run < 60; ++run) {
      std::vector<std::uint8_t> bytes = original;
      // Every third run also cuts the file to a random length, which can be zero.
      if (run % 3 == 0) bytes.resize(rng() % bytes.size());
      // Between 1 and 6 random bytes are overwritten; the empty check guards against a file cut to
      // zero.
      for (int m = 0; m < 1 + run % 6; ++m)
        if (!bytes.empty()) bytes[rng() % bytes.size()] = static_cast<std::uint8_t>(rng());
      // Each format reuses one path, keeping the original extension so the file is opened as its
      // own format.
      const std::wstring path = dir.File(L"damaged" + extension);
      ASSERT_TRUE(test_support::WriteBytes(path, bytes));
      if (auto loader = Open(path)) {
        const auto [w, h] = GetOrientedSize(loader.get());
        BgraBuffer pixels;
        // The request is capped at 128 x 128 so the many decodes stay quick.
        const int want_w = std::min(w, 128), want_h = std::min(h, 128);
        if (w > 0 && h > 0 && DecodeToPixels(*loader, want_w, want_h, true, pixels)) {
          // Whatever the damage, a decode that succeeds gives exactly what was asked for.
          ASSERT_EQ(pixels.width, want_w) << run;
          ASSERT_EQ(pixels.height, want_h) << run;
          ASSERT_EQ(pixels.pixels.size(), static_cast<size_t>(want_w) * static_cast<size_t>(want_h)) << run;
        }
      }
    }
  }
}

// The file with the frame header's size fields set to w x h; the data stays as it was.
std::vector<std::uint8_t> DeclaringSize(std::vector<std::uint8_t> jpeg, unsigned w, unsigned h) {
  // Walks the JPEG segments from just after the start marker; each segment's big-endian length at
  // at + 2 and at + 3 excludes its 2-byte marker, and at + 9 < size keeps the bytes up to at + 8
  // readable.
  for (size_t at = 2; at + 9 < jpeg.size(); at += 2 + (size_t{jpeg[at + 2]} << 8 | jpeg[at + 3])) {
    // Only a 0xC0 frame header is changed; a file without one comes back unchanged.
    if (jpeg[at + 1] != 0xC0) continue;
    // After the length (at + 2, at + 3) and the precision byte (at + 4) come the height (at + 5,
    // at + 6) and then the width (at + 7, at + 8), both big-endian.
    jpeg[at + 5] = static_cast<std::uint8_t>(h >> 8), jpeg[at + 6] = static_cast<std::uint8_t>(h);
    jpeg[at + 7] = static_cast<std::uint8_t>(w >> 8), jpeg[at + 8] = static_cast<std::uint8_t>(w);
    break;
  }
  return jpeg;
}

TEST_F(DecodeTest, WhatCannotBeShownWithinThePixelBudgetIsRefusedFromItsHeader) {
  test_support::TempDir dir;
  const std::vector<std::uint8_t> flat = ReadAll(Fixture(L"flat.jpg"));
  std::vector<std::uint8_t> png = ReadAll(Fixture(L"marked.png"));
  ASSERT_GT(png.size(), 24u);
  // These are the IHDR chunk's width and height, which follow the 8-byte signature and the chunk's
  // length and type; the chunk's checksum is not updated.
  png[16] = 0, png[17] = 0, png[18] = 0x4E, png[19] = 0x20;  // 20000 wide
  png[20] = 0, png[21] = 0, png[22] = 0x75, png[23] = 0x30;  // 30000 high
  const struct {
    const wchar_t* name;
    std::vector<std::uint8_t> bytes;
  } refused[] = {
      {L"bomb.jpg", DeclaringSize(flat, 64250, 64250)},  // a few hundred bytes declaring 4 gigapixels
      {L"bomb.png", png},                                // 600 megapixels from a few hundred bytes of data
  };
  CPixelBudget& budget = CPixelBudget::Instance();
  // Whatever the budget already holds is recorded, so each refusal must leave it exactly as it
  // was.
  const std::uint64_t held = budget.in_use();
  for (const auto& r : refused) {
    const std::wstring path = dir.File(r.name);
    ASSERT_TRUE(test_support::WriteBytes(path, r.bytes));
    const std::uint64_t before = test_support::PrivateBytesOf(GetCurrentProcess()).value();
    EXPECT_EQ(Open(path), nullptr) << "the load-error state: " << r.bytes.size();
    const std::uint64_t after = test_support::PrivateBytesOf(GetCurrentProcess()).value();
    // A margin of 64 MiB allows for the decoder's own small allocations, while a buffer for the
    // declared size would far exceed it.
    EXPECT_LT(after, before + (64u << 20)) << "nothing allocated for the declared size";
    EXPECT_EQ(budget.in_use(), held);
  }
  // The same data declaring an ordinary size still opens (and shows what its data holds).
  const std::wstring ordinary = dir.File(L"ordinary.jpg");
  ASSERT_TRUE(test_support::WriteBytes(ordinary, DeclaringSize(flat, 96, 64)));
  EXPECT_NE(Open(ordinary), nullptr);
}

TEST_F(DecodeTest, ALargeJpegIsShownThroughAScaledDecodeAndItsFullCopyOnlyWithinTheBudget) {
  test_support::TempDir dir;
  const std::wstring path = dir.File(L"large.jpg");
  ASSERT_TRUE(test_support::WriteLargeJpeg(path, 16000, 12000, 0x4080C0));  // 768 MB as 32-bit pixels
  CPixelBudget& budget = CPixelBudget::Instance();
  const std::uint64_t held = budget.in_use();
  auto loader = Open(path);
  ASSERT_NE(loader, nullptr);
  // A picture this large is expected to be decoded through the JPEG's own DCT scaling.
  EXPECT_EQ(ScalingOf(*loader), DecodeScaling::kDct);
  BgraBuffer fitted;
  const std::uint64_t before = test_support::PrivateBytesOf(GetCurrentProcess()).value();
  ASSERT_TRUE(DecodeToPixels(*loader, 1280, 960, false, fitted));
  const std::uint64_t after = test_support::PrivateBytesOf(GetCurrentProcess()).value();
  EXPECT_EQ(fitted.width, 1280);
  // The tolerance applies to the packed integer, not per channel: 0x060606 is 394,758, which
  // mostly bounds the red byte.
  EXPECT_NEAR(static_cast<int>(fitted.Row(480)[640] & 0xFFFFFF), 0x4080C0, 0x060606);
  // An eighth of 16000 x 12000 is 2000 x 1500, 12 MB as 32-bit pixels, well inside the 160 MiB
  // margin.
  EXPECT_LT(after, before + (160u << 20)) << "an eighth, not the whole";
  EXPECT_EQ(budget.in_use(), held) << "the scaled decode gave its part back";
  // The full-size copy is made only when it fits beside what is held.
  const bool fits = LevelBytes(16000, 12000, 1) <= budget.available();
  auto full = loader->FullPixels();
  EXPECT_EQ(full != nullptr, fits) << budget.bytes();
  const std::uint64_t copy = full ? LevelBytes(16000, 12000, 1) : 0;
  EXPECT_EQ(budget.in_use(), held + copy) << "held with the pixels";
  loader.reset();
  // Releasing the loader leaves the copy's budget charge in place while full still shares the
  // pixels.
  EXPECT_EQ(budget.in_use(), held + copy) << "the copy is still shared";
  full.reset();
  EXPECT_EQ(budget.in_use(), held) << "given back with the last owner";
}

// Found by the fuzz driver: a TIFF cut inside the values its directory points to crashed the platform's
// decoder under Wine. Every cut of such a file now ends as the load-error state or as a picture.
TEST_F(DecodeTest, ATiffCutAnywhereNeverTakesTheProcessDown) {
  test_support::TempDir dir;
  const std::vector<std::uint8_t> whole = ReadAll(Fixture(L"deep_lzw.tif"));
  // The fixture must be long enough for the cuts to reach well into the values its directory
  // points to.
  ASSERT_GT(whole.size(), 300u);
  ASSERT_NE(Open(Fixture(L"deep_lzw.tif")), nullptr);
  const std::wstring path = dir.File(L"cut.tif");
  int opened = 0;
  // Every prefix from 8 bytes up to one byte short of the whole file is tried.
  for (size_t size = 8; size < whole.size(); ++size) {
    ASSERT_TRUE(test_support::WriteBytes(path, std::vector<std::uint8_t>(whole.begin(), whole.begin() + size)));
    if (auto loader = Open(path)) {
      BgraBuffer pixels;
      (void)DecodeToPixels(*loader, 24, 16, true, pixels);
      ++opened;
    }
  }
  EXPECT_LT(opened, static_cast<int>(whole.size()) - 8) << "most cuts are refused from the directory";
}

// Found by the fuzz driver: a decompressor kept per thread and freed as the thread ended took the process
// down now and then. Decodes on many threads that end, some on damaged data.
TEST_F(DecodeTest, DecodesOnThreadsThatEndLeaveNothingBehind) {
  test_support::TempDir dir;
  std::vector<std::uint8_t> damaged = ReadAll(Fixture(L"marked.jpg"));
  // The JPEG is cut to two thirds of its length.
  damaged.resize(damaged.size() * 2 / 3);
  const std::wstring cut = dir.File(L"cut.jpg");
  ASSERT_TRUE(test_support::WriteBytes(cut, damaged));
  auto whole = Open(Fixture(L"marked.jpg")), part = Open(cut);
  ASSERT_NE(whole, nullptr);
  ASSERT_NE(part, nullptr);
  int decoded = 0;
  for (int i = 0; i < 300; ++i) {
    // Each thread is joined before the next starts, so the decodes never overlap, decoded needs no
    // lock, and every thread ends straight after its decode.
    std::thread([&] {
      BgraBuffer pixels;
      // Odd runs decode the cut file and even runs the whole one, 150 of each.
      decoded += DecodeToPixels(*(i % 2 ? part : whole), 32, 24, true, pixels);
    }).join();
  }
  EXPECT_EQ(decoded, 300) << "a stream cut short still gives what it holds";
}

TEST_F(DecodeTest, AnOpenPictureCanBeDeletedOrRenamedByOthers) {
  // Explorer and the viewer's own delete command work on the file while the picture is shown.
  test_support::TempDir dir;
  for (const wchar_t* name : {L"shown.png", L"shown.jpg", L"shown.gif", L"shown.webp"}) {
    // The fixture with the same extension is copied in under the new name.
    const std::wstring fixture = std::wstring(L"marked") + (wcsrchr(name, L'.'));
    const std::wstring path = dir.File(name);
    ASSERT_TRUE(CopyFileW(Fixture(fixture.c_str()).c_str(), path.c_str(), FALSE)) << fixture.size();
    auto loader = Open(path);
    ASSERT_NE(loader, nullptr);
    const std::wstring moved = dir.File(std::wstring(L"moved_") + name);
    // Renaming and deleting must succeed while the loader exists, and the decode afterwards shows
    // that the loader no longer needs the file on disk.
    EXPECT_TRUE(MoveFileW(path.c_str(), moved.c_str())) << "renamed while open";
    EXPECT_TRUE(DeleteFileW(moved.c_str())) << "deleted while open";
    BgraBuffer pixels;
    EXPECT_TRUE(DecodeToPixels(*loader, 16, 12, false, pixels)) << "and it still decodes";
  }
}
