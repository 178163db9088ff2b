/*
 * Runs the delete question modally in a frameless window and returns its close code. The "notip"
 * tick box is read only when "ok" closes the box.
 */
#include "popup_dialog/delete_confirm.h"

#include "popup_dialog/frameless.h"
#include "ui_toolkit/dialog_runner.h"

namespace popup_dialog {

DlgDeleteConfirm2::DlgDeleteConfirm2() : CWindowUI(L"deltip.xml", L"VistromaDeleteBox") {}

int DlgDeleteConfirm2::Run(HWND owner, bool& stop_asking) {
  DlgDeleteConfirm2 box;
  const int result = ui_toolkit::RunModalDialog(box, owner);
  // Testing the result as well keeps a stale tick from being passed out when the box ended any
  // other way.
  stop_asking = result == kDeleteConfirmed && box.stop_asking_;
  return result;
}

void DlgDeleteConfirm2::InitWindow() { MakeFrameless(*this, GetWindow(hwnd(), GW_OWNER)); }

void DlgDeleteConfirm2::Notify(ui_toolkit::TNotifyUI& msg) {
  if (msg.type != L"click" || !msg.sender) return;
  const std::wstring& name = msg.sender->name;
  if (name == L"ok") {
    const ui_toolkit::CControlUI* notip = FindControl(L"notip");
    stop_asking_ = notip && notip->selected;
    Close(kDeleteConfirmed);
  } else if (name == L"cancel" || name == L"cls") {
    Close(kDeleteKept);
  }
}

}  // namespace popup_dialog
