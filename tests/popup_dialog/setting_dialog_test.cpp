// The settings window with real windows over a configuration file of the test's own: what it shows, what
// each control changes, saves and tells the tray, the pages, the hot key field, and that its texts fit
// with every language pack.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app_config.h"
#include "app/language.h"
#include "ipc/ipc_message.h"
#include "popup_dialog/hotkey_ctrl.h"
#include "popup_dialog/setting_dialog.h"
#include "tests/popup_dialog/dialog_driver.h"
#include "tests/popup_dialog/dialog_fixture.h"
#include "tests/popup_dialog/dialog_picture.h"
#include "tests/popup_dialog/text_fit.h"
#include "tests/support/files.h"
#include "tests/support/message_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/dialog_runner.h"

using popup_dialog::DlgSetting2;
using popup_dialog::SettingPage;
using popup_dialog_test::ClickControl;
using test_support::PumpUntil;
using ui_toolkit::CControlUI;

namespace {

// What reached the tray, a line each: "type items...".
std::string Describe(const IPC::Message& message) {
  // The line starts with the message type. Only type 4 carries a leading string, which is read
  // before the integers. Every remaining integer is appended until a read fails, so the whole
  // payload becomes one comparable string such as "4 jpg 1".
  std::string line = std::to_string(message.type());
  ipc::PickleReader reader(message);
  if (message.type() == 4) {
    std::string text;
    if (reader.ReadString(text)) line.append(1, ' ').append(text);
  }
  std::int32_t value = 0;
  while (reader.ReadInt(value)) line.append(1, ' ').append(std::to_string(value));
  return line;
}

// Each test gets its own configuration file in a temporary folder and a dialog driven without its
// modal loop. The environment's callbacks only record what they receive, so tests compare those
// vectors and the file.
class SettingDialogTest : public popup_dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // Saving a fresh configuration first writes every key as the program would. A later Key call
    // then changes one value, and Stored reads real values rather than its fallback.
    app::CAppConfig probe(ini_);  // the file starts as the program would write it
    probe.Save();
  }
  void TearDown() override {
    // The dialog is destroyed before the base teardown runs. Its destruction is also what hands
    // over the recorded associations, which still land in this fixture's vectors.
    dialog_.reset();
    DialogTest::TearDown();
  }
  void Key(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(section, key, value, ini_.c_str());
  }
  [[nodiscard]] std::wstring Stored(const wchar_t* section, const wchar_t* key) const {
    wchar_t text[64] = {};
    GetPrivateProfileStringW(section, key, L"<none>", text, 64, ini_.c_str());
    return text;
  }
  // The window shown without its modal loop; the test pumps the messages itself.
  DlgSetting2& Show(SettingPage page = SettingPage::kRoutine) {
    // Every Show builds a new environment, configuration object and dialog from the file as it
    // stands, replacing the previous ones.
    popup_dialog::SettingsEnvironment env;
    env.quick_index_changed = [this](bool on) { quick_index_.push_back(on); };
    env.send_to_tray = [this](const IPC::Message& m) { tray_.push_back(Describe(m)); };
    env.apply_single_instance = [this](bool on) { single_instance_.push_back(on); };
    // Only "png" counts as the user's own choice. That is why the png box opens ticked and why
    // clicking "all" later records no change for it.
    env.is_user_choice = [](const std::wstring& ext) { return ext == L"png"; };
    env.record_association = [this](std::map<std::wstring, bool>& changes, const std::wstring& ext, bool on) {
      changes[ext] = on;
      recorded_.emplace_back(ext, on);
    };
    env.hand_over_associations = [this](const std::map<std::wstring, bool>& changes) { handed_over_.push_back(changes); };
    config_ = std::make_unique<app::CAppConfig>(ini_);
    dialog_ = std::make_unique<DlgSetting2>(*config_, std::move(env), page);
    // The window is created without WS_VISIBLE and shown with SW_SHOWNA, so it appears without
    // being activated.
    EXPECT_NE(dialog_->Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
    ShowWindow(dialog_->hwnd(), SW_SHOWNA);
    return *dialog_;
  }
  CControlUI* Control(const wchar_t* name) {
    CControlUI* c = dialog_->FindControl(name);
    // A missing name fails the test but still returns null, which Click checks before using it.
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  // A click on a control of the shown page, and the messages it caused handled.
  void Click(const wchar_t* name) {
    CControlUI* c = Control(name);
    if (!c) return;
    ClickControl(dialog_->hwnd(), c);
    // The click's effects are checked only after PumpPosted has handled the posted messages, and
    // its result must be true.
    EXPECT_TRUE(test_support::PumpPosted());
  }
  void ShowPage(SettingPage page) {
    // The page list's children are in SettingPage order, so the enum value doubles as the index of
    // the entry to click. The wait then polls until the pages container has switched.
    ClickControl(dialog_->hwnd(), Control(L"page_list")->children()[static_cast<size_t>(page)].get());
    ASSERT_TRUE(PumpUntil([&] { return Control(L"pages")->selected_index == static_cast<int>(page); }));
  }
  // Replaces an edit's text as the keyboard does.
  void Type(const wchar_t* name, const std::wstring& text) {
    // Text goes into the native edit behind the control. All of it is selected first so typed
    // characters replace it. For an empty text, one backspace deletes the selection, which is how
    // tests reach the empty-field rules.
    HWND edit = DlgSetting2::NativeWindow(Control(name));
    ASSERT_NE(edit, nullptr) << name;
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    if (text.empty()) SendMessageW(edit, WM_CHAR, VK_BACK, 0);
    for (const wchar_t ch : text) SendMessageW(edit, WM_CHAR, ch, 0);
  }

  // dir_ is declared before ini_, so members initialise in that order and the folder exists when
  // the config.ini path is taken from it.
  test_support::TempDir dir_{L"settings"};
  std::wstring ini_ = dir_.File(L"config.ini");
  std::unique_ptr<app::CAppConfig> config_;
  std::unique_ptr<DlgSetting2> dialog_;
  // One line per message sent to the tray, formatted by Describe, in send order.
  std::vector<std::string> tray_;
  // Each value passed to the quick-index and single-instance callbacks, in call order.
  std::vector<bool> quick_index_, single_instance_;
  // Every association change as recorded, duplicates included; handed_over_ holds each map the
  // dialog hands over.
  std::vector<std::pair<std::wstring, bool>> recorded_;
  std::vector<std::map<std::wstring, bool>> handed_over_;
};

}  // namespace

TEST_F(SettingDialogTest, OpensOnWhatTheFileHolds) {
  // 99 is no valid wheel action, so neither wheel option should be selected. The 1s written for
  // the double-click action, map vendor and lock screen pick "origin", "google" and
  // "lockscreen_yes"; 720 picks "minutes_720".
  Key(L"app", L"mouse_wheel_action", L"99");
  Key(L"app", L"double_click_action", L"1");
  Key(L"app", L"gps_map_vendor", L"1");
  Key(L"app", L"max_zoom_ratio", L"12");
  Key(L"app", L"save_jpeg_quality", L"65");
  Key(L"app", L"view_folder_loop", L"1");
  Key(L"app", L"show_delete_confirm", L"0");
  Key(L"app", L"completely_exit", L"1");
  Key(L"lockscreen", L"enable", L"1");
  Key(L"lockscreen", L"time", L"720");
  DlgSetting2& dialog = Show();
  const std::pair<const wchar_t*, bool> states[] = {
      {L"turnpage", false}, {L"scale", false},      {L"double", false},         {L"origin", true},
      {L"tencent", false},  {L"google", true},      {L"loop", true},            {L"rotate_save", false},
      {L"confirm_del", false}, {L"cls_exit_service", true}, {L"only_one_wnd", false},
      {L"lockscreen_yes", true}, {L"lockscreen_no", false}, {L"minutes_720", true}, {L"minutes_60", false},
      {L"png", true},       {L"jpg", false},        {L"all", false},
  };
  // png is ticked only through is_user_choice, since the file sets nothing for it.
  for (const auto& [name, selected] : states) EXPECT_EQ(Control(name)->selected, selected) << name;
  EXPECT_EQ(dialog.GetText(Control(L"num_multiple")), L"12");
  EXPECT_EQ(dialog.GetText(Control(L"edt_quality")), L"65");
  EXPECT_EQ(Control(L"pages")->selected_index, 0);
  EXPECT_TRUE(Control(L"sys_panel")->visible) << "the system reports Windows 10";
  // Filling the controls from the configuration must neither send anything to the tray nor mark a
  // reload.
  EXPECT_TRUE(tray_.empty()) << "filling the window tells nobody";
  EXPECT_FALSE(dialog.needs_reload());
}

// A typed text is stored at once, clamped. Quality is held to 0–100, with an empty field giving
// 80. Zoom is held to 4–32, with an empty field giving 8.
TEST_F(SettingDialogTest, NumericFieldsStoreTheirClampedValue) {
  Show();
  struct Case {
    const wchar_t* field;
    const wchar_t* typed;
    int app::CAppConfig::*member;
    int stored;
  };
  const Case cases[] = {
      {L"edt_quality", L"150", &app::CAppConfig::save_jpeg_quality, 100},
      {L"edt_quality", L"0", &app::CAppConfig::save_jpeg_quality, 0},
      {L"edt_quality", L"", &app::CAppConfig::save_jpeg_quality, 80},
      {L"edt_quality", L"42", &app::CAppConfig::save_jpeg_quality, 42},
      {L"num_multiple", L"2", &app::CAppConfig::max_zoom_ratio, 4},
      {L"num_multiple", L"50", &app::CAppConfig::max_zoom_ratio, 32},
      {L"num_multiple", L"", &app::CAppConfig::max_zoom_ratio, 8},
      {L"num_multiple", L"17", &app::CAppConfig::max_zoom_ratio, 17},
  };
  ShowPage(SettingPage::kHabit);
  for (const Case& c : cases) {
    // The quality field is on the routine page and the zoom field on the habit page, so each case
    // first shows the page holding its field.
    if (std::wstring(c.field) == L"edt_quality") ShowPage(SettingPage::kRoutine);
    else ShowPage(SettingPage::kHabit);
    Type(c.field, c.typed);
    // The value is read through a pointer to member, so one table covers different configuration
    // members.
    EXPECT_EQ((*config_).*(c.member), c.stored) << c.field << " \"" << c.typed << "\"";
  }
  // The last case left the zoom field focused, which is when its style should hold ES_CENTER.
  EXPECT_NE(GetWindowLongPtrW(DlgSetting2::NativeWindow(Control(L"num_multiple")), GWL_STYLE) & ES_CENTER, 0)
      << "a focused number field centres its text";
}

// Each case opens a fresh window and clicks the box once. That flips its setting between 0 and 1
// and shows whether a reload is requested. A second click flips it back.
TEST_F(SettingDialogTest, EachBoxChangesItsSettingAndMarksWhatNeedsAReload) {
  struct Case {
    const wchar_t* control;
    SettingPage page;
    int app::CAppConfig::*member;
    bool reload;
  };
  const Case cases[] = {
      {L"loop", SettingPage::kHabit, &app::CAppConfig::view_folder_loop, true},
      {L"rotate_save", SettingPage::kHabit, &app::CAppConfig::rotate_auto_save, false},
      {L"ignore_icc", SettingPage::kHabit, &app::CAppConfig::ignore_embedded_icc, true},
      {L"hard_speed_up", SettingPage::kRoutine, &app::CAppConfig::hardware_zoom, true},
      {L"confirm_del", SettingPage::kRoutine, &app::CAppConfig::show_delete_confirm, false},
      {L"long_graph", SettingPage::kRoutine, &app::CAppConfig::long_image_mode, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.control);
    DlgSetting2& dialog = Show();
    ShowPage(c.page);
    const int before = (*config_).*(c.member);
    Click(c.control);
    EXPECT_EQ((*config_).*(c.member), before ? 0 : 1);
    EXPECT_EQ(dialog.needs_reload(), c.reload);
    Click(c.control);
    EXPECT_EQ((*config_).*(c.member), before);
  }
}

TEST_F(SettingDialogTest, ChoicesOfTheViewingPage) {
  Key(L"app", L"mouse_wheel_action", L"99");
  Key(L"app", L"show_wheel_favorite", L"1");
  DlgSetting2& dialog = Show();
  ShowPage(SettingPage::kHabit);
  // The file holds an invalid wheel action and an active favourite prompt. Choosing a wheel option
  // both sets the action and clears show_wheel_favorite, and the two wheel options exclude each
  // other.
  Click(L"scale");
  EXPECT_EQ(config_->mouse_wheel_action, app::WheelAction::kZoom);
  EXPECT_EQ(config_->show_wheel_favorite, 0) << "a chosen wheel needs no prompt";
  Click(L"turnpage");
  EXPECT_EQ(config_->mouse_wheel_action, app::WheelAction::kTurnPages);
  EXPECT_FALSE(Control(L"scale")->selected);
  Click(L"google");
  EXPECT_EQ(config_->gps_map_vendor, 1);
  Click(L"tencent");
  EXPECT_EQ(config_->gps_map_vendor, 0);
  // Changing the map vendor needs no reload, unlike the double-click action after it.
  EXPECT_FALSE(dialog.needs_reload());
  Click(L"origin");
  EXPECT_EQ(config_->double_click_action, 1);
  EXPECT_TRUE(dialog.needs_reload());
}

TEST_F(SettingDialogTest, GeneralPageSavesWhatOtherProgramsRead) {
  Show();
  // These options are written to the file at once, which Stored checks by reading the file rather
  // than config_. The single-instance option also reaches its callback exactly once.
  Click(L"only_one_wnd");
  EXPECT_EQ(single_instance_, std::vector<bool>{true});
  EXPECT_EQ(Stored(L"app", L"only_one_instance"), L"1");
  Click(L"cls_exit_service");
  EXPECT_EQ(Stored(L"app", L"completely_exit"), L"1");
  Click(L"quick_indexes");
  EXPECT_EQ(quick_index_.size(), 1u);
  // The quick-index callback receives the new state, which must match the configuration member.
  // None of the three options involves the tray.
  EXPECT_EQ(config_->quick_indexes, quick_index_.back() ? 1 : 0);
  EXPECT_TRUE(tray_.empty());
}

TEST_F(SettingDialogTest, LockScreenChoicesAreSavedAndToldToTheTray) {
  // The lock screen starts off, so the first click on "lockscreen_yes" is a real change. Each
  // click reaches the tray in order. The file ends with the final state and a flag that the user
  // changed the time.
  Key(L"lockscreen", L"enable", L"0");
  Show(SettingPage::kLockScreen);
  EXPECT_EQ(Control(L"pages")->selected_index, 4) << "opened on the lock-screen page";
  Click(L"lockscreen_yes");
  Click(L"minutes_60");
  Click(L"lockscreen_no");
  EXPECT_EQ(tray_, (std::vector<std::string>{"5 1", "6 60", "5 0"}));
  EXPECT_EQ(Stored(L"lockscreen", L"enable"), L"0");
  EXPECT_EQ(Stored(L"lockscreen", L"time"), L"60");
  EXPECT_EQ(Stored(L"lockscreen", L"user_changed_time"), L"1");
}

TEST_F(SettingDialogTest, FileTypeBoxesRecordTheirChoiceAndHandItOverOnce) {
  Show();
  ShowPage(SettingPage::kFileTypes);
  Click(L"jpg");
  Click(L"gif");
  Click(L"gif");
  // Each click on a file-type box sends one line with the extension and its new state, and also
  // goes to record_association.
  EXPECT_EQ(tray_, (std::vector<std::string>{"4 jpg 1", "4 gif 1", "4 gif 0"}));
  Click(L"all");
  // Every box that changes speaks for itself; "jpg" and "png" (the user's choice already) were ticked.
  EXPECT_EQ(tray_.size(), 3u + 22u);
  EXPECT_EQ(recorded_.size(), 3u + 22u);
  for (std::wstring_view ext : popup_dialog::kAssociationBoxes) EXPECT_TRUE(Control(std::wstring(ext).c_str())->selected);
  EXPECT_TRUE(handed_over_.empty()) << "nothing goes to the system while the window is open";
  // Destroying the window is what hands the collected changes over, exactly once.
  dialog_.reset();
  ASSERT_EQ(handed_over_.size(), 1u);
  // Worked count: "all" changed 22 boxes, gif among them, so the map holds jpg, gif and 21 others,
  // making 23. png never changed, and gif's last state is on.
  EXPECT_EQ(handed_over_[0].size(), 23u) << "the last state of each box that changed, once";
  EXPECT_TRUE(handed_over_[0].at(L"gif"));
  EXPECT_EQ(handed_over_[0].count(L"png"), 0u);
}

TEST_F(SettingDialogTest, HotkeyFieldTakesTheResetAndTellsTheTray) {
  // The stored key starts at 0, so the reset visibly changes it.
  Key(L"Default", L"sniptool_hotkey", L"0");
  DlgSetting2& dialog = Show();
  ShowPage(SettingPage::kScreenshot);
  // The hot key field is a native child found by its control id, not a toolkit control.
  HWND edit = GetDlgItem(dialog.hwnd(), DlgSetting2::kHotkeyEditId);
  ASSERT_NE(edit, nullptr) << "the page's system edit";
  EXPECT_TRUE(IsWindowVisible(edit));
  Click(L"reset");
  // 1092 is 0x444 in decimal, the value carried by the tray line, hotkey() and the file alike.
  EXPECT_EQ(tray_, std::vector<std::string>{"3 1092"}) << "Alt+D";
  EXPECT_EQ(dialog.hotkey(), 0x444);
  EXPECT_EQ(Stored(L"Default", L"sniptool_hotkey"), L"1092");
  wchar_t text[64] = {};
  GetWindowTextW(edit, text, 64);
  EXPECT_EQ(std::wstring(text), popup_dialog::HotkeyDisplayText(0x444));
  ShowPage(SettingPage::kRoutine);
  EXPECT_FALSE(IsWindowVisible(edit)) << "the field goes with its page";
}

TEST_F(SettingDialogTest, PagesFollowTheListAndTheLockScreenRequest) {
  DlgSetting2& dialog = Show();
  // The first four pages are reached through the list. The lock-screen page is then reached
  // through the ShowPage method itself, after which only its controls show.
  for (const SettingPage page : {SettingPage::kHabit, SettingPage::kFileTypes, SettingPage::kScreenshot,
                                 SettingPage::kRoutine}) {
    ShowPage(page);
    EXPECT_EQ(Control(L"page_list")->selected_index, static_cast<int>(page));
  }
  dialog.ShowPage(SettingPage::kLockScreen);
  EXPECT_EQ(Control(L"pages")->selected_index, 4);
  EXPECT_TRUE(Control(L"lockscreen_yes")->IsShown());
  EXPECT_FALSE(Control(L"loop")->IsShown());
}

// Every text of every page fits its control, and the fitted options are exactly as wide as their text,
// with every language pack.
TEST_F(SettingDialogTest, TextsFitWithEveryLanguagePack) {
  // For each pack the language id goes into the file. The language is loaded through a separate
  // configuration object before a new window is shown with it.
  for (const wchar_t* pack : popup_dialog_test::kLanguagePacks) {
    SCOPED_TRACE(testing::Message() << pack);
    Key(L"app", L"language_id", pack);
    app::CAppConfig language_source(ini_);
    app::SelectLanguageFile(language_source, true);
    DlgSetting2& dialog = Show();
    for (const wchar_t* name : {L"turnpage", L"scale", L"hard_speed_up", L"only_one_wnd", L"quick_indexes"}) {
      const CControlUI* c = Control(name);
      EXPECT_FALSE(c->text.empty()) << name;
      // The fitted options are sized as their measured text plus the left padding plus 14 pixels,
      // and this pins that sum exactly.
      EXPECT_EQ(c->fixed_width, dialog.TextWidth(c, c->text) + c->text_padding.left + 14) << name;
    }
    for (int page = 0; page <= 4; ++page) {
      ShowPage(static_cast<SettingPage>(page));
      const CControlUI* pages = Control(L"pages");
      // Each page's subtree is checked against the pages container's right edge. An empty vector
      // means every shown text fits.
      EXPECT_EQ(popup_dialog_test::TextsThatDoNotFit(dialog, *pages->children()[static_cast<size_t>(page)],
                                                     pages->rect.right),
                std::vector<std::wstring>{})
          << "page " << page;
    }
    // The pages as a user sees them, in an alphabetic and two CJK packs.
    const std::wstring shown = pack;
    // Screenshots are saved for three packs only.
    if (shown != L"en.ini" && shown != L"cn_simp.ini" && shown != L"ja.ini") continue;
    for (int page = 0; page <= 4; ++page) {
      ShowPage(static_cast<SettingPage>(page));
      std::wstring name = pack;
      // Worked name: "en.ini" becomes "en_page", then "settings_en_page", then
      // "settings_en_page0.png" for page 0.
      name.replace(name.find(L'.'), std::wstring::npos, L"_page");
      name.insert(0, L"settings_");
      name += std::to_wstring(page);
      name += L".png";
      const std::wstring path = test_support::ScreenshotPath(name);
      // An empty path from ScreenshotPath skips the save.
      if (!path.empty()) {
        EXPECT_TRUE(test_support::SavePng(path, popup_dialog_test::ComposeOverCanvas(dialog)));
      }
    }
  }
}
