#pragma once
// WndShowExif2: the floating image information window ("imginfo.xml") beside the toolbar's information
// button. It lists the shown picture's file facts and shooting information and fills itself again on
// every picture change; "cls" closes it through the main window's information command (20000), the
// same toggle as the button. It keeps nothing of its own: each refresh reads the current picture anew.
// UI thread only.
#include <windows.h>

#include <string>

#include "image/current_picture.h"
#include "popup_dialog/info_fields.h"
#include "ui_toolkit/window.h"
#include "widget_window/ui_event.h"

namespace popup_dialog {

class WndShowExif2 : public ui_toolkit::CWindowUI, public widget_window::CUIEventObserver {
 public:
  WndShowExif2(const image::CCurrentPicture& picture, HWND main_window);
  // Opens the window, owned by the main window, at the information button (screen rectangle).
  bool Create(const RECT& button, int toolbar_dock);
  // Moves the window to the button without resizing, activating or changing its z-order.
  void Place(const RECT& button, int toolbar_dock);
  void RefreshInfo();
  void OnUIEvent(const widget_window::CUIEventParam& event) override;

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;

 private:
  const image::CCurrentPicture& picture_;
  HWND main_window_;
};

// The shooting place of the shown picture on the configured map service, in the user's browser; nothing
// without a GPS position.
void OpenShootingLocation(HWND owner, const std::wstring& gps_position, int map_vendor);

}  // namespace popup_dialog
