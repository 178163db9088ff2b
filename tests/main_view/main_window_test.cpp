// The main window's hand-off handling, driven inside this program with the messages a later launch sends.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/app_config.h"
#include "basic_lib/dpi_scale.h"
#include "basic_lib/gdiplus.h"
#include "image/current_picture.h"
#include "image/wic_factory.h"
#include "ipc/hand_off.h"
#include <shlobj.h>
#include "main_view/main_dlg.h"
#include "main_view/main_messages.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/viewer_process.h"

using main_view::CTormaveDlg;

namespace {

// Builds the main dialog as a later launch would find it, with a file in a temporary folder ready
// to hand off.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // What the application object sets up before the window: COM, the imaging factory, GDI+.
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    image::CreateImagingFactory();
    // The class must be registered before Create. Its name is how later launches find the window,
    // as the first test checks.
    ASSERT_TRUE(CTormaveDlg::RegisterWindowClass(GetModuleHandleW(nullptr)));
    ASSERT_NE(dlg_.Create(), nullptr);
    // Not the watchdog or the start statistic of a real start: this program is no installation.
    KillTimer(dlg_.hwnd(), main_view::TIMER_TRAY_CHECK);
    KillTimer(dlg_.hwnd(), main_view::TIMER_START_STAT);
    // The file is left empty: the hand-off tests need only that it exists, because a missing path
    // is not opened.
    file_ = files_.File(L"照片.png");
    HANDLE h = CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
  // Whether a posted message with this id (and, for commands, this id in wParam) is waiting.
  bool Posted(UINT msg, WPARAM wp) {
    // Unlike the view test's helper, this one drops messages of this id that come before the
    // match.
    MSG m;
    while (PeekMessageW(&m, dlg_.hwnd(), msg, msg, PM_REMOVE))
      if (m.wParam == wp) return true;
    return false;
  }
  void TearDown() override {
    // A test may already have destroyed the window.
    if (dlg_.hwnd()) DestroyWindow(dlg_.hwnd());
    services_.picture().Open(L"");
    image::ReleaseImagingFactory();
    CoUninitialize();
  }
  // Sends the text as a hand-off and returns the window's answer: 1 when taken, 0 when refused, as
  // the tests below check.
  LRESULT Hand(const std::wstring& text) { return ipc::SendHandOff(dlg_.hwnd(), text); }

  basic_lib::ScopedGdiplus gdiplus_;
  main_view::ViewServices services_{app::CAppConfig::Get()};
  CTormaveDlg dlg_{services_};
  test_support::TempDir files_;
  std::wstring file_;
};

}  // namespace

TEST_F(MainWindowTest, TheMainWindowIsBorderlessAndNamed) {
  wchar_t class_name[64] = {}, title[32] = {};
  GetClassNameW(dlg_.hwnd(), class_name, 64);
  GetWindowTextW(dlg_.hwnd(), title, 32);
  // Later launches find the running window by this class name.
  EXPECT_STREQ(class_name, ipc::kMainWindowClass);
  EXPECT_STREQ(title, L"Vistroma");
  EXPECT_EQ(GetWindowLongPtrW(dlg_.hwnd(), GWL_STYLE) & WS_CAPTION, 0);
  RECT r;
  GetWindowRect(dlg_.hwnd(), &r);
  // The caption strip drags the window; below it the view takes the mouse.
  EXPECT_EQ(SendMessageW(dlg_.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(r.left + 300, r.top + 10)), HTCAPTION);
  EXPECT_NE(SendMessageW(dlg_.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(r.left + 300, r.top + 200)), HTCAPTION);
  // The window cannot be dragged smaller than 700 x 500.
  MINMAXINFO info{};
  SendMessageW(dlg_.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 700);
  EXPECT_EQ(info.ptMinTrackSize.y, 500);
}

TEST_F(MainWindowTest, HandOffsAreTakenByTheirKind) {
  EXPECT_EQ(Hand(L"--setting"), 1);
  EXPECT_TRUE(Posted(WM_COMMAND, 21800)) << "the settings command";
  // The flag is still found after a quoted program path, so a full command line is accepted.
  EXPECT_EQ(Hand(L"\"C:\\v.exe\" --LockscreenSet"), 1);
  EXPECT_TRUE(Posted(main_view::WM_APP_LOCKSCREEN_SETTINGS, 0));

  // The window is minimised first so the restore can be seen. --show-existing brings it back
  // without opening anything.
  ShowWindow(dlg_.hwnd(), SW_MINIMIZE);
  EXPECT_EQ(Hand(L"--show-existing"), 1);
  EXPECT_FALSE(IsIconic(dlg_.hwnd())) << "restored";
  EXPECT_TRUE(dlg_.current_path().empty());

  ShowWindow(dlg_.hwnd(), SW_MINIMIZE);
  // A path to an existing file restores the window and opens the file.
  EXPECT_EQ(Hand(file_), 1);
  EXPECT_FALSE(IsIconic(dlg_.hwnd()));
  EXPECT_EQ(dlg_.current_path(), file_);

  EXPECT_EQ(Hand(files_.File(L"gone.jpg")), 1) << "not a file: the window only comes forward";
  EXPECT_EQ(dlg_.current_path(), file_);

  std::wstring text = file_;
  // A copy with another tag is refused with 0 even though its text is a valid path. cbData counts
  // the terminator, in bytes.
  COPYDATASTRUCT other{0x1234, static_cast<DWORD>((text.size() + 1) * 2), text.data()};
  EXPECT_EQ(SendMessageW(dlg_.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other)), 0);
  // The hand-off tag with no data is refused as well.
  COPYDATASTRUCT empty{ipc::HAND_OFF_TAG, 0, nullptr};
  EXPECT_EQ(SendMessageW(dlg_.hwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&empty)), 0);
}

TEST_F(MainWindowTest, AClosingWindowRefusesHandOffsAndEndsItsLoop) {
  // After RequestClose the window is closing and its run has ended, so a hand-off is answered with
  // 0.
  dlg_.RequestClose();
  KillTimer(dlg_.hwnd(), main_view::TIMER_FORCE_EXIT);  // this program is not to end
  EXPECT_TRUE(dlg_.closing());
  EXPECT_TRUE(dlg_.ended());
  EXPECT_EQ(Hand(file_), 0) << "the sender then starts its own copy";
  EXPECT_TRUE(Posted(dlg_.quit_message(), 0)) << "the quit message went to the window itself";
}

TEST_F(MainWindowTest, KeysTypedIntoAPopUpOfItsOwnAreNotItsCommands) {
  // An open menu is such a pop-up: T there must not toggle the window's z-order, Delete not delete.
  HWND popup = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, dlg_.hwnd(), nullptr, nullptr, nullptr);
  ASSERT_NE(popup, nullptr);
  // lParam 1 is a repeat count of one. The message names the pop-up, which the main window owns.
  MSG t{popup, WM_KEYDOWN, 'T', 1, 0, {}};
  // false leaves the key to the pop-up, and the topmost style stays off.
  EXPECT_FALSE(dlg_.PreTranslateMessage(t));
  EXPECT_EQ(GetWindowLongPtrW(dlg_.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  DestroyWindow(popup);
  MSG own{dlg_.view().hwnd(), WM_KEYDOWN, 'T', 1, 0, {}};
  EXPECT_TRUE(dlg_.PreTranslateMessage(own)) << "the same key in the view is the command";
  EXPECT_NE(GetWindowLongPtrW(dlg_.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(MainWindowTest, TheQuitMessageEndsTheRunAndCharactersNeverReachIt) {
  // A character message is swallowed, returning true, without ending the run.
  MSG character{dlg_.hwnd(), WM_CHAR, L'a', 0, 0, {}};
  EXPECT_TRUE(dlg_.PreTranslateMessage(character));
  EXPECT_FALSE(dlg_.ended());
  // The quit message is a registered message, so its number is only known at run time.
  MSG quit{dlg_.hwnd(), RegisterWindowMessageW(ipc::kQuitBroadcastMessage), 0, 0, 0, {}};
  EXPECT_TRUE(dlg_.PreTranslateMessage(quit));
  EXPECT_TRUE(dlg_.ended());
}

namespace {

// A drop of one file, as the shell hands it over.
HDROP MakeDrop(const std::wstring& path) {
  // DROPFILES is followed by the wide path and two null characters that end the list. GHND
  // zero-fills, so copying just the path's characters leaves both terminators in place.
  const size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // pFiles is the offset of the list from the start of the structure.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// Window rectangles are in screen coordinates; mapping the RECT as two points gives the child's
// place in the parent's client area.
RECT ChildRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::wstring Fixture(const wchar_t* name) {
  return test_support::TestBinDirectory() + L"fixtures\\decode\\" + name;
}

}  // namespace

TEST_F(MainWindowTest, CaptionButtonsSitAtTheTopRightAndTheTitleFollowsTheLogo) {
  RECT client{};
  GetClientRect(dlg_.hwnd(), &client);
  const struct {
    WORD id;
    int right_inset;
  } buttons[] = {{main_view::ID_CLOSE_REQUEST, 0}, {main_view::ID_MAXIMISE_RESTORE, 30}, {main_view::ID_MINIMISE, 60}};
  for (const auto& b : buttons) {
    const RECT r = ChildRect(dlg_.hwnd(), GetDlgItem(dlg_.hwnd(), b.id));
    EXPECT_EQ(r.right, client.right - b.right_inset) << b.id;
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right - r.left, 30) << "one frame of the button's picture";
    EXPECT_EQ(r.bottom - r.top, 30);
  }
  const RECT view = ChildRect(dlg_.hwnd(), dlg_.view().hwnd());
  // The view begins under the 31-pixel strip and ends where the 60-pixel toolbar starts, 2 pixels
  // above the client's bottom.
  EXPECT_EQ(view.top, 31);
  EXPECT_EQ(view.bottom, client.bottom - 62) << "the toolbar's place below it";
  const RECT toolbar = ChildRect(dlg_.hwnd(), dlg_.toolbar().hwnd());
  EXPECT_EQ(toolbar.top, client.bottom - 62);
  EXPECT_EQ(toolbar.bottom, client.bottom - 2);
  EXPECT_EQ(toolbar.right - toolbar.left, client.right) << "the full width";
  const RECT menubar = ChildRect(dlg_.hwnd(), dlg_.menubar().hwnd());
  EXPECT_EQ(menubar.right, client.right - 90) << "left of the minimise button";
  EXPECT_EQ(menubar.top, 1);
  EXPECT_EQ(menubar.right - menubar.left, 30);

  // Message 21024 places child 1025. Its wParam of 240 becomes the title's width, and the title's
  // left edge is the logo's width plus 16.
  HWND title = GetDlgItem(dlg_.hwnd(), 1025);
  SendMessageW(dlg_.hwnd(), 21024, 240, 29);
  EXPECT_TRUE(dlg_.logo().large()) << "no picture: the large logo";
  // With no picture the logo is 95 wide (104 - 9, as the density test shows), so the title starts
  // at 111.
  EXPECT_EQ(ChildRect(dlg_.hwnd(), title).left, 95 + 16);
  EXPECT_EQ(ChildRect(dlg_.hwnd(), title).right - ChildRect(dlg_.hwnd(), title).left, 240);
  // Once a picture is open, the logo shrinks to its 27 x 23 form, with item 1 shown and item 0
  // hidden, and the title moves to 43.
  dlg_.OpenPath(Fixture(L"marked.png"));
  SendMessageW(dlg_.hwnd(), 21024, 240, 29);
  EXPECT_FALSE(dlg_.logo().large());
  EXPECT_EQ(ChildRect(dlg_.hwnd(), title).left, 27 + 16);
  const widget_window::CWidgetItem* mini = dlg_.logo().FindItem(1);
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(mini->Is(widget_window::kItemVisible));
  EXPECT_FALSE(dlg_.logo().FindItem(0)->Is(widget_window::kItemVisible));
  EXPECT_EQ(mini->rect.right, 27) << "the small form fills the logo window";
  EXPECT_EQ(mini->rect.bottom, 23);
}

TEST_F(MainWindowTest, AMoveToAMonitorOfAnotherDensityTakesTheSuggestedPlaceAndScalesTheStrip) {
  // What Windows sends when the window crosses onto a monitor at 200 % and back: the new density and the
  // rectangle it suggests (this display has one monitor, so the test sends it, as Windows would).
  RECT before{};
  GetWindowRect(dlg_.hwnd(), &before);
  // The density steps to 200 %, then 150 %, then back to 100 %, each move starting from the
  // previous one. px scales a 96-dpi length to the current density.
  for (const int dpi : {192, 144, 96}) {
    SCOPED_TRACE(dpi);
    const auto px = [dpi](int v) { return basic_lib::ScaleForDpi(v, dpi); };
    // Just above the smallest size at every density, and within the 1080 rows of the display.
    const RECT suggested{before.left + 10, 0, before.left + 10 + px(720), px(510)};
    SendMessageW(dlg_.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT now{};
    GetWindowRect(dlg_.hwnd(), &now);
    // The window takes exactly the suggested rectangle.
    EXPECT_TRUE(EqualRect(&now, &suggested));
    RECT client{};
    GetClientRect(dlg_.hwnd(), &client);
    const RECT close = ChildRect(dlg_.hwnd(), GetDlgItem(dlg_.hwnd(), main_view::ID_CLOSE_REQUEST));
    const RECT minimise = ChildRect(dlg_.hwnd(), GetDlgItem(dlg_.hwnd(), main_view::ID_MINIMISE));
    EXPECT_EQ(close.right, client.right);
    EXPECT_EQ(close.top, px(1));
    EXPECT_EQ(close.right - close.left, px(30)) << "one frame of the button's picture at the density";
    EXPECT_EQ(minimise.right, client.right - px(60));
    const RECT view = ChildRect(dlg_.hwnd(), dlg_.view().hwnd());
    const RECT toolbar = ChildRect(dlg_.hwnd(), dlg_.toolbar().hwnd());
    EXPECT_EQ(view.top, px(31)) << "the caption strip's height";
    EXPECT_EQ(toolbar.bottom - toolbar.top, px(60));
    EXPECT_EQ(toolbar.bottom, client.bottom - px(2));
    const RECT menubar = ChildRect(dlg_.hwnd(), dlg_.menubar().hwnd());
    EXPECT_EQ(menubar.right - menubar.left, px(30));
    // The toolbar is told the density and lays out its 34-pixel items at it.
    EXPECT_EQ(dlg_.toolbar().dpi(), dpi);
    const widget_window::CWidgetItem* zoom_in = dlg_.toolbar().FindItem(main_view::ID_ZOOM_IN);
    ASSERT_NE(zoom_in, nullptr);
    EXPECT_EQ(zoom_in->rect.right - zoom_in->rect.left, px(34));
    // The logo and the title after it, and the smallest size the window may be dragged to.
    const RECT logo = ChildRect(dlg_.hwnd(), dlg_.logo().hwnd());
    EXPECT_EQ(logo.left, px(9));
    // The logo runs from px(9) to px(104), and the title follows at the logo's width plus px(16).
    EXPECT_EQ(logo.right - logo.left, px(104) - px(9));
    SendMessageW(dlg_.hwnd(), 21024, 240, 29);
    EXPECT_EQ(ChildRect(dlg_.hwnd(), GetDlgItem(dlg_.hwnd(), 1025)).left, logo.right - logo.left + px(16));
    MINMAXINFO info{};
    SendMessageW(dlg_.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The minimum width scales with the density too.
    EXPECT_EQ(info.ptMinTrackSize.x, px(700));
  }
}

TEST_F(MainWindowTest, EscLeavesFullScreenFirstAndTheTKeyTogglesTopmost) {
  RECT before{};
  GetWindowRect(dlg_.hwnd(), &before);
  // Full screen spans the screen's width and hides the caption and menu buttons but keeps the
  // toolbar; the strip no longer drags the window.
  dlg_.OnCommand(main_view::ID_FULL_SCREEN);
  EXPECT_TRUE(dlg_.full_screen());
  RECT full{};
  GetWindowRect(dlg_.hwnd(), &full);
  EXPECT_EQ(full.right - full.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg_.hwnd(), main_view::ID_MAXIMISE_RESTORE)));
  EXPECT_FALSE(IsWindowVisible(dlg_.menubar().hwnd())) << "the menu button goes with the caption buttons";
  EXPECT_TRUE(IsWindowVisible(dlg_.toolbar().hwnd())) << "the toolbar stays";
  EXPECT_EQ(SendMessageW(dlg_.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(full.left + 300, full.top + 10)), HTCLIENT)
      << "the strip does not drag in full screen";

  // The first Esc (IDCANCEL) only leaves full screen and restores the earlier rectangle; the
  // second Esc ends the run.
  SendMessageW(dlg_.hwnd(), WM_COMMAND, IDCANCEL, 0);  // Esc
  EXPECT_FALSE(dlg_.full_screen());
  EXPECT_FALSE(dlg_.ended());
  RECT after{};
  GetWindowRect(dlg_.hwnd(), &after);
  EXPECT_TRUE(EqualRect(&before, &after)) << "back where it was";
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg_.hwnd(), main_view::ID_MAXIMISE_RESTORE)));
  EXPECT_TRUE(IsWindowVisible(dlg_.menubar().hwnd()));

  // Each T from the view toggles WS_EX_TOPMOST.
  MSG t{dlg_.view().hwnd(), WM_KEYDOWN, 'T', 1, 0, {}};
  EXPECT_TRUE(dlg_.PreTranslateMessage(t));
  EXPECT_NE(GetWindowLongPtrW(dlg_.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_TRUE(dlg_.PreTranslateMessage(t));
  EXPECT_EQ(GetWindowLongPtrW(dlg_.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0) << "twice: the normal z-order again";

  SendMessageW(dlg_.hwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(dlg_.ended());
}

TEST_F(MainWindowTest, ADropOpensPicturesOnlyAndTheWheelWorksOverOtherChildren) {
  // The .txt path, which was never created, leaves no current path.
  SendMessageW(dlg_.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(files_.File(L"notes.txt"))), 0);
  EXPECT_TRUE(dlg_.current_path().empty()) << "not a picture: ignored";
  const std::wstring picture = files_.File(L"拖进来.png");
  ASSERT_TRUE(CopyFileW(Fixture(L"marked.png").c_str(), picture.c_str(), FALSE));
  // A dropped copy of a picture is opened and gets a renderer.
  SendMessageW(dlg_.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(picture)), 0);
  EXPECT_EQ(dlg_.current_path(), picture);
  ASSERT_NE(dlg_.view().renderer(), nullptr);

  app::CAppConfig::Get().mouse_wheel_action = app::WheelAction::kTurnPages;
  POINT pt{20, 15};
  ClientToScreen(dlg_.hwnd(), &pt);
  // The message names the logo window, not the view. The point is the client position (20,15)
  // turned into screen coordinates, as WM_MOUSEWHEEL expects.
  MSG wheel{dlg_.logo().hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(pt.x, pt.y), 0, {}};
  // PreTranslateMessage passes the wheel on to the view. The view turns pages and posts ID_NEXT
  // for a notch down.
  dlg_.PreTranslateMessage(wheel);
  EXPECT_TRUE(Posted(WM_COMMAND, main_view::ID_NEXT)) << "the view took the wheel";
}
