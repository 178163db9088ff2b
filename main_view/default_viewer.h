#pragma once
// Making the viewer the default picture program, or no longer: the user's choice kept in the settings,
// the registration done by the association component, and the tray told. UI thread.
#include "app/app_config.h"
#include "ipc/ipc_message_mgr.h"

namespace main_view {

// user_set_default_viewer = on and the settings saved; the component asked to register the viewer
// ("SetDefaultImageViewer"(0)) or to remove it ("UnInstall" for the current user); then the tray gets the
// association message: "open" and the new state.
void SetDefaultViewer(app::CAppConfig& config, ipc::CIPCMessageMgr& tray, bool on);

}  // namespace main_view
