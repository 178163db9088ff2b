// The settings window from the main window: opened by the menu, F5 and the launch switches, wired to the
// tray, the application and the association component, and followed by a reload of the picture when a
// change alters how it is shown.
#include "app/app_paths.h"
#include "app/association_record.h"
#include "basic_lib/association_changes.h"
#include "basic_lib/win32_system.h"
#include "ipc/ipc_message_mgr.h"
#include "main_view/main_dlg.h"
#include "main_view/main_messages.h"

namespace main_view {

void CTormaveDlg::CmdSettings(WORD) { OpenSettings(popup_dialog::SettingPage::kRoutine); }

void CTormaveDlg::OpenSettings(popup_dialog::SettingPage page) {
  StartStatistics();  // the settings show its switch
  if (settings_ && settings_->hwnd()) {
    if (page == popup_dialog::SettingPage::kLockScreen) settings_->ShowPage(page);
    return;
  }
  HWND self = hwnd();
  popup_dialog::SettingsEnvironment env;
  env.quick_index_changed = [self](bool on) { PostMessageW(self, WM_APP_QUICK_INDEX_CHANGED, 0, on ? 1 : 0); };
  env.send_to_tray = [](const IPC::Message& message) { ipc::SendToTray(ipc::CIPCMessageMgr::Get(), message); };
  env.apply_single_instance = [this](bool on) { services_.ApplySingleInstance(on); };
  env.open_default_programs = [](HWND owner) { (void)basic_lib::OpenDefaultProgramsPage(owner); };
  env.is_user_choice = basic_lib::IsUserChoiceViewer;
  env.record_association = [](basic_lib::AssociationChanges& changes, const std::wstring& extension, bool on) {
    app::RecordAssociationChoice(changes, extension, on, app::GetUserAssocIniPath());
  };
  env.hand_over_associations = [](const basic_lib::AssociationChanges& changes) {
    basic_lib::HandOverAssociationChanges(changes);
  };
  settings_ = std::make_unique<popup_dialog::DlgSetting2>(services_.config(), std::move(env), page);
  (void)settings_->Run(self);
  const bool reload = settings_->needs_reload();
  settings_.reset();  // hands the file-type choices on
  if (reload && IsWindow(self) && !current_path().empty()) {
    const std::wstring shown = current_path();  // a copy: opening replaces the picture's own
    OpenPath(shown);
  }
}

}  // namespace main_view
