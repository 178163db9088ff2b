// The settings file through the real profile functions: what loads, what normalises, what a save writes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

using app::CAppConfig;

namespace {

std::wstring ReadKey(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t buffer[512] = {};
  // The default is a lone newline, which a one-line profile value cannot hold, so a result of "\n"
  // means the key is absent, while an empty result means the key is present with an empty value.
  GetPrivateProfileStringW(section, key, L"\n", buffer, 512, file.c_str());
  return buffer;
}

// GetPrivateProfileSectionW returns the number of characters it copied, so 0 means the section is
// absent or has no keys at all.
bool SectionExists(const std::wstring& file, const wchar_t* section) {
  wchar_t buffer[512] = {};
  return GetPrivateProfileSectionW(section, buffer, 512, file.c_str()) > 0;
}

// Each test gets a fresh temporary folder. file_ is built from dir_, so dir_ must stay declared
// first: members are initialised in declaration order.
class AppConfigTest : public ::testing::Test {
 protected:
  // Writes through the same profile API that CAppConfig reads. A null value would delete the key,
  // so callers that mean "absent" skip the call instead.
  void Set(const wchar_t* section, const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(section, key, value, file_.c_str());
  }
  test_support::TempDir dir_;
  std::wstring file_ = dir_.File(L"config.ini");
};

}  // namespace

// With no file, every value is the constructor's default. ReadSnipHotkey gives 0 when its key is
// missing.
TEST_F(AppConfigTest, DefaultsWithoutAFile) {
  CAppConfig c(file_);
  EXPECT_EQ(c.max_zoom_ratio, 8);
  EXPECT_EQ(c.view_margin, 24);
  EXPECT_EQ(c.canvas_back_color, RGB(39, 39, 39));
  EXPECT_EQ(c.toolbar_dock, 1);
  EXPECT_EQ(c.mouse_wheel_action, app::WheelAction::kAsk);
  EXPECT_EQ(c.show_wheel_favorite, 1);
  EXPECT_EQ(c.save_jpeg_quality, 80);
  EXPECT_EQ(c.preload_enable, 1);
  EXPECT_EQ(c.default_viewer_start_tip, 1);
  EXPECT_EQ(c.lockscreen_time, 210);
  EXPECT_EQ(c.quick_indexes, 1);
  EXPECT_EQ(c.fit_state, 1);
  EXPECT_TRUE(c.last_position.empty());
  EXPECT_NE(c.canvas_brush(), nullptr);
  EXPECT_EQ(c.ReadSnipHotkey(), 0);
}

// The data member pointer lets one loop check different int fields. The cases separate clamping
// from parsing. "100" drops to the maximum 32. "0" and the unparsable "x" both parse as 0 and rise
// to the minimum 4, while "" keeps the default 8. A flag such as only_one_instance sees the whole
// 64-bit value, so 4294967296 reads as 1 even though its low 32 bits are 0. lockscreen time is not
// clamped: -30 stays.
TEST_F(AppConfigTest, ValuesAreNormalisedOnLoad) {
  struct Case {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
    int CAppConfig::*member;
    int expected;
  };
  const Case cases[] = {
      {L"app", L"max_zoom_ratio", L"100", &CAppConfig::max_zoom_ratio, 32},
      {L"app", L"max_zoom_ratio", L"0", &CAppConfig::max_zoom_ratio, 4},
      {L"app", L"max_zoom_ratio", L"5", &CAppConfig::max_zoom_ratio, 5},
      {L"app", L"max_zoom_ratio", L"x", &CAppConfig::max_zoom_ratio, 4},
      {L"app", L"max_zoom_ratio", L"", &CAppConfig::max_zoom_ratio, 8},  // empty: the default stays
      {L"app", L"view_margin", L"-3", &CAppConfig::view_margin, 0},
      {L"app", L"view_margin", L"64", &CAppConfig::view_margin, 64},
      {L"app", L"save_jpeg_quality", L"150", &CAppConfig::save_jpeg_quality, 100},
      {L"app", L"hardware_zoom", L"7", &CAppConfig::hardware_zoom, 1},
      {L"app", L"toolbar_dock", L"0", &CAppConfig::toolbar_dock, 0},
      {L"app", L"only_one_instance", L"4294967296", &CAppConfig::only_one_instance, 1},
      {L"lockscreen", L"enable", L"2", &CAppConfig::lockscreen_enable, 0},
      {L"lockscreen", L"enable", L"1", &CAppConfig::lockscreen_enable, 1},
      {L"lockscreen", L"time", L"-30", &CAppConfig::lockscreen_time, -30},
      {L"lockscreen", L"user_changed_time", L"9", &CAppConfig::lockscreen_user_changed_time, 1},
  };
  for (const Case& c : cases) {
    // The file is deleted first, so the only key present is the one this case sets.
    DeleteFileW(file_.c_str());
    Set(c.section, c.key, c.value);
    CAppConfig config(file_);
    EXPECT_EQ(config.*c.member, c.expected) << c.key << "=" << testing::PrintToString(std::wstring(c.value));
  }
}

// Traced cases: action 5 with favourite 0 gives zoom, and favourite 1 gives ask whatever the
// action is. With the favourite key absent, its default of 1 applies, so action 1 still gives ask.
TEST_F(AppConfigTest, WheelActionAndCanvasColour) {
  using app::WheelAction;
  struct Case {
    const wchar_t* action;
    const wchar_t* favourite;  // null: absent
    WheelAction expected;
  };
  for (const Case& c : {Case{L"5", L"0", WheelAction::kZoom}, Case{L"0", L"0", WheelAction::kTurnPages},
                        Case{L"99", L"0", WheelAction::kAsk}, Case{L"0", L"1", WheelAction::kAsk},
                        Case{L"1", nullptr, WheelAction::kAsk}}) {
    DeleteFileW(file_.c_str());
    Set(L"app", L"mouse_wheel_action", c.action);
    if (c.favourite) Set(L"app", L"show_wheel_favorite", c.favourite);
    CAppConfig config(file_);
    EXPECT_EQ(config.mouse_wheel_action, c.expected) << c.action;
    // The wheel keys alone read again by the same rules.
    Set(L"app", L"show_wheel_favorite", L"0");
    Set(L"app", L"mouse_wheel_action", L"3");
    // ReloadWheelKeys rereads only the wheel keys on an existing object. Favourite 0 with action 3
    // normalises to zoom.
    config.ReloadWheelKeys();
    EXPECT_EQ(config.mouse_wheel_action, WheelAction::kZoom);
  }
  // Each component keeps only its low byte, so 300 becomes 44 (300 - 256). "10,20" has two fields
  // and keeps the default 39,39,39. "a,b,c" has three fields that each parse as 0, so it gives
  // black. The same key is overwritten for each case.
  const std::pair<const wchar_t*, COLORREF> colours[] = {
      {L"10,20,30", RGB(10, 20, 30)}, {L"300,0,0", RGB(44, 0, 0)}, {L"10,20", RGB(39, 39, 39)}, {L"a,b,c", RGB(0, 0, 0)}};
  for (const auto& [text, expected] : colours) {
    Set(L"app", L"canvas_back_color", text);
    EXPECT_EQ(CAppConfig(file_).canvas_back_color, expected) << text;
  }
}

// A save writes the normalised action's number (0, 1 or 99), not the text that was read. So "2"
// comes back as "1", and a value past 32 bits is not confused with 0 or 99 by its low bits.
// Parsing skips leading spaces and stops at the first non-digit, so " 99" and "99 pages" both read
// as 99. "zoom" has no digits and reads as 0.
TEST_F(AppConfigTest, TheWheelActionsNumberBecomesItsActionAndIsWrittenBackAsANumber) {
  using app::WheelAction;
  struct Case {
    const wchar_t* text;  // in the file, with "show_wheel_favorite=0"
    WheelAction loaded;
    const wchar_t* saved;
  };
  const Case cases[] = {
      {L"0", WheelAction::kTurnPages, L"0"},
      {L"1", WheelAction::kZoom, L"1"},
      {L"99", WheelAction::kAsk, L"99"},
      {L"2", WheelAction::kZoom, L"1"},
      {L"98", WheelAction::kZoom, L"1"},
      {L"100", WheelAction::kZoom, L"1"},
      {L"-1", WheelAction::kZoom, L"1"},
      {L"4294967296", WheelAction::kZoom, L"1"},   // beyond 32 bits: not 0
      {L"4294967395", WheelAction::kZoom, L"1"},   // 2^32 + 99: not 99
      {L"99999999999999999999", WheelAction::kZoom, L"1"},
      {L" 99", WheelAction::kAsk, L"99"},
      {L"99 pages", WheelAction::kAsk, L"99"},
      {L"zoom", WheelAction::kTurnPages, L"0"},  // no digits: 0
      {L"", WheelAction::kAsk, L"99"},           // empty: the default stays
  };
  for (const Case& c : cases) {
    DeleteFileW(file_.c_str());
    Set(L"app", L"show_wheel_favorite", L"0");
    Set(L"app", L"mouse_wheel_action", c.text);
    {
      // The config lives in an inner scope, so it is gone before the file is read back.
      CAppConfig config(file_);
      EXPECT_EQ(config.mouse_wheel_action, c.loaded) << testing::PrintToString(std::wstring(c.text));
      config.Save();
    }
    EXPECT_EQ(ReadKey(file_, L"app", L"mouse_wheel_action"), c.saved) << testing::PrintToString(std::wstring(c.text));
    // A fresh load of the saved number must give the same action, so the save is stable.
    EXPECT_EQ(CAppConfig(file_).mouse_wheel_action, c.loaded) << "the saved number reads back the same";
  }
}

TEST_F(AppConfigTest, LongTextValuesAreReadWhole) {
  // Cut at 255 characters it would be one field, and the default would stay.
  const std::wstring long_colour = std::wstring(290, L'0') + L"10,20,30";
  Set(L"app", L"canvas_back_color", long_colour.c_str());
  // Leading zeros do not change the number, so the red component is still 10.
  EXPECT_EQ(CAppConfig(file_).canvas_back_color, RGB(10, 20, 30));
  // The snip hotkey is kept in its own section, "Default", and is read on request rather than at
  // load.
  Set(L"Default", L"sniptool_hotkey", L"1089");
  EXPECT_EQ(CAppConfig(file_).ReadSnipHotkey(), 1089);
}

// Only max_zoom_ratio is in the file, yet Save writes every app key, including defaults such as
// the canvas colour, preload_thread 3 and wheel action 99.
TEST_F(AppConfigTest, SaveWritesEveryKeyAndLeavesTheLockScreenAlone) {
  Set(L"app", L"max_zoom_ratio", L"12");
  {
    CAppConfig config(file_);
    config.save_jpeg_quality = 95;
    config.last_position = L"MAX";
    config.Save();
  }
  EXPECT_EQ(ReadKey(file_, L"app", L"max_zoom_ratio"), L"12");
  EXPECT_EQ(ReadKey(file_, L"app", L"save_jpeg_quality"), L"95");
  EXPECT_EQ(ReadKey(file_, L"app", L"last_position"), L"MAX");
  EXPECT_EQ(ReadKey(file_, L"app", L"canvas_back_color"), L"39,39,39");
  EXPECT_EQ(ReadKey(file_, L"app", L"preload_thread"), L"3");
  EXPECT_EQ(ReadKey(file_, L"app", L"mouse_wheel_action"), L"99");
  EXPECT_FALSE(SectionExists(file_, L"lockscreen")) << "nothing changed there: nothing written";
  // last_position is written but never read back.
  EXPECT_TRUE(CAppConfig(file_).last_position.empty());

  // The installer's values stay as they were when the user changed nothing.
  Set(L"lockscreen", L"enable", L"1");
  Set(L"lockscreen", L"time", L"60");
  {
    CAppConfig config(file_);
    config.Save();
  }
  // After a load and a save with no change, the lockscreen keys the config would add are still
  // absent (the "\n" sentinel).
  EXPECT_EQ(ReadKey(file_, L"lockscreen", L"user_changed_setting"), L"\n");
  EXPECT_EQ(ReadKey(file_, L"lockscreen", L"default_opt_time"), L"\n");
}

TEST_F(AppConfigTest, SaveWritesTheLockScreenWhenItChanged) {
  // Changing the time from its loaded 60 writes the whole lockscreen section. enable is the
  // default 0 because the file had none, the user-changed mark is set, and default_opt_time
  // records the default 210.
  Set(L"lockscreen", L"time", L"60");
  {
    CAppConfig config(file_);
    config.lockscreen_time = 30;
    config.Save();
  }
  EXPECT_EQ(ReadKey(file_, L"lockscreen", L"time"), L"30");
  EXPECT_EQ(ReadKey(file_, L"lockscreen", L"enable"), L"0");
  EXPECT_EQ(ReadKey(file_, L"lockscreen", L"user_changed_setting"), L"1");
  EXPECT_EQ(ReadKey(file_, L"lockscreen", L"default_opt_time"), L"210");

  // Once the user changed it, every save writes it.
  Set(L"lockscreen", L"time", L"45");
  {
    CAppConfig config(file_);
    // The time equals what was loaded, so only the user-changed state can make this save write
    // user_changed_time.
    config.lockscreen_time = 45;  // unchanged since the load
    config.lockscreen_user_changed_time = 1;
    config.Save();
  }
  EXPECT_EQ(ReadKey(file_, L"lockscreen", L"user_changed_time"), L"1");
}

TEST_F(AppConfigTest, WindowPlacementRoundTrip) {
  // The window's initial rectangle is meant to be replaced by ApplyStartPlacement.
  HWND w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 120, 80, 900, 640, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(w, nullptr);
  CAppConfig config(file_);
  // The text is left_top_right_bottom. 100_50_900_650 gives an 800 x 600 window at (100, 50), wide
  // enough to avoid the maximise rule for narrow windows, so it is placed as given.
  config.last_position = L"100_50_900_650";
  config.ApplyStartPlacement(w);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
  // Capturing a normal window writes its rectangle back in the same text form, and capturing a
  // maximised window writes "MAX".
  config.CaptureWindowPlacement(w);
  EXPECT_EQ(config.last_position, L"100_50_900_650");
  config.last_position = L"MAX";
  config.ApplyStartPlacement(w);
  EXPECT_TRUE(IsZoomed(w));
  config.CaptureWindowPlacement(w);
  EXPECT_EQ(config.last_position, L"MAX");
  DestroyWindow(w);
}

// A new file gets a UTF-16LE byte-order mark (FF FE) before the first write. Without it, the
// profile functions would create an ANSI file, and characters outside the ANSI code page would not
// survive.
TEST_F(AppConfigTest, ANewFileIsUtf16SoTextOutsideTheAnsiCodePageSurvivesASave) {
  {
    CAppConfig config(file_);
    config.last_position = L"中文-测试";
    config.Save();
  }
  const std::vector<std::uint8_t> bytes = test_support::ReadBytes(file_);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(ReadKey(file_, L"app", L"last_position"), L"中文-测试");
}
