// The shown file and the desktop in the real viewer: Delete to the recycle bin (with and without the
// question, and a file the shell will not take quietly), the shell's folder window, and the wallpaper.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "main_view/main_messages.h"
#include "tests/e2e/viewer_fixture.h"
#include "tests/image/saved_files.h"
#include "tests/support/test_printer.h"

using namespace e2e;

namespace {

// Where the shell's recycle bin keeps files here: the desktop's trash under XDG_DATA_HOME, which the
// test session points into the build tree.
std::wstring TrashFolder() {
  wchar_t unix_path[MAX_PATH] = {};
  if (!GetEnvironmentVariableW(L"XDG_DATA_HOME", unix_path, MAX_PATH)) return {};
  std::wstring path = std::wstring(L"Z:") + unix_path + L"/Trash/";
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A name for a picture that will be deleted, with any copy an earlier run left in the trash removed.
std::wstring TrashableName(const std::wstring& name) {
  const std::wstring trash = TrashFolder();
  DeleteFileW((trash + L"files\\" + name).c_str());
  DeleteFileW((trash + L"info\\" + name + L".trashinfo").c_str());
  return name;
}

std::set<DWORD> ProcessesNamed(const wchar_t* name) {
  std::set<DWORD> found;
  DWORD ids[1024];
  DWORD bytes = 0;
  if (!K32EnumProcesses(ids, sizeof(ids), &bytes)) return found;
  for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ids[i]);
    if (!process) continue;
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (QueryFullProcessImageNameW(process, 0, path, &size)) {
      const wchar_t* base = wcsrchr(path, L'\\');
      if (_wcsicmp(base ? base + 1 : path, name) == 0) found.insert(ids[i]);
    }
    CloseHandle(process);
  }
  return found;
}

// A JPEG's pixels as 0xRRGGBB, row by row; empty when it does not decode.
std::vector<std::uint32_t> DecodeRgb(const std::vector<std::uint8_t>& jpeg, int& w, int& h) {
  std::vector<std::uint32_t> out;
  tjhandle tj = tjInitDecompress();
  int subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &w, &h, &subsampling,
                          &colourspace) == 0) {
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    if (tjDecompress2(tj, jpeg.data(), static_cast<unsigned long>(jpeg.size()), rgb.data(), w, 0, h, TJPF_RGB, 0) == 0)
      for (size_t i = 0; i < rgb.size(); i += 3) out.push_back((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
  }
  tjDestroy(tj);
  return out;
}

class DeleteTest : public ViewerTest {
 protected:
  // Three pages of a folder, named stem1, stem2 and stem10 (in that order), none of them in the trash; the
  // question before deleting asked or not.
  std::vector<std::wstring> PlacePages(const std::wstring& stem, bool ask) {
    std::vector<std::wstring> names;
    for (const wchar_t* page : {L"1", L"2", L"10"}) {
      names.push_back(TrashableName(stem + page + L".png"));
      Place(std::wstring(L"pages\\p") + page + L".png", names.back());
    }
    Config(L"show_delete_confirm", ask ? L"1" : L"0");
    return names;
  }
};

}  // namespace

TEST_F(DeleteTest, DeleteSendsThePictureToTheRecycleBinAndShowsTheNextOne) {
  const std::vector<std::wstring> pages = PlacePages(L"d", false);
  const std::wstring &first = pages[0], &second = pages[1], &last = pages[2];
  Start(Quoted(pictures_.File(second)));
  const auto shows = [&](const std::wstring& name, const wchar_t* position) {
    return window_.WaitForTitle([&](const std::wstring& t) { return Contains(t, name) && Contains(t, position); }, 10s);
  };
  ASSERT_TRUE(shows(second, L"2/3"));
  const std::wstring trash = TrashFolder();
  ASSERT_FALSE(trash.empty());

  // The middle one: in the trash with its record, the next one shown.
  window_.Key(VK_DELETE);
  ASSERT_TRUE(shows(last, L"2/2"));
  EXPECT_FALSE(Exists(pictures_.File(second)));
  EXPECT_TRUE(Exists(trash + L"files\\" + second));
  EXPECT_TRUE(Exists(trash + L"info\\" + second + L".trashinfo"));
  // The last one: the one before it.
  window_.Key(VK_DELETE);
  ASSERT_TRUE(shows(first, L"1/1"));
  EXPECT_TRUE(Exists(trash + L"files\\" + last));
  // The only one: the welcome page.
  window_.Key(VK_DELETE);
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return t == L"Vistroma"; }));
  EXPECT_TRUE(Exists(trash + L"files\\" + first));
  EXPECT_EQ(FilesIn(pictures_.path()), Names{});
}

TEST_F(DeleteTest, TheDeleteQuestionKeepsThePictureOrStopsBeingAsked) {
  const std::vector<std::wstring> pages = PlacePages(L"q", true);
  const std::wstring &first = pages[0], &second = pages[1], &third = pages[2];
  Start(Quoted(pictures_.File(first)));
  ASSERT_TRUE(window_.WaitForTitle([&](const std::wstring& t) { return Contains(t, first) && Contains(t, L"1/3"); }));
  const auto question = [&] {
    HWND box = nullptr;
    PumpUntil([&] { return (box = first_.FindWindowOf(L"VistromaDeleteBox")) != nullptr; }, 10s);
    return box;
  };
  // Places from the layout: the buttons' row starts 138 down (30 + 30 + 28 + 10 + 24 + 16), "cancel" 64
  // from the left and "删除" 16 after its 124 pixels; "notip" lies on the row 98 down, 132 from the left.
  constexpr POINT kCancel{64 + 62, 138 + 18}, kDelete{64 + 124 + 16 + 62, 138 + 18}, kNoTip{140, 98 + 12};

  window_.Key(VK_DELETE);
  HWND box = question();
  ASSERT_NE(box, nullptr);
  Screenshot(L"screen_delete_question.png", WaitForPanel(box));
  ClickAt(box, kCancel);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(box); }, 10s));
  EXPECT_TRUE(Exists(pictures_.File(first))) << "cancel keeps the picture";
  EXPECT_TRUE(Contains(window_.Title(), first));

  window_.Key(VK_DELETE);
  box = question();
  ASSERT_NE(box, nullptr);
  ASSERT_GT(WaitForPanel(box).width, 0);
  ClickAt(box, kNoTip);
  ClickAt(box, kDelete);
  ASSERT_TRUE(window_.WaitForTitle([&](const std::wstring& t) { return Contains(t, second); }));
  EXPECT_FALSE(Exists(pictures_.File(first)));

  // Asked no more, for the rest of the run and in the settings written at the end.
  window_.Key(VK_DELETE);
  ASSERT_TRUE(window_.WaitForTitle([&](const std::wstring& t) { return Contains(t, third); }));
  EXPECT_EQ(first_.FindWindowOf(L"VistromaDeleteBox"), nullptr);
  EXPECT_FALSE(Exists(pictures_.File(second)));
  PostMessageW(window_.main(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(first_.WaitExit(10s));
  EXPECT_EQ(GetPrivateProfileIntW(L"app", L"show_delete_confirm", -1, (data_ + L"config.ini").c_str()), 0);
}

TEST_F(DeleteTest, AFileInUseThatTheShellCannotTakeStaysOnScreen) {
  const std::wstring name = TrashableName(L"busy.png");
  const std::wstring path = Place(L"pages\\p1.png", name);
  Place(L"pages\\p2.png", L"next.png");
  // Another program reads it and lets others read it too, but not delete or move it. (Wine's recycle bin
  // takes read-only files without a word.)
  basic_lib::ScopedFileHandle hold(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(hold);
  Config(L"show_delete_confirm", L"0");
  Start(Quoted(path));
  ASSERT_TRUE(window_.WaitForTitle([&](const std::wstring& t) { return Contains(t, name) && Contains(t, L"1/2"); }));
  window_.Key(VK_DELETE);
  // Whatever the shell says on the second attempt is answered; then the view stays.
  ASSERT_TRUE(PumpUntil([&] {
    for (HWND dialog : WindowsOf(first_.pid(), L"#32770"))
      if (IsWindowVisible(dialog))
        for (int answer : {IDNO, IDOK, IDCANCEL}) PostMessageW(dialog, WM_COMMAND, answer, 0);
    return window_.Flush(2s);
  }, 30s));
  EXPECT_TRUE(Exists(path));
  EXPECT_TRUE(Contains(window_.Title(), name)) << "the picture is still shown";
  EXPECT_GT(WaitForPicture().width, 0) << "and drawn";
}

TEST_F(ViewerTest, ShowInFolderOpensTheShellsFolderWindow) {
  const std::wstring path = Place(L"pages\\p1.png", L"在文件夹中.png");
  Start(Quoted(path));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"在文件夹中.png"); }));
  const std::set<DWORD> before = ProcessesNamed(L"explorer.exe");
  PostMessageW(window_.main(), WM_COMMAND, main_view::ID_SHOW_IN_FOLDER, 0);
  std::vector<DWORD> started;
  EXPECT_TRUE(PumpUntil([&] {
    started.clear();
    for (DWORD pid : ProcessesNamed(L"explorer.exe"))
      if (!before.count(pid)) started.push_back(pid);
    return !started.empty();
  }, 20s));
  // The folder window outlives the viewer: ended here, so nothing is left running.
  for (DWORD pid : started) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
    ASSERT_NE(process, nullptr);
    TerminateProcess(process, 0);
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    CloseHandle(process);
  }
}

TEST_F(ViewerTest, TheWallpaperIsAJpegOfTheUprightPictureNamedByTheDesktop) {
  const std::wstring wallpaper = data_ + L"temp\\wallpaper.jpg";
  const auto desktop_wallpaper = [] {
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"Wallpaper", RRF_RT_REG_SZ, nullptr, value, &size);
    return std::wstring(value);
  };
  // A camera's portrait stored on its side (red corner at the top-left once upright), then a picture whose
  // right half is transparent.
  const std::wstring photo = Place(L"orient\\mm_6.jpg", L"w1.jpg");
  const std::wstring clear = Place(L"half_clear.png", L"w2.png");
  Start(Quoted(photo));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"w1.jpg ( 300x200") && Contains(t, L"1/2"); }));
  PostMessageW(window_.main(), WM_COMMAND, main_view::ID_WALLPAPER, 0);
  int w = 0, h = 0;
  std::vector<std::uint32_t> rgb;
  ASSERT_TRUE(PumpUntil([&] {
    rgb = DecodeRgb(ReadBytes(wallpaper), w, h);
    return !rgb.empty();
  }, 20s));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 200);
  EXPECT_TRUE(IsNear(rgb[10 * 300 + 10], 0xE02020, 40)) << std::hex << rgb[10 * 300 + 10];
  EXPECT_TRUE(IsNear(rgb[150 * 300 + 250], 0x2040A0, 40)) << std::hex << rgb[150 * 300 + 250];
  EXPECT_TRUE(window_.Flush());
  EXPECT_EQ(_wcsicmp(desktop_wallpaper().c_str(), wallpaper.c_str()), 0);

  window_.Key(VK_RIGHT);
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"w2.png"); }));
  PostMessageW(window_.main(), WM_COMMAND, main_view::ID_WALLPAPER, 0);
  ASSERT_TRUE(PumpUntil([&] {
    rgb = DecodeRgb(ReadBytes(wallpaper), w, h);
    return w == 400 && !rgb.empty();
  }, 20s)) << "written again";
  EXPECT_TRUE(IsNear(rgb[150 * 400 + 50], 0x30C030, 40)) << std::hex << rgb[150 * 400 + 50];
  EXPECT_TRUE(IsNear(rgb[150 * 400 + 350], 0xFFFFFF, 8)) << "transparent shows white: " << std::hex
                                                         << rgb[150 * 400 + 350];
  EXPECT_EQ(_wcsicmp(desktop_wallpaper().c_str(), wallpaper.c_str()), 0);
}

// Printing where the photo printing wizard is missing (as under Wine): the system print dialog, then
// the picture on the page of a real printer driver, whose output Ghostscript rasterises. A PNG goes as
// it is, a WebP through a JPEG copy.
TEST_F(ViewerTest, PrintingPutsThePictureInTheMiddleOfThePage) {
  const std::wstring output = TestBinDirectory() + L"printed_page.ppm";
  ASSERT_TRUE(InstallTestPrinter(output));
  const std::wstring png = Place(L"pages\\p2.png", L"打印1.png");
  Place(L"page.webp", L"打印2.webp");
  Start(Quoted(png));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"打印1.png") && Contains(t, L"1/2"); }));
  for (const wchar_t* name : {L"打印1.png", L"打印2.webp"}) {
    SCOPED_TRACE(testing::Message() << (name[2] == L'2' ? "webp" : "png"));
    if (name[2] == L'2') {
      window_.Key(VK_RIGHT);
      ASSERT_TRUE(window_.WaitForTitle([&](const std::wstring& t) { return Contains(t, name); }));
    }
    DeleteFileW(output.c_str());
    window_.Chord(VK_CONTROL, 'P');
    HWND dialog = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
      for (HWND w : WindowsOf(first_.pid(), L"#32770"))
        if (IsWindowVisible(w)) dialog = w;
      return dialog != nullptr;
    }, 20s)) << "the print dialog";
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    RasterPage page;
    ASSERT_TRUE(PumpUntil([&] { return ReadRasterPage(output, page); }, 30s)) << "the printer's page";
    // A4 at the rasteriser's resolution; the 400 x 300 picture across the printable width, in the middle.
    EXPECT_NEAR(page.width, 165, 2);
    EXPECT_NEAR(page.height, 233, 2);
    EXPECT_TRUE(IsNear(page.at(page.width / 2, page.height / 2), 0x30C030, 40)) << std::hex << page.at(page.width / 2, page.height / 2);
    EXPECT_TRUE(IsNear(page.at(page.width / 2, page.height / 8), 0xFFFFFF, 8)) << "paper above the picture";
    EXPECT_TRUE(IsNear(page.at(page.width / 2, page.height * 7 / 8), 0xFFFFFF, 8)) << "and below";
  }
  EXPECT_TRUE(Exists(data_ + L"temp\\tempprint.jpg")) << "the WebP went through a JPEG copy";
}
