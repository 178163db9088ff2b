// The default viewer with the real program and the real association component: the offer at start when
// the registration is gone, accepted or declined; the main menu's switch, whose check mark follows the
// start-up check and the user's toggles; and what reaches the registry, the settings and the tray.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ipc/channel_names.h"
#include "ipc/find_message_window.h"
#include "ipc/ipc_message_mgr.h"
#include "tests/e2e/viewer_fixture.h"
#include "tests/support/tray_peer.h"

namespace e2e {
namespace {

constexpr wchar_t kPromptClass[] = L"VistromaDefaultViewerPrompt";
constexpr wchar_t kMenuClass[] = L"VistromaMainMenu";
constexpr int kDefaultViewerItem = 1;  // of the main menu's list
constexpr std::uint32_t kCheckMarkOrange = 0xFB7414;

std::wstring OpenCommand(const std::wstring& prog_id) {
  wchar_t command[1024] = {};
  DWORD size = sizeof(command);
  const std::wstring key = L"Software\\Classes\\" + prog_id + L"\\shell\\open\\command";
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, command, &size) != ERROR_SUCCESS)
    return {};
  return command;
}

class DefaultViewerTest : public ViewerTest {
 protected:
  void SetUp() override {
    Uninstall();  // whatever an earlier run left in the registry
    ViewerTest::SetUp();
    StopTrayPeers();
    ASSERT_TRUE(ui_toolkit::CToolkit::Get().Initialise(GetModuleHandleW(nullptr), install_.folder() + L"resources",
                                                       L"res.zip"));
  }
  void TearDown() override {
    ui_toolkit::CToolkit::Get().Shutdown();
    ViewerTest::TearDown();
    StopTrayPeers();
    Uninstall();
  }
  void Uninstall() {
    ViewerProcess uninstaller;
    ASSERT_TRUE(uninstaller.Start(install_.exe(), L"/uninstall"));
    EXPECT_EQ(uninstaller.WaitExit(), 0u);
  }

  // The viewer of this installation opens pictures: as a whole and for its first extension.
  [[nodiscard]] bool Registered() const {
    const std::wstring command = L"\"" + install_.exe() + L"\" \"%1\"";
    return _wcsicmp(OpenCommand(L"Vistroma.Image").c_str(), command.c_str()) == 0 &&
           _wcsicmp(OpenCommand(L"Vistroma.jpg").c_str(), command.c_str()) == 0;
  }
  void Install() {
    ViewerProcess installer;
    ASSERT_TRUE(installer.Start(install_.exe(), L"/install"));
    ASSERT_EQ(installer.WaitExit(), 0u);
    ASSERT_TRUE(Registered());
    FreshViewerData();  // the install saved its settings; each test writes its own
  }
  // Another program removed the viewer's general registration behind its back.
  static void RemoveRegistration() {
    ASSERT_EQ(RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\Vistroma.Image"), ERROR_SUCCESS);
  }
  [[nodiscard]] std::wstring Setting(const wchar_t* key) const {
    return ReadProfileValue(data_ + L"config.ini", L"app", key);
  }
  [[nodiscard]] std::string TrayRecord() const { return test_support::TrayPeerRecord(install_.folder()); }
  bool TrayRecorded(const std::string& line) const {
    return PumpUntil([&] { return TrayRecord().find(line) != std::string::npos; }, 10s);
  }
  // The viewer's watchdog started the tray and the channel between them is up.
  static bool TrayLinked() {
    const std::wstring name = ipc::ChannelEndpointNames(ipc::kTrayChannelName, true).own;
    return PumpUntil([&] {
      return test_support::TrayPeerRunning() && ipc::FindMessageWindow(name.c_str(), name.c_str()) != nullptr;
    }, 10s);
  }
  static void StopTrayPeers() { test_support::StopTrayPeers(); }

  void ClickPrompt(HWND prompt, const wchar_t* control) {
    const auto layout = MenuLayout(L"default.xml");
    ASSERT_NE(layout, nullptr);
    const ui_toolkit::CControlUI* c = layout->root->Find(control);
    ASSERT_NE(c, nullptr) << "no control in the layout";
    ViewerWindow::ClickIn(prompt, Centre(c->rect));
  }
  // Opens the main menu with the menu button; true once it shows painted with the default-viewer item
  // checked as wanted. The menu stays open when it does, else it is closed again.
  bool MenuShowsCheck(bool checked) {
    const auto layout = MenuLayout(L"menu.xml");
    if (!layout) return false;
    const ui_toolkit::CControlUI* list = layout->root->Find(L"list_menu");
    if (!list || list->children().size() <= kDefaultViewerItem) return false;
    const ui_toolkit::Rect item = list->children()[kDefaultViewerItem]->rect;
    ViewerWindow::ClickIn(window_.menubar(), {15, 15});
    menu_ = WaitForMenu(kMenuClass);
    if (!menu_) return false;
    RECT placed{};
    GetWindowRect(menu_, &placed);
    const bool shown = PumpUntil([&] {
      const Pixels p = CaptureScreen(placed);
      return p.width > 0 && IsNear(p.at(list->rect.right - 6, list->rect.top + 6), 0xFFFFFF, 12) &&
             (CountNear(p, RECT{item.left + 12, item.top + 8, item.left + 32, item.top + 28}, kCheckMarkOrange, 40) >
              10) == checked;
    }, 2s);
    if (!shown) {
      PostMessageW(menu_, WM_KEYDOWN, VK_ESCAPE, 0);
      Closes(menu_);
    }
    return shown;
  }
  // The default-viewer item of the open menu chosen.
  void ChooseDefaultViewer() {
    const auto layout = MenuLayout(L"menu.xml");
    ASSERT_NE(layout, nullptr);
    ViewerWindow::ClickIn(menu_, Centre(layout->root->Find(L"list_menu")->children()[kDefaultViewerItem]->rect));
    EXPECT_TRUE(Closes(menu_)) << "the choice closes the menu";
  }

  HWND menu_ = nullptr;
};

}  // namespace

TEST_F(DefaultViewerTest, TheOfferAtStartRegistersTheViewerAgainWhenAccepted) {
  Install();
  RemoveRegistration();
  Config(L"default_viewer_start_tip", L"1");
  const std::wstring record = data_ + L"user_assoc.ini";
  WritePrivateProfileStringW(L"app", L"png", L"x", record.c_str());  // an earlier per-extension choice
  // The tests' tray beside the viewer, which its watchdog starts: it records what reaches it.
  ASSERT_TRUE(CopyFileW((TestBinDirectory() + L"VistromaTray.exe").c_str(),
                        (install_.folder() + L"VistromaTray.exe").c_str(), FALSE));
  Start(L"");

  HWND prompt = WaitForMenu(kPromptClass);
  ASSERT_NE(prompt, nullptr) << "the offer shows";
  const Pixels shot = WaitForPanel(prompt);
  EXPECT_GT(shot.width, 0) << "drawn";
  Screenshot(L"default_viewer_offer.png", shot);
  EXPECT_FALSE(IsWindowEnabled(window_.main())) << "the main window waits for the answer";
  EXPECT_FALSE(Registered());

  ASSERT_TRUE(TrayLinked());
  ClickPrompt(prompt, L"ok");
  EXPECT_TRUE(Closes(prompt));
  EXPECT_TRUE(PumpUntil([&] { return Registered(); }, 10s)) << "registered again";
  EXPECT_TRUE(PumpUntil([&] { return GetFileAttributesW(record.c_str()) == INVALID_FILE_ATTRIBUTES; }, 10s))
      << "the per-extension record gives way";
  EXPECT_EQ(Setting(L"set_default_viewer"), L"1");
  EXPECT_EQ(Setting(L"user_set_default_viewer"), L"1");
  EXPECT_TRUE(TrayRecorded("1 4 open 1\n")) << TrayRecord();
  EXPECT_TRUE(IsWindowEnabled(window_.main()));
  EXPECT_TRUE(MenuShowsCheck(true)) << "the main menu shows the viewer as the default";
}

TEST_F(DefaultViewerTest, DecliningWithNoMoreOffersLeavesTheRegistryAndStopsTheOffer) {
  Config(L"default_viewer_start_tip", L"1");
  Start(L"");
  HWND prompt = WaitForMenu(kPromptClass);
  ASSERT_NE(prompt, nullptr);
  ASSERT_GT(WaitForPanel(prompt).width, 0);
  ClickPrompt(prompt, L"notip");
  // The tick shows before the decline goes.
  const auto layout = MenuLayout(L"default.xml");
  ASSERT_NE(layout, nullptr);
  const ui_toolkit::Rect box = layout->root->Find(L"notip")->rect;
  EXPECT_TRUE(PumpUntil([&] {
    RECT r{};
    GetWindowRect(prompt, &r);
    const Pixels p = CaptureScreen(r);
    return p.width > 0 && CountNear(p, RECT{box.left, box.top, box.left + 20, box.bottom}, kCheckMarkOrange, 40) > 20;
  }, 10s)) << "the box ticked";
  ClickPrompt(prompt, L"cancel");
  EXPECT_TRUE(Closes(prompt));
  EXPECT_TRUE(IsWindowEnabled(window_.main()));
  EXPECT_TRUE(OpenCommand(L"Vistroma.Image").empty()) << "nothing registered";

  PostMessageW(window_.main(), WM_CLOSE, 0, 0);
  EXPECT_EQ(first_.WaitExit(), 0u);
  EXPECT_EQ(Setting(L"default_viewer_start_tip"), L"0") << "saved with the settings";
  EXPECT_EQ(Setting(L"set_default_viewer"), L"0") << "the check's answer";
}

TEST_F(DefaultViewerTest, TheMenuSwitchRemovesAndRestoresTheRegistrationAndItsCheckMarkFollows) {
  Install();
  RemoveRegistration();
  // The settings say "default", but the check finds otherwise: with the offer off, no offer, and the
  // menu follows the check.
  Config(L"set_default_viewer", L"1");
  Start(L"");
  EXPECT_TRUE(PumpUntil([&] { return MenuShowsCheck(false); }, 20s)) << "the check's answer shows";
  EXPECT_EQ(first_.FindWindowOf(kPromptClass), nullptr) << "no offer with it off";

  ChooseDefaultViewer();
  EXPECT_TRUE(PumpUntil([&] { return Registered(); }, 10s)) << "restored";
  EXPECT_EQ(Setting(L"user_set_default_viewer"), L"1");
  EXPECT_EQ(Setting(L"set_default_viewer"), L"1");
  ASSERT_TRUE(MenuShowsCheck(true));

  ChooseDefaultViewer();
  EXPECT_TRUE(PumpUntil([&] { return OpenCommand(L"Vistroma.Image").empty() && OpenCommand(L"Vistroma.jpg").empty(); },
                        10s))
      << "removed";
  EXPECT_EQ(Setting(L"user_set_default_viewer"), L"0");
  EXPECT_EQ(Setting(L"set_default_viewer"), L"0");
  ASSERT_TRUE(MenuShowsCheck(false));
  PostMessageW(menu_, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(Closes(menu_));
  EXPECT_EQ(first_.FindWindowOf(kPromptClass), nullptr);
}

}  // namespace e2e
