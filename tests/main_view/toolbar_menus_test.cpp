// The toolbar, the menu bar and the two menus inside a window of this program, beside a real image view
// on real pictures: the buttons' states by picture, file, animation and folder; the fit button's two
// faces and tooltips; the menus' tags, checks, enabled states and texts; results relayed as commands only
// while a menu is open.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app_config.h"
#include "app/language.h"
#include "image/current_picture.h"
#include "image/wic_factory.h"
#include "main_view/context_menu.h"
#include "main_view/image_view.h"
#include "main_view/main_layout.h"
#include "main_view/main_menu.h"
#include "main_view/main_messages.h"
#include "main_view/menu_placement.h"
#include "main_view/menubar.h"
#include "main_view/toolbar.h"
#include "main_view/toolbar_buttons.h"
#include "main_view/toolbar_layout.h"
#include "main_view/view_services.h"
#include "tests/support/message_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/toolkit.h"
#include "widget_window/ui_event.h"

using namespace main_view;
using test_support::PumpUntil;
using namespace std::chrono_literals;

namespace {

// Nothing is put between the binary's directory and "fixtures\\", so the path is only right if
// TestBinDirectory() ends in a separator.
std::wstring Fixture(const std::wstring& name) { return test_support::TestBinDirectory() + L"fixtures\\" + name; }

// Each test gets a fresh COM apartment, imaging factory, toolkit and language pack, plus a visible
// popup parent holding a real image view, toolbar and menu bar. All of them share one
// ViewServices, so a picture opened through it reaches both the view and the toolbar.
class ToolbarMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The apartment must exist before the imaging factory is created. The windows and the factory
    // then live on this one thread, which Commands() and PumpUntil also drain.
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    image::CreateImagingFactory();
    // The toolkit's skins come from res.zip under the dist resources folder. If that load fails,
    // no window below could be built, so the test stops here.
    ASSERT_TRUE(ui_toolkit::CToolkit::Get().Initialise(GetModuleHandleW(nullptr),
                                                       test_support::DistDirectory() + L"resources", L"res.zip"));
    // The text source is set before the language file is chosen, so tooltips and menu texts
    // resolve through the pack with an English fallback.
    ui_toolkit::CToolkit::Get().SetTextSource(app::GetLanguageStringOrEnglish);
    app::SelectLanguageFile(app::CAppConfig::Get(), false);
    // The parent is shown at (40, 40), 1000 by 700. The focus test needs it visible, and the
    // submenu test moves it sideways and counts on the menu button's offset inside it.
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, 1000, 700,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    // The services learn the main window through this callback. Commands() then collects the
    // WM_COMMAND messages posted to that same window.
    services_.SetMainWindow([this] { return parent_; });
    // The layout is computed for the parent's own 1000 by 700 client size, so the three child
    // rectangles match what the program would use.
    const MainLayout layout = ComputeMainLayout(1000, 700, true);
    ASSERT_NE(view_.Create(parent_, layout.view), nullptr);
    ASSERT_NE(toolbar_.Create(parent_, layout.toolbar), nullptr);
    ASSERT_NE(menubar_.Create(parent_, layout.menubar), nullptr);
  }
  // Teardown runs in reverse: the windows go first, then the current picture is closed while the
  // factory still exists, then the toolkit, the factory and COM.
  void TearDown() override {
    DestroyWindow(parent_);
    services_.picture().Open(L"");
    ui_toolkit::CToolkit::Get().Shutdown();
    image::ReleaseImagingFactory();
    CoUninitialize();
  }
  // Opening goes through the shared services. The toolbar learns of the change from them rather
  // than from the view.
  void Show(const std::wstring& path) {
    services_.picture().Open(path);
    view_.ShowPicture();
  }
  // Toolbar items without the enabled flag are collected as a set, so the expectations do not
  // depend on button order.
  [[nodiscard]] std::set<int> DisabledButtons() const {
    std::set<int> off;
    for (const auto& item : toolbar_.items())
      if (!item->Is(widget_window::kItemEnabled)) off.insert(item->id);
    return off;
  }
  // This casts to the toolbar's button type to read its face column and tooltip text. Call it only
  // with an id the toolbar holds.
  [[nodiscard]] const wnd_main_toolbar::CToolbarButton& Button(int id) const {
    return *static_cast<const wnd_main_toolbar::CToolbarButton*>(toolbar_.FindItem(id));
  }
  // Every command posted to the parent so far, in order, once the messages that lead to one (a menu's
  // result to its owner) have been handled: three rounds of everything posted before a marker.
  std::vector<WPARAM> Commands() {
    // Registering the same string always returns the same message number, so every call and round
    // uses one marker.
    const UINT marker = RegisterWindowMessageW(L"VistromaToolbarTestMarker");
    std::vector<WPARAM> taken;
    for (int round = 0; round < 3; ++round) {
      // The marker is posted to the thread, with no window, behind everything already queued.
      // Messages posted while dispatching, such as a menu's result turning into a command, are
      // therefore left for the next round.
      PostThreadMessageW(GetCurrentThreadId(), marker, 0, 0);
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.hwnd == nullptr && m.message == marker) break;
        // Commands to the parent are kept, not dispatched. Anything else is dispatched so that its
        // handlers can post the commands that later rounds pick up.
        if (m.hwnd == parent_ && m.message == WM_COMMAND) taken.push_back(m.wParam);
        else DispatchMessageW(&m);
      }
    }
    return taken;
  }
  // A press and release over a toolbar button, as the toolbar's capture loop reads them.
  void ClickButton(int id) {
    const RECT& r = toolbar_.FindItem(id)->rect;
    // The centre of the button's rectangle is in the toolbar's client coordinates, which is what
    // mouse messages carry.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // The release is queued first because the press is sent synchronously and starts the toolbar's
    // capture loop. That loop must already find the release waiting in the queue.
    PostMessageW(toolbar_.hwnd(), WM_LBUTTONUP, 0, at);
    SendMessageW(toolbar_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  }
  // Tooltip texts sit in the pack's TOOLBAR section under numeric keys.
  static std::wstring Tooltip(int key) { return app::GetLanguageString(L"TOOLBAR", std::to_wstring(key).c_str()); }

  HWND parent_ = nullptr;
  // Members are built in declaration order, so the services exist before the view and the toolbar
  // that take them by reference.
  ViewServices services_{app::CAppConfig::Get()};
  WndMainImageView view_{services_};
  WndMainToolbar toolbar_{services_};
  WndMainMenubar menubar_;
  // This holds the files copied in by the tests that need several pictures in one folder.
  test_support::TempDir files_;
};

}  // namespace

TEST_F(ToolbarMenusTest, TheButtonsFollowThePictureItsFileItsFramesAndItsLocation) {
  // All thirteen toolbar commands are listed here. With no picture, every one of them is expected
  // off.
  const std::set<int> all = {ID_FIT_ACTUAL, ID_RESIZE, ID_ZOOM_IN, ID_ZOOM_OUT, ID_PREVIOUS, ID_NEXT, ID_ROTATE_LEFT,
                             ID_ROTATE_RIGHT, ID_DELETE, ID_ENHANCE, ID_INFO, ID_LOCATION, ID_CONVERT};
  EXPECT_EQ(DisabledButtons(), all) << "no picture: everything off, enhancement included";
  struct Case {
    const wchar_t* fixture;
    bool deleted;  // the file removed behind the viewer's back
    std::set<int> off;
  };
  // Each picture alone in its folder: no neighbours.
  const Case cases[] = {
      {L"exif\\camera.jpg", false, {ID_PREVIOUS, ID_NEXT}},
      {L"exif\\base.jpg", false, {ID_PREVIOUS, ID_NEXT, ID_LOCATION}},
      {L"decode\\anim_rgb.gif", false, {ID_PREVIOUS, ID_NEXT, ID_LOCATION, ID_ROTATE_LEFT, ID_ROTATE_RIGHT}},
      {L"exif\\camera.jpg", true, {ID_PREVIOUS, ID_NEXT, ID_DELETE}},
  };
  // Each copy gets a distinct wide-character name ending in .jpg, the GIF included.
  int n = 0;
  for (const Case& c : cases) {
    // A new folder is created in each iteration, so each picture is alone and the neighbour
    // buttons stay off. The folder is removed at the end of the iteration.
    test_support::TempDir folder;
    const std::wstring path = folder.File(L"图" + std::to_wstring(n++) + L".jpg");
    ASSERT_TRUE(CopyFileW(Fixture(c.fixture).c_str(), path.c_str(), FALSE));
    Show(path);
    // The file is deleted after it is shown. The toolbar only re-checks it when a picture-changed
    // event is raised, which is what turns off the delete button.
    if (c.deleted) {
      ASSERT_TRUE(DeleteFileW(path.c_str()));
      widget_window::RaiseUIEvent(widget_window::CUIEventViewImageChanged());
    }
    // The fixture name is narrowed one character at a time for the message. This reads right only
    // for ASCII names.
    EXPECT_EQ(DisabledButtons(), c.off) << std::string(c.fixture, c.fixture + wcslen(c.fixture)) << " " << c.deleted;
  }
  // Opening an empty path clears the picture, and every button should go off again.
  Show(L"");
  EXPECT_EQ(DisabledButtons(), all) << "cleared again";
}

// Three copies of one picture share a folder. The neighbour buttons wait for the folder list,
// which arrives later, so the state is pumped for up to ten seconds.
TEST_F(ToolbarMenusTest, TheFolderListTurnsOnTheNeighboursWhenItIsComplete) {
  for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg"})
    ASSERT_TRUE(CopyFileW(Fixture(L"exif\\base.jpg").c_str(), files_.File(name).c_str(), FALSE));
  Show(files_.File(L"b.jpg"));
  EXPECT_TRUE(PumpUntil([&] { return !DisabledButtons().contains(ID_PREVIOUS) && !DisabledButtons().contains(ID_NEXT); }, 10s));
  // c.jpg is the last name, so only the next button turns off while previous stays on.
  Show(files_.File(L"c.jpg"));
  EXPECT_TRUE(PumpUntil([&] { return DisabledButtons().contains(ID_NEXT); }, 10s)) << "the last one";
  EXPECT_FALSE(DisabledButtons().contains(ID_PREVIOUS));
}

TEST_F(ToolbarMenusTest, TheFitButtonAlternatesItsFacesAndTooltipsByClickAndByZoom) {
  Show(Fixture(L"exif\\base.jpg"));
  // Unless tooltips 3 and 4 exist and differ, the checks below could not tell the two faces apart.
  ASSERT_FALSE(Tooltip(3).empty());
  ASSERT_NE(Tooltip(3), Tooltip(4));
  app::CAppConfig& config = app::CAppConfig::Get();
  struct Step {
    int column, tooltip, fit_state;
  };
  // The fit face goes with tooltip 3 and fit_state 1. The actual-size face goes with tooltip 4 and
  // fit_state 0.
  const Step fit{kFitFaceColumn, 3, 1}, actual{kActualFaceColumn, 4, 0};
  const auto expect = [&](const Step& s, const char* what) {
    EXPECT_EQ(Button(ID_FIT_ACTUAL).column, s.column) << what;
    EXPECT_EQ(Button(ID_FIT_ACTUAL).text, Tooltip(s.tooltip)) << what;
    EXPECT_EQ(config.fit_state, s.fit_state) << what;
  };
  expect(fit, "a new picture");
  // Starting from fit, three clicks give actual, fit, actual. Each click also has to post exactly
  // one command, which Commands() drains before the next click.
  for (const Step* s : {&actual, &fit, &actual}) {
    ClickButton(ID_FIT_ACTUAL);
    expect(*s, "clicked");
    EXPECT_EQ(Commands(), std::vector<WPARAM>{ID_FIT_ACTUAL}) << "each click its command";
  }
  // When the zoom equals the fit ratio (0.5 and 0.5), the fit face returns. Any other zoom,
  // whether 0.75 or further to 1.0, keeps the actual-size face.
  widget_window::RaiseUIEvent(widget_window::CUIEventViewZoomChanged(0.5f, 0.5f));
  expect(fit, "back at the fit ratio");
  widget_window::RaiseUIEvent(widget_window::CUIEventViewZoomChanged(0.75f, 0.5f));
  expect(actual, "zoomed away from fit");
  widget_window::RaiseUIEvent(widget_window::CUIEventViewZoomChanged(1.0f, 0.5f));
  expect(actual, "further: no flip back");
  // Showing a picture again resets the face to fit, even after zooming.
  Show(Fixture(L"exif\\base.jpg"));
  expect(fit, "a picture shown again starts at fit");
}

TEST_F(ToolbarMenusTest, EveryButtonPostsItsCommandAndDisabledOnesNothing) {
  Show(Fixture(L"exif\\camera.jpg"));
  int posting = 0;
  for (const ToolbarButtonSpec& b : kToolbarButtons) {
    // The fit button is skipped because clicking it would flip its face and fit_state.
    if (b.command == ID_FIT_ACTUAL) continue;  // its face is the test above
    ClickButton(b.command);
    // The enabled state is read after the click. Clicking an enabled or disabled button does not
    // change which buttons are enabled.
    const bool enabled = !DisabledButtons().contains(b.command);
    EXPECT_EQ(Commands(), enabled ? std::vector<WPARAM>{b.command} : std::vector<WPARAM>{}) << b.command;
    posting += enabled;
  }
  // The count works out as all thirteen buttons minus fit, previous and next, which leaves ten.
  EXPECT_EQ(posting, static_cast<int>(std::size(kToolbarButtons)) - 3) << "all but fit and the two neighbours";
}

TEST_F(ToolbarMenusTest, TheMenuBarRelaysTheMainMenusResultOnlyWhileItIsOpen) {
  // A result that arrives with no menu open is dropped.
  SendMessageW(menubar_.hwnd(), WM_MENU_RESULT, ID_TOPMOST, 0);
  EXPECT_TRUE(Commands().empty()) << "no menu open: ignored";
  const auto checked = [&] { return menubar_.FindItem(ID_MAIN_MENU)->Is(widget_window::kItemChecked); };
  struct Case {
    int result;
    std::vector<WPARAM> commands;
  };
  // Cases: -1 yields no command; ID_TOPMOST yields ID_TOPMOST; 0x10000 | ID_ABOUT yields ID_ABOUT.
  // Only the low 16 bits become the command.
  const Case cases[] = {{-1, {}}, {ID_TOPMOST, {ID_TOPMOST}}, {0x10000 | ID_ABOUT, {ID_ABOUT}}};
  for (const Case& c : cases) {
    // The main menu button shows as checked only while its menu is open. Any result closes the
    // menu and clears the check.
    menubar_.OpenMenu({});
    ASSERT_NE(menubar_.menu(), nullptr);
    EXPECT_TRUE(IsWindowVisible(menubar_.menu()->hwnd()));
    EXPECT_TRUE(checked());
    SendMessageW(menubar_.hwnd(), WM_MENU_RESULT, static_cast<WPARAM>(c.result), 0);
    EXPECT_EQ(menubar_.menu(), nullptr);
    EXPECT_FALSE(checked());
    EXPECT_EQ(Commands(), c.commands) << c.result;
  }
}

TEST_F(ToolbarMenusTest, TheMainMenuTagsItsItemsChecksThemAndSendsNothingForTheWheelItem) {
  struct Case {
    MainMenuState state;
    bool checks[4];  // default viewer, topmost, wheel turns pages, wheel zooms
  };
  // kAsk checks neither wheel item. Each other wheel action checks just its own item, independent
  // of the first two flags.
  const Case cases[] = {
      {{true, false, app::WheelAction::kAsk}, {true, false, false, false}},
      {{false, true, app::WheelAction::kTurnPages}, {false, true, true, false}},
      {{false, false, app::WheelAction::kZoom}, {false, false, false, true}},
  };
  for (const Case& c : cases) {
    menubar_.OpenMenu(c.state);
    CMainMenu* menu = menubar_.menu();
    ASSERT_NE(menu, nullptr);
    ui_toolkit::CControlUI* list = menu->FindControl(L"list_menu");
    ui_toolkit::CControlUI* wheel = menu->FindControl(L"list_menu2");
    ASSERT_TRUE(list && wheel);
    // The main list is read first, then the wheel submenu. The wheel item in the main list has tag
    // 0, which is why choosing it sends no command.
    std::vector<std::intptr_t> tags;
    for (const auto& e : list->children()) tags.push_back(e->tag);
    for (const auto& e : wheel->children()) tags.push_back(e->tag);
    EXPECT_EQ(tags, (std::vector<std::intptr_t>{ID_OPEN, ID_DEFAULT_VIEWER, ID_TOPMOST, 0, ID_SETTINGS, ID_FEEDBACK,
                                                ID_ABOUT, ID_WHEEL_PAGES, ID_WHEEL_ZOOM}));
    // The list's items 1 and 2 and the submenu's items 0 and 1 are the only checkable ones. A
    // check is shown as the icon1.png background.
    const ui_toolkit::CControlUI* checkable[] = {list->children()[1].get(), list->children()[2].get(),
                                                 wheel->children()[0].get(), wheel->children()[1].get()};
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(checkable[i]->back_image.file == L"images/icon1.png", c.checks[i]) << i;
    EXPECT_FALSE(wheel->visible) << "the submenu opens on the wheel item only";
  }
  // Each case opens the menu again, and the last one is still open here.
  CMainMenu* menu = menubar_.menu();
  ASSERT_NE(menu, nullptr);
  menu->SelectItem(menu->FindControl(L"list_menu"), 3);
  EXPECT_TRUE(Commands().empty());
  ASSERT_EQ(menubar_.menu(), menu) << "the wheel item leaves the menu open";
  // Item 1 of the wheel submenu posts its command and closes the whole menu.
  menu->SelectItem(menu->FindControl(L"list_menu2"), 1);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{ID_WHEEL_ZOOM}));
  EXPECT_EQ(menubar_.menu(), nullptr);
}

TEST_F(ToolbarMenusTest, AMenuThatLosesTheFocusReportsNoChoice) {
  menubar_.OpenMenu({});
  ASSERT_NE(menubar_.menu(), nullptr);
  // The menu takes the focus when it opens, so activating the parent is what makes it lose that
  // focus.
  ASSERT_EQ(GetActiveWindow(), menubar_.menu()->hwnd()) << "it opens with the focus";
  SetActiveWindow(parent_);
  // The menu closes later, not during SetActiveWindow, so this waits up to five seconds. The close
  // leaves no command behind and unchecks the menu button.
  EXPECT_TRUE(PumpUntil([&] { return menubar_.menu() == nullptr; }, 5s));
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(menubar_.FindItem(ID_MAIN_MENU)->Is(widget_window::kItemChecked));
}

TEST_F(ToolbarMenusTest, TheContextMenuEnablesItsItemsByPictureAndFileAndNamesTheFitItem) {
  // The file has a wide-character name. The deletion case comes last because the file is gone
  // after it.
  const std::wstring path = files_.File(L"右键.jpg");
  ASSERT_TRUE(CopyFileW(Fixture(L"exif\\base.jpg").c_str(), path.c_str(), FALSE));
  struct Case {
    const char* what;
    bool picture, deleted;
    int fit_state;
    std::vector<bool> enabled;
    const wchar_t* fit_text;
  };
  // The enabled flags follow the tag order checked below. Without a picture, only open and full
  // screen stay on. With the file deleted, open, copy, save as, fit and full screen stay on. With
  // fit_state 1 the fit item offers actual size; with 0 it offers fit.
  const Case cases[] = {
      {"no picture", false, false, 1, {true, false, false, false, false, false, false, true, false, false}, kFitItemActualText},
      {"a picture", true, false, 1, std::vector<bool>(10, true), kFitItemActualText},
      {"zoomed", true, false, 0, std::vector<bool>(10, true), kFitItemFitText},
      {"its file deleted", true, true, 1, {true, true, false, false, false, true, true, true, false, false}, kFitItemActualText},
  };
  for (const Case& c : cases) {
    Show(c.picture ? path : L"");
    if (c.deleted) {
      ASSERT_TRUE(DeleteFileW(path.c_str()));
    }
    // fit_state is set before the menu opens, which is when the menu reads it to name item 6.
    app::CAppConfig::Get().fit_state = c.fit_state;
    POINT at{100, 100};
    // WM_CONTEXTMENU carries screen coordinates, so the view point (100, 100) is converted first.
    ClientToScreen(view_.hwnd(), &at);
    SendMessageW(view_.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view_.hwnd()), MAKELPARAM(at.x, at.y));
    CContextMenu* menu = view_.context_menu();
    ASSERT_NE(menu, nullptr) << c.what;
    RECT placed{};
    GetWindowRect(menu->hwnd(), &placed);
    // At this point the menu fits below and right of the cursor, so placement leaves its corner at
    // the cursor.
    EXPECT_EQ(placed.left, at.x) << c.what;
    EXPECT_EQ(placed.top, at.y) << c.what;
    ui_toolkit::CControlUI* list = menu->FindControl(L"list_menu");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->children().size(), 10u);
    std::vector<bool> enabled;
    std::vector<std::intptr_t> tags;
    for (const auto& e : list->children()) {
      enabled.push_back(e->enabled);
      tags.push_back(e->tag);
      // The icon label follows its item, in the disabled picture when the item is off.
      const ui_toolkit::CControlUI* icon = e->children().front().get();
      EXPECT_EQ(icon->enabled, e->enabled) << c.what;
      EXPECT_EQ(icon->back_image.file, e->enabled ? L"images/icon.png" : L"images/disable_icon.png") << c.what;
    }
    EXPECT_EQ(enabled, c.enabled) << c.what;
    EXPECT_EQ(tags, (std::vector<std::intptr_t>{ID_OPEN, ID_COPY, ID_DELETE, ID_SHOW_IN_FOLDER, ID_PRINT, ID_SAVE_AS,
                                                ID_FIT_ACTUAL, ID_FULL_SCREEN, ID_WALLPAPER, ID_INFO}));
    // Item 6 takes its text from the two fixed strings, not from the pack.
    EXPECT_EQ(list->children()[6]->text, c.fit_text) << c.what;
    // The others show the current pack's texts (this prefix's locale gives en.ini).
    for (size_t i = 0; i < list->children().size(); ++i) {
      if (i == 6) continue;
      // The pack's keys start at 1: item i uses key i + 1.
      const std::wstring pack_text = app::GetLanguageString(L"LAYOUT_CONTEXT_MENU", std::to_wstring(i + 1).c_str());
      EXPECT_FALSE(pack_text.empty()) << "item " << i;
      EXPECT_EQ(list->children()[i]->text, pack_text) << c.what << ", item " << i;
    }
    // The choice reaches the main window once, as its command; a late result finds no menu.
    menu->SelectItem(list, 0);
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{ID_OPEN})) << c.what;
    EXPECT_EQ(view_.context_menu(), nullptr);
    // This result arrives after the menu has closed, so the view must ignore it.
    SendMessageW(view_.hwnd(), WM_MENU_RESULT, ID_COPY, 0);
    EXPECT_TRUE(Commands().empty()) << c.what;
  }
}

TEST_F(ToolbarMenusTest, TheWheelSubmenuOpensOnTheSideThatStaysOnTheScreenAndClosesWhenThePointerLeaves) {
  struct Case {
    const char* what;
    int parent_left;  // the menu button is 880 pixels right of it
    bool left_of_list;
  };
  // The parent is first at 40 and then at -830, which puts the menu button at screen x 920 and
  // then 50.
  const Case cases[] = {{"room on the left", 40, true}, {"the button near the screen's left edge", -830, false}};
  for (const Case& c : cases) {
    // Only the position changes; size, z-order and activation are left as they are.
    SetWindowPos(parent_, nullptr, c.parent_left, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    menubar_.OpenMenu({});
    CMainMenu* menu = menubar_.menu();
    ASSERT_NE(menu, nullptr);
    const ui_toolkit::CControlUI* list = menu->FindControl(L"list_menu");
    const ui_toolkit::CControlUI* wheel = menu->FindControl(L"list_menu2");
    const ui_toolkit::Rect& item = list->children()[3]->rect;
    // The move goes to the centre of item 3, the wheel item, in the menu's client coordinates, and
    // it opens the submenu.
    SendMessageW(menu->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2));
    ASSERT_TRUE(wheel->visible) << c.what;
    EXPECT_EQ(wheel->rect.top, kSubmenuTop);
    EXPECT_EQ(wheel->rect.bottom, kSubmenuBottom);
    // On the left, the submenu's right edge meets the list's left edge. On the right, its left
    // edge meets the list's right edge.
    EXPECT_EQ(c.left_of_list ? wheel->rect.right : wheel->rect.left,
              c.left_of_list ? list->rect.left : list->rect.right) << c.what;
    // The pointer moves on to another item, and the real one is elsewhere: the submenu closes.
    SetCursorPos(0, 799);
    const ui_toolkit::Rect& other = list->children()[5]->rect;
    SendMessageW(menu->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM((other.left + other.right) / 2, (other.top + other.bottom) / 2));
    // The submenu hides some time after the move rather than at once, so this pumps for up to five
    // seconds.
    EXPECT_TRUE(PumpUntil([&] { return !wheel->visible; }, 5s)) << c.what;
    EXPECT_NE(menubar_.menu(), nullptr) << "the menu stays";
  }
}
