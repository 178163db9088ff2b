#pragma once
// DlgSetDefaultViewer2: the offer at start to make the viewer the default picture program ("default.xml").
// "ok" accepts (1); "cancel", "cls" and Esc decline (2). With "notip" ticked the user wants no more offers,
// whichever way the prompt ends. While one exists it can be found through Current(), so the main window
// runs at most one and closes it when it closes itself.
//
// The main window (the start-up check found the viewer not the default):
//   if (popup_dialog::DlgSetDefaultViewer2::Current()) return;
//   bool stop_offering = false;
//   const int result = popup_dialog::DlgSetDefaultViewer2::Run(hwnd, stop_offering);
// UI thread only.
#include <windows.h>

#include "ui_toolkit/window.h"

namespace popup_dialog {

inline constexpr int kDefaultViewerAccepted = 1;
inline constexpr int kDefaultViewerDeclined = 2;

class DlgSetDefaultViewer2 : public ui_toolkit::CWindowUI {
 public:
  DlgSetDefaultViewer2();
  ~DlgSetDefaultViewer2() override;

  [[nodiscard]] static DlgSetDefaultViewer2* Current();
  // The close code: 1 accepted, 2 declined; 0 when it was closed from outside, -1 when the window could
  // not be made. stop_offering is set when "notip" was ticked as it ended by its own buttons.
  static int Run(HWND owner, bool& stop_offering);

  [[nodiscard]] bool stop_offering() const { return stop_offering_; }

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;

 private:
  void Finish(int code);

  bool stop_offering_ = false;
};

}  // namespace popup_dialog
