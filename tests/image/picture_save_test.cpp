// Saving the picture on screen to real files: the pixels and metadata each container gets, saving over
// the shown file, failures that leave everything as it was, rotations written back (the JPEG's tag alone,
// other files re-encoded turned) and the resized copy. Also the orientation's quarter turns themselves.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/current_picture.h"
#include "image/image_loader.h"
#include "image/orientation.h"
#include "image/picture_writer.h"
#include "image/save_image.h"
#include "image/wic_factory.h"
#include "tests/image/saved_files.h"
#include "tests/support/files.h"
#include "tests/support/png_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

using namespace image;
using namespace test_support;

namespace {

std::wstring Fixture(const wchar_t* path) { return test_support::TestBinDirectory() + L"fixtures\\" + path; }

// 64 x 48: red top-left, green top-right, blue bottom-left, white bottom-right quarter.
std::uint32_t QuarterColour(int x, int y) {
  return y < 24 ? (x < 32 ? 0xFF0000u : 0x00FF00u) : (x < 32 ? 0x0000FFu : 0xFFFFFFu);
}

bool Near(std::uint32_t bgra, std::uint32_t rgb, int tolerance = 40) {
  for (int shift : {0, 8, 16}) {
    const int a = static_cast<int>((bgra >> shift) & 0xFF), b = static_cast<int>((rgb >> shift) & 0xFF);
    if (a - b > tolerance || b - a > tolerance) return false;
  }
  return true;
}

// The file decoded upright at full size, through the viewer's own decoders.
BgraBuffer Upright(const std::wstring& path) {
  BgraBuffer out;
  const auto loader = OpenImageFile(path);
  if (!loader) return out;
  const auto [w, h] = GetOrientedSize(loader.get());
  (void)DecodeToPixels(*loader, w, h, false, out);
  return out;
}

// The quarter colours at the four corners of an upright picture, as (top-left, top-right, bottom-left).
void ExpectCorners(const BgraBuffer& p, std::uint32_t top_left, std::uint32_t top_right, std::uint32_t bottom_left) {
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(Near(p.Row(2)[2], top_left)) << std::hex << p.Row(2)[2];
  EXPECT_TRUE(Near(p.Row(2)[p.width - 3], top_right)) << std::hex << p.Row(2)[p.width - 3];
  EXPECT_TRUE(Near(p.Row(p.height - 3)[2], bottom_left)) << std::hex << p.Row(p.height - 3)[2];
}

class PictureSaveTest : public test_support::ImagingTest {
 protected:
  void TearDown() override {
    picture_.Reset();
    ImagingTest::TearDown();
  }
  // The quarters as a PNG carrying profile.
  std::wstring MakePng(const wchar_t* name, const std::vector<std::uint8_t>& profile = {}) {
    const std::wstring path = dir_.File(name);
    EXPECT_TRUE(WriteBytes(path, BuildPng(64, 48, QuarterColour, profile)));
    return path;
  }
  std::wstring Copy(const wchar_t* fixture, const wchar_t* name) {
    const std::wstring path = dir_.File(name);
    EXPECT_TRUE(WriteBytes(path, ReadBytes(Fixture(fixture))));
    return path;
  }

  TempDir dir_;
  CCurrentPicture picture_;
};

}  // namespace

TEST(OrientationTurn, AQuarterTurnOfWhatIsShownInEveryOrientation) {
  // A 3 x 2 picture with distinct pixels, stored as each orientation would store it: turning the value
  // must show what turning the shown picture shows, both ways.
  BgraBuffer stored;
  stored.Resize(3, 2);
  for (int i = 0; i < 6; ++i) stored.pixels[static_cast<size_t>(i)] = 0xFF000000u | static_cast<std::uint32_t>(i);
  for (int orientation = 1; orientation <= 8; ++orientation) {
    for (bool clockwise : {true, false}) {
      SCOPED_TRACE(testing::Message() << "orientation " << orientation << (clockwise ? " clockwise" : " back"));
      BgraBuffer shown, turned, expected;
      ApplyTransform(stored, OrientationToTransform(orientation), shown);
      ApplyTransform(shown, clockwise ? 1 : 3, expected);
      ApplyTransform(stored, OrientationToTransform(NextOrientation(orientation, clockwise)), turned);
      EXPECT_EQ(turned.width, expected.width);
      EXPECT_EQ(turned.pixels, expected.pixels);
      EXPECT_EQ(NextOrientation(NextOrientation(orientation, clockwise), !clockwise), orientation);
    }
  }
  // No tag, or nonsense, counts as upright or as the last value.
  EXPECT_EQ(NextOrientation(0, true), 6);
  EXPECT_EQ(NextOrientation(-3, false), 8);
  EXPECT_EQ(NextOrientation(99, true), 1);
}

TEST_F(PictureSaveTest, APngWithAProfileSavedAsJpegKeepsTheQualityAndTheProfile) {
  const std::vector<std::uint8_t> profile = SrgbProfile();
  const std::wstring png = MakePng(L"照片.png", profile);
  ASSERT_TRUE(picture_.Open(png));
  ASSERT_EQ(picture_.GetLoader()->colour_context, profile) << "the platform reads the iCCP chunk";
  const std::wstring jpg = dir_.File(L"照片(1).jpg");
  ASSERT_TRUE(picture_.SaveAs(jpg, 80));
  const std::vector<std::uint8_t> bytes = ReadBytes(jpg);
  EXPECT_EQ(FirstLuminanceStep(bytes), 6) << "quality 80";
  EXPECT_EQ(JpegIccProfile(bytes), profile);
  ExpectCorners(Upright(jpg), 0xFF0000, 0x00FF00, 0x0000FF);
  EXPECT_EQ(FilesIn(dir_.path()), (Names{L"照片(1).jpg", L"照片.png"}));
  EXPECT_EQ(picture_.GetPath(), png) << "saving elsewhere leaves the shown picture";
}

TEST_F(PictureSaveTest, EveryContainerGetsThePictureUprightAJpegByItsTag) {
  // Orientation 6 stores the picture turned; every saved file shows it upright again.
  const std::wstring source = Copy(L"decode\\orient_6.jpg", L"camera.jpg");
  ASSERT_TRUE(picture_.Open(source));
  ASSERT_EQ(picture_.GetLoader()->info.orientation, 6);
  for (const wchar_t* name : {L"out.jpg", L"out.png", L"out.bmp", L"out.gif", L"out.tif"}) {
    SCOPED_TRACE(testing::Message() << "saved as " << std::string(name, name + wcslen(name)));
    const std::wstring target = dir_.File(name);
    ASSERT_TRUE(picture_.SaveAs(target, 90));
    const BgraBuffer shown = Upright(target);
    EXPECT_EQ(shown.width, 64);
    EXPECT_EQ(shown.height, 48);
    ExpectCorners(shown, 0xFF0000, 0x00FF00, 0x0000FF);
  }
  // The JPEG keeps the pixels as stored (48 x 64) and the camera's tag; no loss from turning them.
  const std::vector<std::uint8_t> jpeg = ReadBytes(dir_.File(L"out.jpg"));
  EXPECT_EQ(FileOrientation(jpeg), 6);
  const auto reread = OpenImageFile(dir_.File(L"out.jpg"));
  ASSERT_TRUE(reread);
  UINT w = 0, h = 0;
  ASSERT_HRESULT_SUCCEEDED(reread->source->GetSize(&w, &h));
  EXPECT_EQ(w, 48u);
  EXPECT_EQ(h, 64u);
}

TEST_F(PictureSaveTest, SavingOverTheShownFileReplacesItAndReadsItAgain) {
  const std::wstring png = MakePng(L"shown.png");
  ASSERT_TRUE(SetFileAttributesW(png.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(picture_.Open(png));
  auto before = picture_.GetLoader();
  const std::vector<std::uint8_t> old_bytes = ReadBytes(png);
  // The same file named in other letters.
  std::wstring upper = png;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  ASSERT_TRUE(picture_.SaveAs(upper, 90));
  EXPECT_NE(ReadBytes(png), old_bytes) << "written again by our encoder";
  EXPECT_EQ(GetFileAttributesW(png.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u);
  EXPECT_NE(picture_.GetLoader(), before) << "reopened";
  ExpectCorners(Upright(png), 0xFF0000, 0x00FF00, 0x0000FF);
  // The old file lingers, unnamed, only while the old decoder still reads it; the new one keeps the name
  // as it was spelt.
  before.reset();
  EXPECT_EQ(FilesIn(dir_.path()), Names{L"shown.png"});
}

TEST_F(PictureSaveTest, AFailedSaveLeavesEveryFileAsItWas) {
  const std::wstring png = MakePng(L"shown.png");
  ASSERT_TRUE(picture_.Open(png));
  const std::vector<std::uint8_t> shown = ReadBytes(png);
  const std::wstring folder_named_like_a_picture = dir_.File(L"taken.jpg");
  ASSERT_TRUE(CreateDirectoryW(folder_named_like_a_picture.c_str(), nullptr));
  const std::wstring targets[] = {
      folder_named_like_a_picture,            // nothing can replace a folder
      dir_.File(L"missing\\out.png"),         // no such folder
      L"Z:\\proc\\vistroma-save-test.jpg",    // a location nobody may write to
      dir_.File(L"out.xyz"),                  // no container for the name
  };
  for (const std::wstring& target : targets) {
    SCOPED_TRACE(testing::Message() << std::string(target.begin(), target.end()));
    EXPECT_FALSE(picture_.SaveAs(target, 90));
  }
  EXPECT_EQ(ReadBytes(png), shown);
  EXPECT_EQ(FilesIn(dir_.path()), (Names{L"shown.png", L"taken.jpg"}));
  EXPECT_EQ(FilesIn(folder_named_like_a_picture + L"\\"), Names{});
  EXPECT_EQ(GetFileAttributesW(L"Z:\\proc\\vistroma-save-test.jpg"), INVALID_FILE_ATTRIBUTES);

  picture_.Reset();
  EXPECT_FALSE(picture_.SaveAs(dir_.File(L"nothing.jpg"), 90)) << "no picture, nothing to save";
}

TEST_F(PictureSaveTest, AJpegRotationLivesInItsTagAndTheScanIsNeverTouched) {
  const std::wstring path = Copy(L"decode\\orient_1.jpg", L"turned.jpg");
  const std::vector<std::uint8_t> original = ReadBytes(path);
  const size_t scan = ScanStart(original);
  ASSERT_GT(scan, 0u);
  ASSERT_TRUE(picture_.Open(path));
  const std::uint16_t expected[] = {6, 3, 8, 1};
  for (std::uint16_t tag : expected) {
    SCOPED_TRACE(testing::Message() << "to " << tag);
    ASSERT_EQ(picture_.Rotate(true, true), RotateWrite::kWritten);
    const std::vector<std::uint8_t> now = ReadBytes(path);
    EXPECT_EQ(FileOrientation(now), tag);
    EXPECT_EQ(picture_.GetLoader()->info.orientation, tag);
    ASSERT_EQ(now.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin() + static_cast<std::ptrdiff_t>(scan), original.end(),
                           now.begin() + static_cast<std::ptrdiff_t>(scan)));
  }
  EXPECT_EQ(ReadBytes(path), original) << "four turns bring back the very file";
  EXPECT_EQ(FilesIn(dir_.path()), Names{L"turned.jpg"});
}

TEST_F(PictureSaveTest, RotationsWrittenBackOrKeptInMemory) {
  // A JPEG without a tag (orientation 0, taken as upright) gets one in a re-encoded file with its pixels
  // as stored; a PNG is re-encoded turned; without writing back, no file changes.
  const std::wstring plain_jpeg = dir_.File(L"plain.jpg");
  {
    const auto loader = OpenImageFile(MakePng(L"source.png"));
    ASSERT_TRUE(loader);
    ASSERT_TRUE(SavePicture(*loader, L"", plain_jpeg, 95));
    ASSERT_TRUE(DeleteFileW(dir_.File(L"source.png").c_str()));
  }
  const std::wstring png = MakePng(L"turned.png");
  const std::wstring kept = MakePng(L"kept.png");
  struct Case {
    std::wstring path;
    bool write_back;
    RotateWrite result;
    int stored_width;  // of the file afterwards
    int orientation;   // read from the file afterwards
  } cases[] = {
      {plain_jpeg, true, RotateWrite::kWritten, 64, 6},
      {png, true, RotateWrite::kWritten, 48, 0},
      {kept, false, RotateWrite::kNone, 64, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.path.begin(), c.path.end()));
    const std::vector<std::uint8_t> before = ReadBytes(c.path);
    ASSERT_TRUE(picture_.Open(c.path));
    ASSERT_EQ(picture_.GetLoader()->info.orientation, 0);
    EXPECT_EQ(picture_.Rotate(true, c.write_back), c.result);
    const auto [w, h] = GetOrientedSize(picture_.GetLoader().get());
    EXPECT_EQ(w, 48) << "shown turned";
    EXPECT_EQ(h, 64);
    const auto reread = OpenImageFile(c.path);
    ASSERT_TRUE(reread);
    UINT sw = 0, sh = 0;
    ASSERT_HRESULT_SUCCEEDED(reread->source->GetSize(&sw, &sh));
    EXPECT_EQ(static_cast<int>(sw), c.stored_width);
    EXPECT_EQ(reread->info.orientation, c.orientation);
    if (c.write_back) {
      // Turned clockwise: blue comes to the top-left, red to the top-right.
      ExpectCorners(Upright(c.path), 0x0000FF, 0xFF0000, 0xFFFFFF);
    } else {
      EXPECT_EQ(ReadBytes(c.path), before);
    }
  }
  EXPECT_EQ(FilesIn(dir_.path()), (Names{L"kept.png", L"plain.jpg", L"turned.png"}));
}

TEST_F(PictureSaveTest, ARotationThatCannotBeWrittenKeepsTheFile) {
  // A read-only location: the view turns, the file stays, the caller hears of the failure.
  const std::wstring png = MakePng(L"shown.png");
  ASSERT_TRUE(picture_.Open(png));
  const std::vector<std::uint8_t> before = ReadBytes(png);
  // The picture's file is swapped for a folder of the same name: nothing can be written over it.
  ASSERT_TRUE(MoveFileW(png.c_str(), dir_.File(L"moved.png").c_str()));
  ASSERT_TRUE(CreateDirectoryW(png.c_str(), nullptr));
  EXPECT_EQ(picture_.Rotate(false, true), RotateWrite::kFailed);
  EXPECT_EQ(FilesIn(png + L"\\"), Names{});
  EXPECT_EQ(FilesIn(dir_.path()), (Names{L"moved.png", L"shown.png"}));
  EXPECT_EQ(ReadBytes(dir_.File(L"moved.png")), before);
}

TEST_F(PictureSaveTest, ThePreviewTurnsWithThePicture) {
  ASSERT_TRUE(picture_.Open(MakePng(L"shown.png")));
  // A 4 x 2 frame as the view showed it: the left column red, the rest grey.
  std::uint32_t pixels[8];
  for (int i = 0; i < 8; ++i) pixels[i] = i % 4 == 0 ? 0xFFFF0000u : 0xFF808080u;
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  basic_lib::ScopedWindowDc screen(nullptr);
  basic_lib::ScopedBitmap frame(CreateDIBitmap(screen.get(), &info.bmiHeader, CBM_INIT, pixels, &info, DIB_RGB_COLORS));
  ASSERT_TRUE(frame);
  picture_.SetPreview(frame.get());
  ASSERT_EQ(picture_.Rotate(true, false), RotateWrite::kNone);
  BgraBuffer preview;
  ASSERT_TRUE(ReadSourcePixels(picture_.GetPreview(), preview));
  ASSERT_EQ(preview.width, 2);
  ASSERT_EQ(preview.height, 4);
  // Clockwise, the left column becomes the top row.
  EXPECT_TRUE(Near(preview.Row(0)[0], 0xFF0000, 2));
  EXPECT_TRUE(Near(preview.Row(0)[1], 0xFF0000, 2));
  EXPECT_TRUE(Near(preview.Row(3)[0], 0x808080, 2));
}

TEST_F(PictureSaveTest, AResizedCopyIsUprightAtTheSizeAskedForAndKeepsTheProfile) {
  const std::vector<std::uint8_t> profile = SrgbProfile();
  const auto loader = OpenImageFile(Copy(L"decode\\orient_6.jpg", L"camera.jpg"));
  ASSERT_TRUE(loader);
  loader->colour_context = profile;
  const std::wstring half = dir_.File(L"half.jpg");
  ASSERT_TRUE(ResizeAndSave(*loader, half, 32, 24, 90));
  const BgraBuffer shown = Upright(half);
  EXPECT_EQ(shown.width, 32);
  EXPECT_EQ(shown.height, 24);
  ExpectCorners(shown, 0xFF0000, 0x00FF00, 0x0000FF);
  EXPECT_EQ(JpegIccProfile(ReadBytes(half)), profile);
  EXPECT_EQ(FileOrientation(ReadBytes(half)), 0) << "no EXIF block travels with a resized copy";
  // Sizes nobody can hold or see are refused before any memory is taken.
  for (auto [w, h] : {std::pair{0, 24}, std::pair{32, 0}, std::pair{70000, 10}, std::pair{60000, 60000}})
    EXPECT_FALSE(ResizeAndSave(*loader, dir_.File(L"bad.jpg"), w, h, 90)) << w << " x " << h;
  EXPECT_EQ(FilesIn(dir_.path()), (Names{L"camera.jpg", L"half.jpg"}));
}
