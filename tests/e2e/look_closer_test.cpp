// Looking closer at the shown picture in the real viewer: the copy on the clipboard as another program
// reads it, the one-click enhancements, the shooting information and the map.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "main_view/main_messages.h"
#include "main_view/toolbar_layout.h"
#include "tests/e2e/viewer_fixture.h"
#include "tests/support/clipboard.h"

using namespace e2e;

namespace {

// The stand-in browser registered as the opener of a URL scheme while the object lives; it writes each
// address it is given into record(). Wine's HKEY_CLASSES_ROOT does not take the current user's classes,
// so the stand-in goes where the prefix registers its own browser, which comes back afterwards.
class StandInBrowser {
 public:
  StandInBrowser(const wchar_t* scheme, std::wstring record)
      : verb_(std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command"), record_(std::move(record)) {
    DeleteFileW(record_.c_str());
    wchar_t previous[1024] = {};
    DWORD size = sizeof(previous);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, verb_.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, previous, &size) == ERROR_SUCCESS)
      previous_ = previous;
    ok_ = Set(Quoted(TestBinDirectory() + L"browser_standin.exe") + L" " + Quoted(record_) + L" \"%1\"");
  }
  StandInBrowser(const StandInBrowser&) = delete;
  StandInBrowser& operator=(const StandInBrowser&) = delete;
  ~StandInBrowser() {
    if (previous_) Set(*previous_);
    else RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, verb_.c_str(), nullptr);
  }
  [[nodiscard]] bool ok() const { return ok_; }
  // The address the browser was started with, once it was; empty when it never was in time.
  [[nodiscard]] std::wstring WaitForAddress() const {
    std::wstring address;
    PumpUntil([&] {
      const std::vector<std::uint8_t> bytes = ReadBytes(record_);
      address.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
      return !address.empty();
    }, 15s);
    return address;
  }

 private:
  bool Set(const std::wstring& command) const {
    return RegSetKeyValueW(HKEY_LOCAL_MACHINE, verb_.c_str(), nullptr, REG_SZ, command.c_str(),
                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

  std::wstring verb_, record_;
  std::optional<std::wstring> previous_;
  bool ok_ = false;
};

class LookCloserTest : public ViewerTest {
 protected:
  [[nodiscard]] RECT ButtonRect(WORD command) const {
    RECT client{};
    GetClientRect(window_.toolbar(), &client);
    return main_view::ToolbarButtonRect(client.right, command);
  }
  [[nodiscard]] RECT ButtonOnScreen(WORD command) const {
    RECT r = ButtonRect(command);
    MapWindowPoints(window_.toolbar(), nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  [[nodiscard]] static RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
  void ClickToolbarButton(WORD command) {
    const RECT r = ButtonRect(command);
    ViewerWindow::ClickIn(window_.toolbar(), {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  HWND WaitForWindow(const wchar_t* window_class) {
    HWND found = nullptr;
    PumpUntil([&] { return (found = first_.FindWindowOf(window_class)) != nullptr && IsWindowVisible(found); }, 10s);
    return found;
  }
  ClipboardContents CopyAndRead() {
    EXPECT_TRUE(EmptyTheClipboard());
    window_.Chord(VK_CONTROL, 'C');
    ClipboardContents c;
    PumpUntil([&] { return (c = ReadClipboard()).has_dib; }, 10s);
    return c;
  }
};

}  // namespace

TEST_F(LookCloserTest, CtrlCPutsTheUprightPictureAndTheFileOnTheClipboard) {
  // Stored turned, with orientation 6 to stand it up: upright it is 300 x 200, red in the top-left corner.
  const std::wstring path = Place(L"orient\\ii_6.jpg", L"Ünïcode 照片 portrait.jpg");
  Start(Quoted(path));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"照片"); }));
  WaitForPicture();

  ClipboardContents c = CopyAndRead();
  ASSERT_TRUE(c.has_dib);
  EXPECT_EQ(c.header.biWidth, 300);
  EXPECT_EQ(std::abs(c.header.biHeight), 200);
  EXPECT_EQ(c.header.biBitCount, 32);
  EXPECT_TRUE(IsNear(c.at(10, 10), 0xE02020, 24)) << std::hex << c.at(10, 10);
  EXPECT_TRUE(IsNear(c.at(290, 190), 0x2040A0, 24)) << std::hex << c.at(290, 190);
  EXPECT_TRUE(IsNear(c.at(290, 10), 0x2040A0, 24)) << std::hex << c.at(290, 10);
  ASSERT_EQ(c.files.size(), 1u);
  EXPECT_EQ(c.files[0], path);
  EXPECT_TRUE(c.has_drop_effect);
  EXPECT_EQ(c.drop_effect, static_cast<DWORD>(DROPEFFECT_COPY));

  // A file gone since it was opened: the picture alone.
  const std::wstring moved = pictures_.File(L"moved away.jpg");
  ASSERT_TRUE(MoveFileW(path.c_str(), moved.c_str()));
  c = CopyAndRead();
  ASSERT_TRUE(c.has_dib);
  EXPECT_EQ(c.header.biWidth, 300);
  EXPECT_TRUE(c.files.empty());
  EXPECT_FALSE(c.has_drop_effect);
}

TEST_F(LookCloserTest, TheEnhancementPanelBrightensThePictureAndASecondClickRestoresIt) {
  Start(Quoted(Place(L"grey.png", L"grey.png")));
  const auto middle = [](const Pixels& shot) { return shot.at(shot.width / 2, shot.height / 2); };
  ASSERT_TRUE(IsNear(middle(WaitForPicture()), 0x808080, 3));

  ClickToolbarButton(main_view::ID_ENHANCE);
  HWND panel = WaitForWindow(L"VistromaEffectPanel");
  ASSERT_NE(panel, nullptr);
  // Above the button, 100 to its left; under it when the screen has no room above.
  const RECT button = ButtonOnScreen(main_view::ID_ENHANCE), placed = WindowRect(panel);
  EXPECT_EQ(placed.left, button.left - 100);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_.main(), MONITOR_DEFAULTTONEAREST), &monitor);
  EXPECT_EQ(placed.top, button.top - 126 >= monitor.rcWork.top ? button.top - 126 : button.bottom);
  Pixels shot;
  PumpUntil([&] {
    shot = CaptureScreen(placed);
    return shot.width > 0 && IsNear(shot.at(4, shot.height - 4), 0x303030, 8);
  }, 10s);
  Screenshot(L"enhancement_panel.png", shot);

  // "brighter": the first of the three buttons in the row under the panel's title.
  constexpr POINT kBrighter{8 + 34, 28 + 34};
  ClickAt(panel, kBrighter);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(panel); }, 10s));
  // Grey 128 plus 20.
  EXPECT_TRUE(IsNear(middle(WaitForShot([&](const Pixels& s) { return IsNear(middle(s), 0x949494, 3); })), 0x949494, 3));

  // The checked button switches the enhancement off without a panel.
  ClickToolbarButton(main_view::ID_ENHANCE);
  EXPECT_TRUE(IsNear(middle(WaitForShot([&](const Pixels& s) { return IsNear(middle(s), 0x808080, 3); })), 0x808080, 3));
  EXPECT_EQ(first_.FindWindowOf(L"VistromaEffectPanel"), nullptr);

  // Opened again and left by a click elsewhere: nothing changes.
  window_.Chord(VK_CONTROL, 'E');
  panel = WaitForWindow(L"VistromaEffectPanel");
  ASSERT_NE(panel, nullptr);
  PostMessageW(panel, WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(panel); }, 10s));
  EXPECT_TRUE(window_.Flush());
  EXPECT_TRUE(IsNear(middle(window_.Capture()), 0x808080, 3));
}

TEST_F(LookCloserTest, TabShowsTheShootingInformationBesideThePhotoAndGOpensTheMap) {
  Config(L"gps_map_vendor", L"0");
  StandInBrowser browser(L"https", pictures_.File(L"browser.txt"));
  ASSERT_TRUE(browser.ok());
  Start(Quoted(Place(L"camera_gps.jpg", L"camera_gps.jpg")));
  WaitForPicture();

  // Docked at the bottom (the default), the window stands on the information button.
  window_.Key(VK_TAB);
  HWND info = WaitForWindow(L"WndShowExif2");
  ASSERT_NE(info, nullptr);
  const RECT button = ButtonOnScreen(main_view::ID_INFO), placed = WindowRect(info);
  EXPECT_EQ(placed.left, button.left);
  EXPECT_EQ(placed.bottom, button.top);
  // The values' column shows light text on the dark panel, in every row that has a value.
  Pixels panel;
  const bool written = PumpUntil([&] {
    panel = CaptureScreen(placed);
    return panel.width > 0 && CountNear(panel, RECT{100, 40, panel.width - 10, panel.height - 20}, 0xE6E6E6, 60) > 300;
  }, 10s);
  EXPECT_TRUE(written);
  RECT both = WindowRect(window_.main());
  UnionRect(&both, &both, &placed);
  Screenshot(L"information_window.png", CaptureScreen(both));
  // The toolbar moved to the top: the window follows, under the button now.
  PostMessageW(window_.main(), WM_COMMAND, main_view::ID_TOOLBAR_TOP, 0);
  RECT now{}, at{};
  EXPECT_TRUE(PumpUntil([&] {
    now = WindowRect(info), at = ButtonOnScreen(main_view::ID_INFO);
    return now.top == at.bottom && now.left == at.left && at.top < WindowRect(window_.main()).top + 100;
  }, 10s)) << now.left << "," << now.top << " button " << at.left << "," << at.top << "-" << at.bottom;

  // The close control goes through the same toggle as the button; Tab opens and closes it again.
  ClickAt(info, POINT{330 - 3 - 15, 18});
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(info); }, 10s));
  window_.Key(VK_TAB);
  info = WaitForWindow(L"WndShowExif2");
  ASSERT_NE(info, nullptr);
  window_.Key(VK_TAB);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(info); }, 10s));

  // G: the shooting place on the configured service's marker page, through the shell's "open".
  window_.Key('G');
  EXPECT_EQ(browser.WaitForAddress(),
            L"https://apis.map.qq.com/uri/v1/marker?marker=coord:31.250000,121.500000;title:Here&coord_type=1"
            L"&referer=ViewPhoto");
}
