#pragma once
// DlgSetting2: the settings window. It edits the process's configuration in place and applies each change
// at once: most live in memory until the program saves them, the single-instance, complete-exit and
// lock-screen choices are saved straight away, the tray hears of the hot key, file-type and lock-screen
// changes, and the file-type choices are recorded as they are made and handed to the association
// component when the object goes. A change that alters how the current picture is decoded or shown sets
// needs_reload for the main window. Run modally; UI thread only.
#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "app/language.h"
#include "basic_lib/scoped_handle.h"
#include "ipc/ipc_message.h"
#include "popup_dialog/setting_rules.h"
#include "ui_toolkit/window.h"

namespace popup_dialog {

class CHotctrlPaint;

// What the window asks of the rest of the program; the main window wires the real services, tests their
// own recorders.
struct SettingsEnvironment {
  std::function<void(bool)> quick_index_changed;            // the main window passes the switch on
  std::function<void(const IPC::Message&)> send_to_tray;    // instance messages
  std::function<void(bool)> apply_single_instance;          // the hand-off receiver follows the setting
  std::function<bool(const std::wstring&)> is_user_choice;  // the user's default program for an extension is us
  // Records one box's change (the JPEG family expands) into the map and the record file.
  std::function<void(std::map<std::wstring, bool>&, const std::wstring&, bool)> record_association;
  // Hands the map of changes on; called once, when the object goes, when it is not empty.
  std::function<void(const std::map<std::wstring, bool>&)> hand_over_associations;
  std::function<void(HWND)> open_default_programs;          // the system's page for default programs
};

class DlgSetting2 : public ui_toolkit::CWindowUI {
 public:
  static constexpr int kHotkeyEditId = 1026;
  static constexpr UINT_PTR kHotkeyTimer = 2021;

  DlgSetting2(app::CAppConfig& config, SettingsEnvironment environment, SettingPage initial_page);
  ~DlgSetting2() override;

  // Runs it over the owner until it closes; the close code.
  int Run(HWND owner);
  // Shows a page of an open window (the lock-screen request while it is open).
  void ShowPage(SettingPage page);

  [[nodiscard]] bool needs_reload() const { return needs_reload_; }
  [[nodiscard]] int hotkey() const { return hotkey_; }
  [[nodiscard]] const std::map<std::wstring, bool>& association_changes() const { return association_changes_; }

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void FillHabitPage();
  void FillRoutinePage();
  void FillFileTypePage();
  void FillLockScreenPage();
  void FitWidths();
  void OnSelectChanged(ui_toolkit::CControlUI& c);
  void OnTextChanged(ui_toolkit::CControlUI& c);
  void OnTabSelect(int page);
  void SendToTray(const IPC::Message& message) const;
  void SendToTray(int type, std::int32_t value) const;
  // The screenshot page's hot key field.
  void CreateHotkeyEdit();
  void ShowHotkeyPainter();
  void OnHotkeyEditChanged();
  void ApplyHotkey(int hotkey);
  void SetHotkeyEditText(const std::wstring& text);
  void Check(const wchar_t* name, bool checked);

  app::CAppConfig& config_;
  SettingsEnvironment env_;
  app::CMultiLanguageLoader texts_{L"DLG_SETTING"};
  SettingPage initial_page_;
  bool needs_reload_ = false;
  int hotkey_ = 0;
  std::wstring hotkey_text_;
  std::vector<ui_toolkit::CControlUI*> fitted_options_, fitted_checks_, association_boxes_;
  std::map<std::wstring, bool> association_changes_;
  basic_lib::ScopedFont font_;
  HWND hotkey_edit_ = nullptr;  // a child of the window, destroyed with it
  bool hotkey_text_set_ = false;  // the edit's next change is the program's own text
  std::unique_ptr<CHotctrlPaint> painter_;
};

}  // namespace popup_dialog
