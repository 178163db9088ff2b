// Writing pictures to real files under the platform: the temporary file and its replacement of the
// target, every container read back, the JPEG's quality, EXIF block and profile, and the orientation
// rewritten in files exiftool made.
#include "image/save_image.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <turbojpeg.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/exif_orientation.h"
#include "image/exif_parser.h"
#include "image/jpeg_markers.h"
#include "image/temp_file_target.h"
#include "image/wic_factory.h"
#include "tests/image/saved_files.h"
#include "tests/image/tiff_builder.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

using namespace image;
using Microsoft::WRL::ComPtr;
using test_support::ReadBytes;
using test_support::WriteBytes;
using test_support::FileOrientation;
using test_support::FilesIn;
using test_support::Names;
using test_support::ScanStart;
using test_support::SrgbProfile;

namespace {

// Fixture files sit in a "fixtures" folder under the test binaries' directory; plain concatenation
// needs TestBinDirectory() to end with a separator.
std::wstring Fixture(const wchar_t* path) { return test_support::TestBinDirectory() + L"fixtures\\" + path; }

// The contents differ in length (10 bytes against 9), so a replacement that overwrote in place
// without truncating would leave a trailing byte and fail the comparison.
const std::vector<std::uint8_t> kOriginal = {'o', 'r', 'i', 'g', 'i', 'n', 'a', 'l', 0, 0xFF};
const std::vector<std::uint8_t> kNew = {'n', 'e', 'w', ' ', 'b', 'y', 't', 'e', 's'};

}  // namespace

TEST(TempFileName, BesideTheTargetWithItsExtension) {
  struct Case {
    const wchar_t* target;
    const wchar_t* name;
  } cases[] = {
      {L"C:\\pics\\a.jpg", L"C:\\pics\\tmp1234.jpg"},
      {L"C:\\pics.d\\noext", L"C:\\pics.d\\tmp1234"},
      {L"C:\\pics\\a.tar.PNG", L"C:\\pics\\tmp1234.PNG"},
      {L"C:/pics/a.tif", L"C:/pics/tmp1234.tif"},
      {L"a.bmp", L"tmp1234.bmp"},
  };
  // The expected name keeps the target's folder with either separator and joins "tmp" with the two
  // numbers. It copies the extension after the last dot of the file name as written: "a.tar.PNG"
  // gives ".PNG", and the dot in "pics.d" is not taken as one.
  for (const Case& c : cases) EXPECT_EQ(TempFileNameFor(c.target, 12, 34), c.name) << c.target;
}

TEST(TempFileTarget, NewTargetAppearsOnlyOnCommit) {
  test_support::TempDir dir;
  const std::wstring target = dir.File(L"new.png");
  CTempFileTarget writer(target);
  // Write puts the bytes in a temporary file beside the target. Only Commit makes the target
  // exist, and afterwards the folder holds the target alone.
  ASSERT_TRUE(writer.Write(kNew));
  EXPECT_NE(writer.written_path(), target);
  EXPECT_EQ(GetFileAttributesW(target.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(ReadBytes(target), kNew);
  EXPECT_EQ(FilesIn(dir.path()), Names{L"new.png"});
}

TEST(TempFileTarget, ReplacesTheTargetEvenWhenReadOnlyAndLeavesNormalAttributes) {
  for (DWORD attributes : {DWORD{FILE_ATTRIBUTE_NORMAL}, DWORD{FILE_ATTRIBUTE_READONLY},
                           DWORD{FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN}}) {
    SCOPED_TRACE(testing::Message() << "attributes " << attributes);
    test_support::TempDir dir;
    const std::wstring target = dir.File(L"shown.jpg");
    ASSERT_TRUE(WriteBytes(target, kOriginal));
    ASSERT_TRUE(SetFileAttributesW(target.c_str(), attributes));
    CTempFileTarget writer(target);
    ASSERT_TRUE(writer.Write(kNew));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadBytes(target), kNew);
    // Whatever attributes the target had, none of read-only, hidden or system is set on the
    // replaced file.
    EXPECT_EQ(
        GetFileAttributesW(target.c_str()) & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
        0u);
    EXPECT_EQ(FilesIn(dir.path()), Names{L"shown.jpg"});
  }
}

TEST(TempFileTarget, AReaderHoldingTheTargetForAMomentIsWaitedOutOneThatStaysIsNot) {
  // Another program reads the target without letting it be replaced: for 60 ms, then for good.
  for (const bool lets_go : {true, false}) {
    SCOPED_TRACE(lets_go ? "for a moment" : "for good");
    test_support::TempDir dir;
    const std::wstring target = dir.File(L"shown.jpg");
    ASSERT_TRUE(WriteBytes(target, kOriginal));
    // The reader shares only reading, so the target cannot be written, deleted or renamed over
    // while this handle is open.
    basic_lib::ScopedFileHandle reader(
        CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader);
    std::thread letting_go;
    // The thread closes the handle 60 ms in. In this case Commit can succeed only by retrying
    // until then.
    if (lets_go) letting_go = std::thread([&reader] {
      Sleep(60);
      reader.reset();
    });
    {
      CTempFileTarget writer(target);
      ASSERT_TRUE(writer.Write(kNew));
      EXPECT_EQ(writer.Commit(), lets_go);
    }
    // The join comes before reader is touched again, since the thread resets it through a
    // reference.
    if (letting_go.joinable()) letting_go.join();
    // In the "for good" case the handle is still open here; closing it ends the hold before the
    // contents are compared.
    reader.reset();
    // A failed Commit leaves the original bytes in place and removes the temporary file.
    EXPECT_EQ(ReadBytes(target), lets_go ? kNew : kOriginal);
    EXPECT_EQ(FilesIn(dir.path()), Names{L"shown.jpg"});
  }
}

TEST(TempFileTarget, AnUncommittedWriteIsRemovedAndTheOriginalKept) {
  test_support::TempDir dir;
  const std::wstring target = dir.File(L"shown.jpg");
  ASSERT_TRUE(WriteBytes(target, kOriginal));
  {
    CTempFileTarget writer(target);
    ASSERT_TRUE(writer.Write(kNew));
    EXPECT_EQ(FilesIn(dir.path()).size(), 2u) << "the temporary file is there while writing";
  }
  // Destroying the writer without Commit deletes the temporary file and leaves the target as it
  // was.
  EXPECT_EQ(ReadBytes(target), kOriginal);
  EXPECT_EQ(FilesIn(dir.path()), Names{L"shown.jpg"});
}

TEST(TempFileTarget, FailsWhereNoFileCanBeWritten) {
  test_support::TempDir dir;
  ASSERT_TRUE(WriteBytes(dir.File(L"plain.bin"), kOriginal));
  ASSERT_TRUE(CreateDirectoryW(dir.File(L"folder.jpg").c_str(), nullptr));
  // Each name fails for its own reason: the parent folder does not exist, the parent is a plain
  // file, or the target is an existing folder.
  for (const wchar_t* name : {L"missing\\a.jpg", L"plain.bin\\a.jpg", L"folder.jpg"}) {
    SCOPED_TRACE(testing::Message() << name);
    CTempFileTarget writer(dir.File(name));
    (void)writer.Write(kNew);
    // Write may succeed or fail here; Commit must report failure either way.
    EXPECT_FALSE(writer.Commit());
  }
  EXPECT_EQ(ReadBytes(dir.File(L"plain.bin")), kOriginal);
  EXPECT_EQ(FilesIn(dir.path()), (Names{L"folder.jpg", L"plain.bin"}));
  // FilesIn appends "*" straight to the folder name, hence the trailing backslash; no temporary
  // file may have been put inside the folder.
  EXPECT_EQ(FilesIn(dir.File(L"folder.jpg\\")), Names{});
}

namespace {

// 40 x 30: red, green, blue and white quarters.
BgraBuffer Quarters() {
  BgraBuffer p;
  p.Resize(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      p.Row(y)[x] = y < 15 ? (x < 20 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 20 ? 0xFF0000FFu : 0xFFFFFFFFu);
  return p;
}

// Each test gets a fresh temporary folder in dir_, on top of the COM and imaging-factory setup
// from ImagingTest.
class SaveImageTest : public test_support::ImagingTest {
 protected:
  // The file decoded by the platform, as 32bppBGRA, with its colour profile when it carries one.
  bool ReadBack(const std::wstring& path, BgraBuffer& out, std::vector<std::uint8_t>* profile = nullptr) {
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    ComPtr<IWICFormatConverter> converter;
    UINT w = 0, h = 0;
    if (FAILED(ImagingFactory()->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                           WICDecodeMetadataCacheOnDemand, &decoder)) ||
        FAILED(decoder->GetFrame(0, &frame)) || FAILED(frame->GetSize(&w, &h)) ||
        FAILED(ImagingFactory()->CreateFormatConverter(&converter)) ||
        FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)))
      return false;
    out.Resize(static_cast<int>(w), static_cast<int>(h));
    // A stride of w*4 and a size of w*h*4 match the buffer just resized to w by h, at one 32-bit
    // pixel each.
    if (FAILED(converter->CopyPixels(nullptr, w * 4, w * h * 4, reinterpret_cast<BYTE*>(out.pixels.data()))))
      return false;
    if (profile) {
      profile->clear();
      ComPtr<IWICColorContext> context;
      UINT count = 0, size = 0;
      // The profile size is asked first with a null buffer. The profile stays empty unless exactly
      // one context comes back with a nonzero size.
      if (SUCCEEDED(ImagingFactory()->CreateColorContext(&context)) &&
          SUCCEEDED(frame->GetColorContexts(1, context.GetAddressOf(), &count)) && count == 1 &&
          SUCCEEDED(context->GetProfileBytes(0, nullptr, &size)) && size > 0) {
        profile->resize(size);
        (void)context->GetProfileBytes(size, profile->data(), &size);
      }
    }
    return true;
  }
  test_support::TempDir dir_;
};

// Whether a pixel is within tolerance of the expected colour on every channel.
bool Near(std::uint32_t got, std::uint32_t want, int tolerance) {
  // Shifts 0, 8 and 16 are blue, green and red; alpha is not compared. Example: got 0xFFF00A05
  // against 0xFFFF0000 differs by 5, 10 and 15, so it passes with tolerance 40; with tolerance 8
  // the red and green differences fail.
  for (int shift : {0, 8, 16}) {
    if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > tolerance)
      return false;
  }
  return true;
}

}  // namespace

TEST_F(SaveImageTest, EveryContainerReadsBackWithItsPixels) {
  struct Case {
    ImageFileType type;
    const wchar_t* name;
    std::vector<std::uint8_t> signature;
    int tolerance;
  } cases[] = {
      {IMG_BMP, L"a.bmp", {'B', 'M'}, 0},           {IMG_PNG, L"a.png", {0x89, 'P', 'N', 'G'}, 0},
      {IMG_GIF, L"a.gif", {'G', 'I', 'F', '8'}, 8}, {IMG_TIF, L"a.tif", {}, 0},
      {IMG_JPG, L"a.jpg", {0xFF, 0xD8, 0xFF}, 40},
  };
  const BgraBuffer pixels = Quarters();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    const std::wstring path = dir_.File(c.name);
    // Quality 90 and empty options: no EXIF block, orientation or profile is passed.
    ASSERT_TRUE(SaveImage(pixels, path, c.type, 90, {}));
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), c.signature.size());
    EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), bytes.begin()));
    BgraBuffer back;
    ASSERT_TRUE(ReadBack(path, back));
    ASSERT_EQ(back.width, 40);
    ASSERT_EQ(back.height, 30);
    // Away from the edges between quarters, where 4:2:0 chroma blurs.
    for (auto [x, y] : {std::pair{5, 5}, std::pair{34, 5}, std::pair{5, 24}, std::pair{34, 24}})
      EXPECT_TRUE(Near(back.Row(y)[x], pixels.Row(y)[x], c.tolerance))
          << x << "," << y << ": " << std::hex << back.Row(y)[x];
  }
  // The folder holds exactly the five targets, so no save left a temporary file behind.
  EXPECT_EQ(FilesIn(dir_.path()), (Names{L"a.bmp", L"a.gif", L"a.jpg", L"a.png", L"a.tif"}));
}

TEST_F(SaveImageTest, AFailedEncodeLeavesTheOriginalAndNoOtherFile) {
  const std::wstring path = dir_.File(L"shown.png");
  ASSERT_TRUE(WriteBytes(path, kOriginal));
  struct Case {
    ImageFileType type;
    bool empty;
  } cases[] = {{IMG_PNG, true}, {IMG_JPG, true}, {IMG_UNKNOWN, false}, {6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    EXPECT_FALSE(SaveImage(c.empty ? BgraBuffer{} : Quarters(), path, c.type, 90, {}));
    EXPECT_EQ(ReadBytes(path), kOriginal);
    EXPECT_EQ(FilesIn(dir_.path()), Names{L"shown.png"});
  }
}

TEST_F(SaveImageTest, JpegQualityIsHonouredBaselineAndHalfChroma) {
  // libjpeg scales its standard luminance table, whose first value is 16, by the quality.
  struct Case {
    int quality;
    int first_luminance_step;
  } cases[] = {{30, 27}, {80, 6}, {95, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "quality " << c.quality);
    const std::wstring path = dir_.File(L"q.jpg");
    ASSERT_TRUE(SaveImage(Quarters(), path, IMG_JPG, c.quality, {}));
    const std::vector<std::uint8_t> jpeg = ReadBytes(path);
    int dqt = -1;
    bool baseline = false, progressive = false;
    for (const JpegSegment& s : JpegHeaderSegments(jpeg)) {
      // Body byte 0 holds the table's precision and number, and byte 1 its first value. Only the
      // first DQT segment is read.
      if (s.marker == 0xDB && dqt < 0 && s.body.size() >= 2) dqt = s.body[1];
      // Marker 0xC0 starts a baseline frame and 0xC2 a progressive one; exactly the baseline kind
      // must appear.
      baseline |= s.marker == 0xC0;
      progressive |= s.marker == 0xC2;
    }
    EXPECT_EQ(dqt, c.first_luminance_step);
    EXPECT_TRUE(baseline);
    EXPECT_FALSE(progressive);
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, subsampling = -1, colourspace = 0;
    EXPECT_EQ(tjDecompressHeader3(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &w, &h, &subsampling,
                                  &colourspace),
              0);
    tjDestroy(tj);
    // The header reports the chroma subsampling the encoder used, which must be 4:2:0.
    EXPECT_EQ(subsampling, TJSAMP_420);
  }
}

TEST_F(SaveImageTest, JpegCarriesTheSourceExifWithItsNewOrientationAndTheProfile) {
  // The big-endian source block holds Make (271) and an upright Orientation (274). The save asks
  // for 6, so the file must show 6 while keeping Make and the profile byte for byte.
  test_support::TiffBuilder b(true);
  b.ifd0 = {b.Ascii(271, "Maker"), b.Short(274, 1)};
  const std::vector<std::uint8_t> exif = b.Build();
  const std::vector<std::uint8_t> profile = SrgbProfile();
  ASSERT_GT(profile.size(), 100u);
  const std::wstring path = dir_.File(L"out.jpg");
  ASSERT_TRUE(SaveImage(Quarters(), path, IMG_JPG, 80, {exif, 6, profile}));
  const std::vector<std::uint8_t> jpeg = ReadBytes(path);
  EXPECT_EQ(JpegIccProfile(jpeg), profile);
  EXPECT_EQ(FileOrientation(jpeg), 6);
  const auto tiff = FindJpegExif(jpeg);
  ASSERT_TRUE(tiff);
  ExifBlock block;
  ASSERT_TRUE(ParseExif(*tiff, block));
  ASSERT_NE(block.Find(ExifIfd::kIfd0, 271), nullptr);
  EXPECT_EQ(block.Find(ExifIfd::kIfd0, 271)->ansi, "Maker");

  // A source block without the tag gets one; without a source block one is made for an orientation other
  // than upright, none for upright.
  test_support::TiffBuilder no_tag(false);
  no_tag.ifd0 = {no_tag.Ascii(272, "Model")};
  // A little-endian block with only Model (272): the save must add the orientation tag to it.
  ASSERT_TRUE(SaveImage(Quarters(), path, IMG_JPG, 80, {no_tag.Build(), 3, {}}));
  EXPECT_EQ(FileOrientation(ReadBytes(path)), 3);
  ASSERT_TRUE(SaveImage(Quarters(), path, IMG_JPG, 80, {{}, 8, {}}));
  EXPECT_EQ(FileOrientation(ReadBytes(path)), 8);
  ASSERT_TRUE(SaveImage(Quarters(), path, IMG_JPG, 80, {{}, 1, {}}));
  // Upright with no source block and no profile must write neither an EXIF nor an ICC segment.
  EXPECT_FALSE(FindJpegExif(ReadBytes(path)));
  EXPECT_TRUE(JpegIccProfile(ReadBytes(path)).empty());
}

// Windows' PNG and TIFF encoders take the profile; Wine's refuse it, and the picture must still be written.
TEST_F(SaveImageTest, PngAndTiffAreWrittenWhetherOrNotTheEncoderTakesTheProfile) {
  const std::vector<std::uint8_t> profile = SrgbProfile();
  for (auto [type, name] : {std::pair{IMG_PNG, L"p.png"}, std::pair{IMG_TIF, L"p.tif"}}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    const std::wstring path = dir_.File(name);
    // Orientation 0 and no EXIF block; only the profile is offered.
    ASSERT_TRUE(SaveImage(Quarters(), path, type, 80, {{}, 0, profile}));
    BgraBuffer pixels;
    std::vector<std::uint8_t> read_profile;
    ASSERT_TRUE(ReadBack(path, pixels, &read_profile));
    EXPECT_EQ(pixels.width, 40);
    EXPECT_EQ(pixels.Row(0)[0], 0xFFFF0000u);
    // Either outcome passes, but a profile that is read back must equal the one given.
    EXPECT_TRUE(read_profile.empty() || read_profile == profile);
  }
}

TEST_F(SaveImageTest, OrientationRewrittenInFilesExiftoolMadeWithTheScanUntouched) {
  struct Case {
    const wchar_t* fixture;
    std::uint16_t before, after;
  } cases[] = {
      {L"exif\\camera.jpg", 6, 8},
      {L"exif\\big_endian.jpg", 3, 6},
      {L"decode\\orient_1.jpg", 1, 6},
      {L"decode\\orient_6.jpg", 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fixture);
    const std::wstring path = dir_.File(L"shown.jpg");
    const std::vector<std::uint8_t> before = ReadBytes(Fixture(c.fixture));
    ASSERT_EQ(FileOrientation(before), c.before);
    ASSERT_TRUE(WriteBytes(path, before));
    // The file is made read-only first, so the rewrite must get through that; afterwards the
    // attribute must be cleared.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(WriteOrientationInPlace(path, c.after));
    const std::vector<std::uint8_t> after = ReadBytes(path);
    EXPECT_EQ(FileOrientation(after), c.after);
    // Same size, identical bytes from the scan on and at most two changed bytes: only the 16-bit
    // orientation value may change. For example 3 to 6 in big-endian turns 00 03 into 00 06, one
    // byte.
    ASSERT_EQ(after.size(), before.size());
    const size_t scan = ScanStart(before);
    ASSERT_GT(scan, 0u);
    EXPECT_TRUE(std::equal(before.begin() + static_cast<std::ptrdiff_t>(scan), before.end(),
                           after.begin() + static_cast<std::ptrdiff_t>(scan)));
    size_t differing = 0;
    for (size_t i = 0; i < before.size(); ++i) differing += before[i] != after[i];
    EXPECT_LE(differing, 2u);
    EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_EQ(FilesIn(dir_.path()), Names{L"shown.jpg"});
    // The next case writes the same path afresh.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
  }
}

TEST_F(SaveImageTest, OrientationNotWrittenWhereThereIsNoTagLeavesTheFile) {
  const std::wstring jpg = dir_.File(L"plain.jpg");
  const std::wstring png = dir_.File(L"plain.png");
  // Saved with empty options, neither file has an orientation tag for WriteOrientationInPlace to
  // change, and the third path does not exist at all.
  ASSERT_TRUE(SaveImage(Quarters(), jpg, IMG_JPG, 80, {}));
  ASSERT_TRUE(SaveImage(Quarters(), png, IMG_PNG, 80, {}));
  for (const std::wstring& path : {jpg, png, dir_.File(L"missing.jpg")}) {
    const std::vector<std::uint8_t> before = ReadBytes(path);
    EXPECT_FALSE(WriteOrientationInPlace(path, 6));
    EXPECT_EQ(ReadBytes(path), before);
  }
  // The missing path must not have been created, and no temporary file may remain.
  EXPECT_EQ(FilesIn(dir_.path()), (Names{L"plain.jpg", L"plain.png"}));
}
