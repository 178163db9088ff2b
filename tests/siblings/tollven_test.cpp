// graph\Tollven.dll's "ConvertImg", loaded from the shipped folder and called as the conversion command
// calls it: the target in the container its extension names, upright, at the quality asked; nothing
// written for what cannot be converted.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/exif_info.h"
#include "image/image_loader.h"
#include "image/jpeg_markers.h"
#include "image/wic_factory.h"
#include "tests/image/saved_files.h"
#include "tests/support/files.h"
#include "tests/support/png_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

namespace {

using ConvertImgFn = int(WINAPI*)(const wchar_t*, const wchar_t*, std::int32_t, std::int32_t);

std::wstring Fixture(const wchar_t* name) { return test_support::TestBinDirectory() + L"fixtures\\decode\\" + name; }

class TollvenTest : public ::testing::Test {
 protected:
  // COM is started apartment-threaded for the imaging factory that ReadBack's decoders use;
  // TearDown releases the factory before CoUninitialize.
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    image::CreateImagingFactory();
    library_.reset(LoadLibraryW((test_support::DistDirectory() + L"graph\\Tollven.dll").c_str()));
    ASSERT_TRUE(library_);
    // ConvertImg takes a source path, a target path, a quality and an orientation, and these tests
    // expect 1 on success and 0 otherwise.
    convert_ = reinterpret_cast<ConvertImgFn>(reinterpret_cast<void*>(GetProcAddress(library_.get(), "ConvertImg")));
    ASSERT_NE(convert_, nullptr);
  }
  void TearDown() override {
    image::ReleaseImagingFactory();
    CoUninitialize();
  }
  // The top-left pixel and the size of a written picture, read back through the viewer's decoders.
  static bool ReadBack(const std::wstring& path, int& w, int& h, std::uint32_t& top_left) {
    // w and h come from GetOrientedSize, so they are the size as displayed. The result is false
    // when the file cannot be opened or decoded.
    const auto loader = image::OpenImageFile(path);
    if (!loader) return false;
    std::tie(w, h) = image::GetOrientedSize(loader.get());
    image::BgraBuffer pixels;
    if (!image::DecodeToPixels(*loader, w, h, false, pixels)) return false;
    // The sample is column 4 of row 4, just inside the corner, with the top byte masked off to
    // leave 24 bits.
    top_left = pixels.Row(4)[4] & 0xFFFFFF;
    return true;
  }

  basic_lib::ScopedModule library_;
  ConvertImgFn convert_ = nullptr;
  test_support::TempDir dir_{L"tollven"};
};

// Bits 16–23 must be above 0xC0 and the two lower bytes below 0x50: 0xE02020 passes, and 0x2020E0
// does not.
bool IsRed(std::uint32_t bgr) { return (bgr >> 16) > 0xC0 && ((bgr >> 8) & 0xFF) < 0x50 && (bgr & 0xFF) < 0x50; }

}  // namespace

TEST_F(TollvenTest, EveryWritableContainerUprightByTheOrientationGiven) {
  // Stored turned for orientation 6: upright it is 64 x 48 with a red top-left corner.
  for (const wchar_t* extension : {L".png", L".jpg", L".bmp", L".tiff", L".gif"}) {
    const std::wstring target = dir_.File(std::wstring(L"out") + extension);
    // The last four wide characters are narrowed one by one, so ".tiff" shows as "tiff".
    SCOPED_TRACE(testing::Message() << "to " << std::string(target.end() - 4, target.end()));
    // Orientation 6 on this source must give 64 x 48 in every container, each file read back
    // through the viewer's own decoders.
    EXPECT_EQ(convert_(Fixture(L"orient_6.jpg").c_str(), target.c_str(), 90, 6), 1);
    int w = 0, h = 0;
    std::uint32_t corner = 0;
    ASSERT_TRUE(ReadBack(target, w, h, corner));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    EXPECT_TRUE(IsRed(corner)) << std::hex << corner;
  }
}

TEST_F(TollvenTest, JpegAtTheQualityAskedWithTheShootingInformationUpright) {
  const std::wstring target = dir_.File(L"q80.jpg");
  ASSERT_EQ(convert_(Fixture(L"orient_6.jpg").c_str(), target.c_str(), 80, 6), 1);
  const std::vector<std::uint8_t> jpeg = image::ReadFileHead(target);
  int first_step = -1;
  // This takes the byte after the precision and table byte of the first DQT segment, which is the
  // first step of the first table.
  for (const image::JpegSegment& s : image::JpegHeaderSegments(jpeg))
    if (s.marker == 0xDB && first_step < 0 && s.body.size() >= 2) first_step = s.body[1];
  // At quality 80, libjpeg scales its base tables by 200 - 2*80 = 40 percent, so the first
  // luminance step of 16 becomes (16*40 + 50) / 100 = 6.
  EXPECT_EQ(first_step, 6) << "libjpeg's luminance table at quality 80";
  const auto loader = image::OpenImageFile(target);
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(loader->info.orientation, 1) << "the pixels are upright now, and the tag says so";

  // The orientation given stands for the file's own: 1 leaves the stored picture as it is, on its side.
  const std::wstring as_stored = dir_.File(L"as_stored.png");
  // With orientation 1 no turn is applied, so the PNG keeps the stored 48 x 64.
  ASSERT_EQ(convert_(Fixture(L"orient_6.jpg").c_str(), as_stored.c_str(), 80, 1), 1);
  int w = 0, h = 0;
  std::uint32_t corner = 0;
  ASSERT_TRUE(ReadBack(as_stored, w, h, corner));
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 64);
}

TEST_F(TollvenTest, APngsProfileTravelsIntoTheJpeg) {
  const std::vector<std::uint8_t> profile = test_support::SrgbProfile();
  const std::wstring png = dir_.File(L"profiled.png");
  // The left half is 0xE02020 and the right half 0x2020E0, with the sRGB profile embedded in the
  // PNG.
  ASSERT_TRUE(test_support::WriteBytes(
      png, test_support::BuildPng(64, 48, [](int x, int) { return x < 32 ? 0xE02020u : 0x2020E0u; }, profile)));
  const std::wstring target = dir_.File(L"profiled.jpg");
  ASSERT_EQ(convert_(png.c_str(), target.c_str(), 80, -1), 1);
  const std::vector<std::uint8_t> jpeg = test_support::ReadBytes(target);
  EXPECT_EQ(test_support::FirstLuminanceStep(jpeg), 6) << "quality 80";
  // The JPEG must carry exactly the same profile bytes, compared whole.
  EXPECT_EQ(image::JpegIccProfile(jpeg), profile);
}

TEST_F(TollvenTest, NothingIsWrittenForWhatCannotBeConverted) {
  const std::wstring missing = dir_.File(L"missing.png"), unknown = dir_.File(L"out.xyz"),
                     from_missing = dir_.File(L"from_missing.jpg");
  // from_missing is the target of three failing calls; the loop checks that none of them left it
  // behind and that no .xyz file was made.
  EXPECT_EQ(convert_(missing.c_str(), from_missing.c_str(), 80, -1), 0);
  EXPECT_EQ(convert_(Fixture(L"marked.png").c_str(), unknown.c_str(), 80, -1), 0) << "no such container";
  EXPECT_EQ(convert_(Fixture(L"noise.jpg").c_str(), from_missing.c_str(), 80, -1), 0) << "not a picture";
  EXPECT_EQ(convert_(nullptr, from_missing.c_str(), 80, -1), 0);
  for (const std::wstring& path : {unknown, from_missing})
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}
