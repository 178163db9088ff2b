// Saving in the real viewer, driven as a user drives it: rotations written back to the file (or not),
// save as through the system dialog, the resized copy, and a save over the shown picture cut short by
// the process's sudden end, which must never cost the user the picture.
#include <windows.h>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/jpeg_markers.h"
#include "main_view/main_messages.h"
#include "tests/e2e/viewer_fixture.h"
#include "tests/image/saved_files.h"
#include "tests/support/png_builder.h"

using namespace e2e;

namespace {

// The picture's size as its header states it: a JPEG's frame or a PNG's IHDR; (0, 0) for anything else.
std::pair<int, int> StoredSize(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > 24 && bytes[0] == 0x89 && bytes[1] == 'P')
    return {(bytes[18] << 8) | bytes[19], (bytes[22] << 8) | bytes[23]};
  for (const image::JpegSegment& s : image::JpegHeaderSegments(bytes))
    if ((s.marker == 0xC0 || s.marker == 0xC2) && s.body.size() >= 5)
      return {(s.body[3] << 8) | s.body[4], (s.body[1] << 8) | s.body[2]};
  return {0, 0};
}

// Whether a JPEG decodes to its end without a single complaint of libjpeg.
bool DecodesWhole(const std::vector<std::uint8_t>& jpeg) {
  tjhandle tj = tjInitDecompress();
  int w = 0, h = 0, subsampling = 0, colourspace = 0;
  bool whole = tjDecompressHeader3(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &w, &h, &subsampling,
                                   &colourspace) == 0;
  if (whole) {
    // An eighth of the size still reads every coefficient of the scan.
    std::vector<unsigned char> pixels(static_cast<size_t>(TJSCALED(w, (tjscalingfactor{1, 8}))) *
                                      TJSCALED(h, (tjscalingfactor{1, 8})) * 3);
    whole = tjDecompress2(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), pixels.data(),
                          TJSCALED(w, (tjscalingfactor{1, 8})), 0, TJSCALED(h, (tjscalingfactor{1, 8})), TJPF_RGB,
                          0) == 0;
  }
  tjDestroy(tj);
  return whole;
}

// A visible system dialog of the process other than the one given; null for none.
HWND OtherDialogOf(DWORD pid, HWND besides) {
  for (HWND w : WindowsOf(pid, L"#32770"))
    if (w != besides && IsWindowVisible(w)) return w;
  return nullptr;
}

// The system save dialog the viewer opened: the path typed into its name box and confirmed, and the
// question whether to replace an existing file answered yes.
bool AnswerSaveDialog(const ViewerProcess& viewer, const std::wstring& path) {
  HWND dialog = nullptr;
  if (!PumpUntil([&] { return (dialog = OtherDialogOf(viewer.pid(), nullptr)) != nullptr; }, 10s)) return false;
  // The name box: an edit (edt1) in the older templates, the edit inside the combo box cmb13 in the newer.
  constexpr int kNameEdit = 0x480, kNameCombo = 0x47C;
  HWND name = GetDlgItem(dialog, kNameEdit);
  for (HWND combo = GetDlgItem(dialog, kNameCombo); !name && combo;) {
    name = FindWindowExW(combo, nullptr, L"Edit", nullptr);
    combo = FindWindowExW(combo, nullptr, L"ComboBox", nullptr);
  }
  if (!name) return false;
  SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  return PumpUntil([&] {
    if (HWND question = OtherDialogOf(viewer.pid(), dialog); question && GetDlgItem(question, IDYES))
      PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(question, IDYES)));
    return !IsWindow(dialog);
  }, 10s);
}

}  // namespace

TEST_F(ViewerTest, RotationsAreWrittenBackToTheFileOnlyWhenAsked) {
  const std::wstring jpeg = Place(L"orient\\ii_1.jpg", L"转.jpg");
  const std::wstring png = Place(L"orient\\upright.png", L"转.png");
  const std::vector<std::uint8_t> original = ReadBytes(jpeg);
  const size_t scan = ScanStart(original);
  ASSERT_GT(scan, 0u);
  Config(L"rotate_auto_save", L"1");
  Start(Quoted(jpeg));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"转.jpg ( 300x200"); }));
  // Each turn clockwise: the title's size swaps and the tag takes the next value; the scan never changes.
  const struct {
    std::uint16_t tag;
    const wchar_t* size;
  } turns[] = {{6, L"( 200x300"}, {3, L"( 300x200"}, {8, L"( 200x300"}, {1, L"( 300x200"}};
  for (const auto& turn : turns) {
    SCOPED_TRACE(testing::Message() << "tag " << turn.tag);
    window_.Chord(VK_CONTROL, 'R');
    ASSERT_TRUE(PumpUntil([&] { return FileOrientation(ReadBytes(jpeg)) == turn.tag; }, 10s));
    EXPECT_TRUE(window_.WaitForTitle([&](const std::wstring& t) { return Contains(t, turn.size); }));
    const std::vector<std::uint8_t> now = ReadBytes(jpeg);
    ASSERT_EQ(now.size(), original.size());
    EXPECT_TRUE(std::equal(original.begin() + static_cast<std::ptrdiff_t>(scan), original.end(),
                           now.begin() + static_cast<std::ptrdiff_t>(scan)));
  }
  EXPECT_EQ(ReadBytes(jpeg), original) << "four turns bring back the very file";

  // A PNG has no tag: its pixels are written turned.
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"1/2"); }));
  window_.Key(VK_RIGHT);
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"转.png ( 300x200"); }));
  window_.Chord(VK_CONTROL, 'L');
  EXPECT_TRUE(PumpUntil([&] { return StoredSize(ReadBytes(png)) == std::pair{200, 300}; }, 10s));
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"转.png ( 200x300"); }));
  EXPECT_EQ(FilesIn(pictures_.path()), (Names{L"转.jpg", L"转.png"}));

  // Without the setting only the view turns.
  PostMessageW(window_.main(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(first_.WaitExit(10s));
  Config(L"rotate_auto_save", L"0");
  const std::vector<std::uint8_t> kept = ReadBytes(png);
  Start(Quoted(png));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"转.png ( 200x300"); }));
  window_.Chord(VK_CONTROL, 'R');
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"转.png ( 300x200"); }));
  EXPECT_EQ(ReadBytes(png), kept);
}

TEST_F(ViewerTest, SaveAsWritesTheChosenFileAndSaysWhenItCannot) {
  const std::vector<std::uint8_t> profile = SrgbProfile();
  const std::wstring png = pictures_.File(L"有配置文件.png");
  ASSERT_TRUE(WriteBytes(png, BuildPng(400, 300, [](int x, int) { return x < 200 ? 0xC03030u : 0x3030C0u; },
                                       profile)));
  const std::vector<std::uint8_t> original = ReadBytes(png);
  Config(L"save_jpeg_quality", L"80");
  Start(Quoted(png));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"有配置文件.png ( 400x300"); }));

  window_.Chord(VK_CONTROL, 'S');
  const std::wstring jpeg = pictures_.File(L"另存.jpg");
  ASSERT_TRUE(AnswerSaveDialog(first_, jpeg));
  // The file can be there a moment before it can be read (the writer's handle still open as it is named).
  std::vector<std::uint8_t> saved;
  ASSERT_TRUE(PumpUntil([&] { return !(saved = ReadBytes(jpeg)).empty(); }, 10s));
  EXPECT_EQ(FirstLuminanceStep(saved), 6) << "quality 80";
  EXPECT_EQ(image::JpegIccProfile(saved), profile) << "the profile travels";
  EXPECT_EQ(StoredSize(saved), (std::pair{400, 300}));

  // A file another program holds open, unshared: the error box, and nothing anywhere changed.
  const std::wstring busy = pictures_.File(L"占用.jpg");
  const std::vector<std::uint8_t> busy_bytes = {'i', 'n', ' ', 'u', 's', 'e'};
  ASSERT_TRUE(WriteBytes(busy, busy_bytes));
  basic_lib::ScopedFileHandle hold(
      CreateFileW(busy.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(hold);
  window_.Chord(VK_CONTROL, 'S');
  ASSERT_TRUE(AnswerSaveDialog(first_, busy));
  HWND box = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (box = first_.FindWindowOf(L"VistromaMessageBox")) != nullptr; }, 10s));
  Screenshot(L"screen_save_error.png", WaitForPanel(box));
  PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(box); }, 10s));
  hold.reset();
  EXPECT_EQ(ReadBytes(busy), busy_bytes);
  EXPECT_EQ(ReadBytes(png), original);
  EXPECT_EQ(FilesIn(pictures_.path()), (Names{L"占用.jpg", L"另存.jpg", L"有配置文件.png"}));
}

class ResizeTest : public ViewerTest {
 protected:
  // The resize dialog from F2, the width typed (the locked aspect gives the height), "保存" clicked and
  // target chosen in the save dialog (replacing a file there when asked).
  void ResizeTo(const wchar_t* width, const wchar_t* expected_height, const wchar_t* expected_percent,
                const std::wstring& target, const wchar_t* screenshot) {
    window_.Key(VK_F2);
    HWND box = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (box = first_.FindWindowOf(L"VistromaResizeBox")) != nullptr; }, 10s));
    ASSERT_GT(WaitForPanel(box).width, 0);
    // Width, width %, height, height %.
    const std::vector<HWND> edits = EditsOf(box);
    ASSERT_EQ(edits.size(), 4u);
    SendMessageW(edits[0], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(width));
    ASSERT_TRUE(PumpUntil([&] { return TextOf(edits[2]) == expected_height; }, 10s)) << "the height follows";
    EXPECT_EQ(TextOf(edits[1]), expected_percent);
    if (screenshot) Screenshot(screenshot, WaitForPanel(box));
    // "保存": the second of two 124-pixel buttons 16 apart, 64 from the left, on the row that starts 272
    // pixels down and is 36 high.
    ClickAt(box, {64 + 124 + 16 + 62, 272 + 18});
    ASSERT_TRUE(AnswerSaveDialog(first_, target));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(box); }, 10s));
  }
};

TEST_F(ResizeTest, TheResizeDialogWritesTheCopyAtTheSizeTyped) {
  const std::wstring photo = Place(L"photo_12mp.jpg", L"大.jpg");
  Start(Quoted(photo));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"大.jpg ( 4000x3000"); }));
  const std::wstring copy = pictures_.File(L"大(1).jpg");
  ASSERT_NO_FATAL_FAILURE(ResizeTo(L"2000", L"1500", L"50", copy, L"screen_resize.png"));
  ASSERT_TRUE(PumpUntil([&] { return StoredSize(ReadBytes(copy)) == std::pair{2000, 1500}; }, 30s));
  EXPECT_TRUE(DecodesWhole(ReadBytes(copy)));
  // The shown picture is still the original, and the window and its toolbar take input again.
  EXPECT_TRUE(IsWindowEnabled(window_.main()));
  EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(window_.toolbar()) != FALSE; }, 10s));
  window_.Key('1');
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return TitleZoomPercent(t) == 100; }));
  EXPECT_TRUE(Contains(window_.Title(), L"大.jpg ( 4000x3000"));
}

TEST_F(ResizeTest, AResizeOverTheShownPictureReplacesItAndShowsItsNewSize) {
  // A PNG: its decoder holds the file open while it is shown, and lets it go for the job.
  const std::wstring png = Place(L"pages\\p2.png", L"缩小.png");
  Start(Quoted(png));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"缩小.png ( 400x300"); }));
  ASSERT_NO_FATAL_FAILURE(ResizeTo(L"200", L"150", L"50", png, nullptr));
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"缩小.png ( 200x150"); }));
  EXPECT_EQ(StoredSize(ReadBytes(png)), (std::pair{200, 150}));
  EXPECT_EQ(FilesIn(pictures_.path()), Names{L"缩小.png"});
  EXPECT_EQ(first_.FindWindowOf(L"VistromaMessageBox"), nullptr) << "no error";
}

// A save over the shown 24-megapixel picture (a rotation written back into a JPEG without a tag, so the
// whole picture is encoded again), with the process ended at random moments while it runs. Afterwards
// the file is the old one byte for byte or the whole new one, and at most the killed run's own
// temporary file is left.
TEST_F(ViewerTest, AnEndedSaveNeverDamagesThePicture) {
  const std::wstring shown = pictures_.File(L"big.jpg");
  const std::vector<std::uint8_t> original = ReadBytes(Fixture(L"big.jpg"));
  ASSERT_GT(original.size(), 100000u);
  ASSERT_EQ(FileOrientation(original), 0);
  Config(L"rotate_auto_save", L"1");
  const auto start_and_rotate = [&] {
    ASSERT_TRUE(WriteBytes(shown, original));
    Start(Quoted(shown));
    ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"big.jpg ( 6000x4000"); }));
    PostMessageW(window_.main(), WM_COMMAND, main_view::ID_ROTATE_RIGHT, 0);
  };
  const auto is_new_file = [](const std::vector<std::uint8_t>& bytes) {
    return FileOrientation(bytes) == 6 && StoredSize(bytes) == std::pair{6000, 4000} && DecodesWhole(bytes);
  };

  // One save to its end, to learn how long a save takes here.
  ASSERT_NO_FATAL_FAILURE(start_and_rotate());
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return FileOrientation(ReadBytes(shown)) == 6; }, 60s));
  const auto save_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
  EXPECT_TRUE(is_new_file(ReadBytes(shown)));
  ASSERT_TRUE(first_.Kill());

  // Half the ends fall anywhere in the save, half in its last fifth, where the file is written.
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long long> anywhere(0, save_ms + save_ms / 4), writing(save_ms * 4 / 5, save_ms + 20);
  int kept_old = 0, got_new = 0, left_temp = 0;
  constexpr int kRuns = 50;
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE(testing::Message() << "run " << run);
    ASSERT_NO_FATAL_FAILURE(start_and_rotate());
    // The moment of the end, not a wait for a result.
    Sleep(static_cast<DWORD>(run % 2 ? anywhere(random) : writing(random)));
    ASSERT_TRUE(first_.Kill());
    const std::vector<std::uint8_t> after = ReadBytes(shown);
    if (after == original) {
      ++kept_old;
    } else {
      ASSERT_TRUE(is_new_file(after)) << "the picture is damaged";
      ++got_new;
    }
    Names others = FilesIn(pictures_.path());
    std::erase(others, std::wstring(L"big.jpg"));
    ASSERT_LE(others.size(), 1u);
    for (const std::wstring& name : others) {
      EXPECT_EQ(name.rfind(L"tmp", 0), 0u);
      EXPECT_TRUE(DeleteFileW(pictures_.File(name).c_str()));
      ++left_temp;
    }
  }
  std::cout << "save over the shown picture: " << save_ms << " ms; " << kRuns << " ended runs: " << kept_old
            << " kept the old file, " << got_new << " had the new one, " << left_temp
            << " left the temporary file they were writing\n";
}
