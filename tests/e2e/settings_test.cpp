// The settings window of the real viewer, opened with F5 and the launch switch and used with the mouse
// and the keyboard: one window at a time, its changes in config.ini after the viewer ends, changes that
// act on the shown folder at once, and what reaches the tray (the tests' VistromaTray.exe).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/viewer_fixture.h"
#include "tests/support/tray_peer.h"
#include "ui_toolkit/layout_document.h"
#include "ui_toolkit/toolkit.h"

namespace e2e {
namespace {

constexpr wchar_t kSettingsClass[] = L"VistromaSettings";

// Where the layout puts a control in the settings window, with a page shown: the window's own file,
// arranged at the window's size, as the program arranges it.
class SettingsLayout {
 public:
  explicit SettingsLayout(HWND window) : window_(window) {
    loaded_ = ui_toolkit::CToolkit::Get().Initialise(GetModuleHandleW(nullptr), DistDirectory() + L"resources",
                                                    L"res.zip") &&
              ui_toolkit::CToolkit::Get().LoadLayout(L"setting.xml", ui_toolkit::PackageSource::kResourcePackage,
                                                     layout_);
  }
  ~SettingsLayout() { ui_toolkit::CToolkit::Get().Shutdown(); }
  [[nodiscard]] bool loaded() const { return loaded_; }

  // A point inside the control: its box for options and check boxes, its middle otherwise.
  POINT At(const wchar_t* name, int page) {
    layout_.root->Find(L"pages")->selected_index = page;
    RECT client{};
    GetClientRect(window_, &client);
    ui_toolkit::ArrangeLayout(*layout_.root, client.right, client.bottom);
    const ui_toolkit::CControlUI* c = layout_.root->Find(name);
    if (!c) return {-1, -1};
    const bool boxed = c->kind() == ui_toolkit::ControlKind::kOption || c->kind() == ui_toolkit::ControlKind::kCheckBox;
    return {boxed ? c->rect.left + 8 : (c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2};
  }
  void Click(const wchar_t* name, int page) { ClickAt(window_, At(name, page)); }
  // True once the control's box is drawn in the accent colour: a chosen option, a ticked box.
  bool WaitForAccent(const wchar_t* name, int page) {
    const POINT at = At(name, page);
    return PumpUntil([&] {
      const Pixels shot = ViewerWindow::CaptureOf(window_);
      return shot.width > 0 && CountNear(shot, RECT{at.x - 8, at.y - 8, at.x + 8, at.y + 8}, 0xFB7414, 40) > 10;
    });
  }
  // The entry of a page in the list of pages.
  RECT PageItem(int page) {
    (void)At(L"page_list", page);
    const ui_toolkit::Rect& r = layout_.root->Find(L"page_list")->children()[static_cast<size_t>(page)]->rect;
    return {r.left, r.top, r.right, r.bottom};
  }
  void ShowPage(int page) {
    const RECT r = PageItem(page);
    ClickAt(window_, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // The system edit the toolkit made for a field, found under its middle.
  HWND EditAt(const wchar_t* name, int page) {
    POINT p = At(name, page);
    HWND child = ChildWindowFromPointEx(window_, p, CWP_SKIPINVISIBLE);
    return child != window_ ? child : nullptr;
  }

 private:
  HWND window_;
  bool loaded_ = false;
  ui_toolkit::LayoutDocument layout_;
};

// Replaces an edit's text with typed characters.
void TypeInto(HWND edit, const std::wstring& text) {
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SendMessageW(edit, WM_CHAR, VK_BACK, 0);
  for (const wchar_t ch : text) SendMessageW(edit, WM_CHAR, ch, 0);
}

std::wstring Stored(const std::wstring& ini, const wchar_t* section, const wchar_t* key) {
  wchar_t text[64] = {};
  GetPrivateProfileStringW(section, key, L"<none>", text, 64, ini.c_str());
  return text;
}

class SettingsTest : public ViewerTest {
 protected:
  SettingsTest() : ViewerTest(ViewerInstall::Options{.tray_peer = true}) {}
  void SetUp() override {
    StopTrayPeers();
    ViewerTest::SetUp();
  }
  void TearDown() override {
    ViewerTest::TearDown();
    StopTrayPeers();
  }
  // The settings window, once the viewer shows exactly one and has drawn it.
  HWND WaitForSettings() {
    HWND found = nullptr;
    PumpUntil([&] {
      const std::vector<HWND> all = WindowsOf(first_.pid(), kSettingsClass);
      found = all.size() == 1 && IsWindowVisible(all[0]) ? all[0] : nullptr;
      return found != nullptr;
    });
    if (found) {
      EXPECT_GT(WaitForPanel(found).width, 0) << "the window is drawn";
    }
    return found;
  }
  // Closes the settings window with its close button and waits until it is gone.
  void CloseSettings(HWND settings, SettingsLayout& layout) {
    layout.Click(L"cls", 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(settings); })) << "the close button closes it";
  }
  // True once the viewer has handled everything posted to it before. The marker is the toolbar moved to
  // the top and back: the always-on-top marker of other tests does not show while the main window owns
  // the settings window.
  bool FlushViewer() {
    const auto toolbar_top = [&] {
      RECT bar{}, main{};
      GetWindowRect(window_.toolbar(), &bar);
      GetWindowRect(window_.main(), &main);
      return bar.top - main.top < (main.bottom - main.top) / 2;
    };
    for (const auto& [command, top] : {std::pair{21750, true}, std::pair{21751, false}}) {
      PostMessageW(window_.main(), WM_COMMAND, command, 0);
      if (!PumpUntil([&] { return toolbar_top() == top; }, 10s)) return false;
    }
    return true;
  }
  // Whether the tray got a message, a line "routing type items..."; what it got when it did not.
  testing::AssertionResult TrayRecorded(const std::string& line) {
    if (PumpUntil([&] { return TrayPeerRecord(install_.folder()).find(line) != std::string::npos; }, 10s))
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the tray got \"" << TrayPeerRecord(install_.folder()) << "\"";
  }
};

}  // namespace

TEST_F(SettingsTest, F5OpensOneWindowWhoseChangesOutliveTheViewer) {
  Config(L"save_jpeg_quality", L"80");
  Config(L"mouse_wheel_action", L"99");
  Config(L"show_wheel_favorite", L"1");
  Start(Quoted(Place(L"photo.jpg", L"a.jpg")));
  WaitForPicture();
  window_.Key(VK_F5);
  HWND settings = WaitForSettings();
  ASSERT_NE(settings, nullptr) << "F5 opens the settings";
  SettingsLayout layout(settings);
  ASSERT_TRUE(layout.loaded());
  Screenshot(L"settings_general.png", WaitForPanel(settings));

  window_.Key(VK_F5);
  PostMessageW(window_.main(), WM_COMMAND, 21800, 0);  // the main menu's item
  ASSERT_TRUE(FlushViewer());
  EXPECT_EQ(WindowsOf(first_.pid(), kSettingsClass).size(), 1u) << "a second request opens no second window";

  HWND quality = layout.EditAt(L"edt_quality", 0);
  ASSERT_NE(quality, nullptr);
  TypeInto(quality, L"150");
  layout.ShowPage(1);
  layout.Click(L"scale", 1);
  ASSERT_TRUE(layout.WaitForAccent(L"scale", 1)) << "the wheel option shows as chosen";
  Screenshot(L"settings_viewing.png", WaitForPanel(settings));
  CloseSettings(settings, layout);

  PostMessageW(window_.main(), WM_CLOSE, 0, 0);
  ASSERT_EQ(first_.WaitExit(), 0u);
  const std::wstring ini = data_ + L"config.ini";
  EXPECT_EQ(Stored(ini, L"app", L"save_jpeg_quality"), L"100");
  EXPECT_EQ(Stored(ini, L"app", L"mouse_wheel_action"), L"1");
  EXPECT_EQ(Stored(ini, L"app", L"show_wheel_favorite"), L"0") << "the chosen wheel clears the prompt";
}

TEST_F(SettingsTest, LoopActsOnTheShownFolderAtOnce) {
  Config(L"view_folder_loop", L"0");
  for (const wchar_t* name : {L"p1.png", L"p2.png"}) Place(std::wstring(L"pages\\") + name, name);
  Start(Quoted(pictures_.File(L"p2.png")));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"2/2"); }));
  window_.Key(VK_RIGHT);
  ASSERT_TRUE(window_.Flush());
  EXPECT_TRUE(Contains(window_.Title(), L"2/2")) << "no wrap-around yet";

  window_.Key(VK_F5);
  HWND settings = WaitForSettings();
  ASSERT_NE(settings, nullptr);
  SettingsLayout layout(settings);
  layout.ShowPage(1);
  layout.Click(L"loop", 1);
  ASSERT_TRUE(layout.WaitForAccent(L"loop", 1)) << "the box shows ticked";
  CloseSettings(settings, layout);

  window_.Key(VK_RIGHT);
  EXPECT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"p1.png") && Contains(t, L"1/2"); }))
      << "next wraps around to the first";
}

TEST_F(SettingsTest, TheTrayHearsOfTheHotKeyAndTheLockScreen) {
  Start(Quoted(Place(L"photo.jpg", L"a.jpg")));
  ASSERT_TRUE(PumpUntil([] { return TrayPeerRunning(); }, 10s)) << "the viewer starts the tray";
  window_.Key(VK_F5);
  HWND settings = WaitForSettings();
  ASSERT_NE(settings, nullptr);
  SettingsLayout layout(settings);

  // A second launch asking for the lock-screen settings turns the open window to that page.
  ASSERT_TRUE(second_.Start(install_.exe(), L"--LockscreenSet"));
  const RECT item = layout.PageItem(4);
  ASSERT_TRUE(PumpUntil([&] {
    // The chosen page's entry is drawn in the accent colour.
    const Pixels shot = ViewerWindow::CaptureOf(settings);
    return shot.width > 0 && CountNear(shot, item, 0xFB7414, 40) > 30;
  })) << "the lock-screen page is shown";
  EXPECT_EQ(WindowsOf(first_.pid(), kSettingsClass).size(), 1u);
  Screenshot(L"settings_lockscreen.png", WaitForPanel(settings));
  layout.Click(L"lockscreen_yes", 4);
  EXPECT_TRUE(TrayRecorded("1 5 1\n"));
  layout.Click(L"minutes_60", 4);
  EXPECT_TRUE(TrayRecorded("1 6 60\n"));

  // The hot key: typed into the field, then the field left.
  layout.ShowPage(3);
  const POINT keys = layout.At(L"edt_keys", 3);
  ASSERT_TRUE(PumpUntil([&] { return CountNear(ViewerWindow::CaptureOf(settings), layout.PageItem(3), 0xFB7414, 40) > 30; }))
      << "the screenshot page is shown";
  ASSERT_TRUE(PumpUntil([&] { return ChildWindowFromPointEx(settings, keys, CWP_SKIPINVISIBLE) != settings; }));
  ClickAt(ChildWindowFromPointEx(settings, keys, CWP_SKIPINVISIBLE), {10, 10});
  HWND hotkey = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    hotkey = FindWindowExW(ChildWindowFromPointEx(settings, keys, CWP_SKIPINVISIBLE), nullptr, L"msctls_hotkey32", nullptr);
    return hotkey && IsWindowVisible(hotkey);
  })) << "the field takes keys";
  Pixels prompt;
  EXPECT_TRUE(PumpUntil([&] {
    prompt = ViewerWindow::CaptureOf(settings);
    return prompt.width > 0 && CountNear(prompt, RECT{0, 0, prompt.width, prompt.height}, 0xFFBB38, 40) > 20;
  })) << "the field asks for keys in its prompt colour";
  Screenshot(L"settings_hotkey.png", prompt);
  SetForegroundWindow(settings);
  INPUT input[6] = {};
  const WORD keys_down[] = {VK_CONTROL, VK_SHIFT, 'S'};
  for (int i = 0; i < 3; ++i) {
    input[i].type = input[5 - i].type = INPUT_KEYBOARD;
    input[i].ki.wVk = input[5 - i].ki.wVk = keys_down[i];
    input[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  SendInput(6, input, sizeof(INPUT));
  ASSERT_TRUE(PumpUntil([&] { return (SendMessageW(hotkey, HKM_GETHOTKEY, 0, 0) & 0xFFFF) == 0x353; }))
      << "Ctrl+Shift+S typed";
  layout.Click(L"pages", 3);  // anywhere else on the window
  EXPECT_TRUE(TrayRecorded("1 3 851\n")) << "Ctrl (2) + Shift (1) over S (0x53)";
  layout.Click(L"reset", 3);
  EXPECT_TRUE(TrayRecorded("1 3 1092\n")) << "Alt+D";
  CloseSettings(settings, layout);
  EXPECT_EQ(Stored(data_ + L"config.ini", L"Default", L"sniptool_hotkey"), L"1092");
}

}  // namespace e2e

namespace e2e {

TEST_F(SettingsTest, AFileTypeChosenInTheSettingsIsRegisteredWhenTheyClose) {
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\Vistroma.png");
  Start(Quoted(Place(L"photo.jpg", L"照片.jpg")));
  ASSERT_TRUE(PumpUntil([] { return TrayPeerRunning(); }, 10s));
  window_.Key(VK_F5);
  HWND settings = WaitForSettings();
  ASSERT_NE(settings, nullptr);
  SettingsLayout layout(settings);
  layout.ShowPage(2);
  layout.Click(L"png", 2);
  ASSERT_TRUE(layout.WaitForAccent(L"png", 2)) << "the box shows ticked";
  Screenshot(L"settings_file_types.png", WaitForPanel(settings));
  EXPECT_TRUE(TrayRecorded("1 4 png 1\n"));

  // The choice is on record at once, in a file that keeps any text; the system hears of it on closing.
  const std::wstring record = data_ + L"user_assoc.ini";
  const std::vector<std::uint8_t> bytes = ReadBytes(record);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE) << "UTF-16LE with its byte-order mark";
  EXPECT_EQ(Stored(record, L"app", L"png"), L"1");
  const auto registered_command = [] {
    wchar_t command[1024] = {};
    DWORD size = sizeof(command);
    return RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\Vistroma.png\\shell\\open\\command", nullptr,
                        RRF_RT_REG_SZ, nullptr, command, &size) == ERROR_SUCCESS
               ? std::wstring(command)
               : std::wstring();
  };
  EXPECT_EQ(registered_command(), L"") << "not before the window closes";
  CloseSettings(settings, layout);
  std::wstring command;
  ASSERT_TRUE(PumpUntil([&] { return !(command = registered_command()).empty(); })) << "Vistroma.png is registered";
  EXPECT_EQ(_wcsicmp(command.c_str(), (L"\"" + install_.exe() + L"\" \"%1\"").c_str()), 0);
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\Vistroma.png");
}

}  // namespace e2e
