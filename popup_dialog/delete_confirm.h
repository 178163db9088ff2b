#pragma once
// DlgDeleteConfirm2: the question before the shown picture goes to the recycle bin ("deltip.xml").
// "ok" confirms (1), "cancel", "cls" and Esc keep the picture (2); "notip" ticked on "ok" means the user
// wants no more questions.
//
// The main window (command "delete", while show_delete_confirm is on):
//   bool stop_asking = false;
//   if (popup_dialog::DlgDeleteConfirm2::Run(hwnd, stop_asking) != popup_dialog::kDeleteConfirmed) return;
//   if (stop_asking) config.show_delete_confirm = 0;
// UI thread only.
#include <windows.h>

#include "ui_toolkit/window.h"

namespace popup_dialog {

inline constexpr int kDeleteConfirmed = 1;
inline constexpr int kDeleteKept = 2;

class DlgDeleteConfirm2 : public ui_toolkit::CWindowUI {
 public:
  DlgDeleteConfirm2();
  // The close code (-1 when the window could not be made); stop_asking is set on a confirmation with
  // "notip" ticked.
  static int Run(HWND owner, bool& stop_asking);

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;

 private:
  bool stop_asking_ = false;
};

}  // namespace popup_dialog
