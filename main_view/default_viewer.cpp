// The default viewer: the function that sets or removes it, and the main window's three ways to it: the
// offer after the start-up check, the request of another program, and the main menu's switch.
#include "main_view/default_viewer.h"

#include <windows.h>

#include "app/app_paths.h"
#include "basic_lib/association_library.h"
#include "main_view/main_dlg.h"
#include "main_view/view_services.h"
#include "popup_dialog/default_viewer_prompt.h"

namespace main_view {
namespace {

// The registry root "UnInstall" works on: the current user, as a predefined key's value.
constexpr int kCurrentUserRoot = static_cast<int>(0x80000001u);

}  // namespace

void SetDefaultViewer(app::CAppConfig& config, ipc::CIPCMessageMgr& tray, bool on) {
  config.user_set_default_viewer = on ? 1 : 0;
  config.Save();
  const std::wstring library = app::GetExeFolder() + basic_lib::kAssociationLibrary;
  if (on) basic_lib::CallAssociationExport(library, "SetDefaultImageViewer", 0);
  else basic_lib::CallAssociationExport(library, "UnInstall", kCurrentUserRoot);
  IPC::Message message = ipc::TrayMessage(ipc::InstanceMessage::kAssociationChanged);
  message.WriteString("open");
  message.WriteInt(on ? 1 : 0);
  ipc::SendToTray(tray, message);
}

void CTormaveDlg::OnAskDefaultViewer() {
  if (closing_ || popup_dialog::DlgSetDefaultViewer2::Current()) return;
  app::CAppConfig& config = services_.config();
  bool stop_offering = false;
  const int result = popup_dialog::DlgSetDefaultViewer2::Run(hwnd(), stop_offering);
  if (stop_offering) config.default_viewer_start_tip = 0;  // saved with the window's other settings
  if (result != popup_dialog::kDefaultViewerAccepted) return;
  // The per-extension choices recorded by the settings give way to the viewer as a whole.
  DeleteFileW(app::GetUserAssocIniPath().c_str());
  config.set_default_viewer = 1;
  SetDefaultViewer(config, ipc::CIPCMessageMgr::Get(), true);  // which saves the settings
}

void CTormaveDlg::CloseDefaultViewerPrompt() {
  if (auto* prompt = popup_dialog::DlgSetDefaultViewer2::Current(); prompt && prompt->hwnd())
    SendMessageW(prompt->hwnd(), WM_CLOSE, 0, 0);
}

void CTormaveDlg::OnSetDefaultViewer(bool on) {
  // The menu's check mark shows what was asked for last, whoever asked.
  app::CAppConfig& config = services_.config();
  config.set_default_viewer = on ? 1 : 0;
  SetDefaultViewer(config, ipc::CIPCMessageMgr::Get(), on);
}

void CTormaveDlg::CmdDefaultViewer(WORD) {
  OnSetDefaultViewer(services_.config().set_default_viewer == 0);
}

}  // namespace main_view
