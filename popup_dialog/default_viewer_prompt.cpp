/*
 * Runs the default-viewer offer as a modal frameless window. A single file-wide pointer names the
 * live instance for Current(): the constructor sets it and the destructor clears it. Either button
 * reads the tick box before closing, and Run copies that flag out once the modal run returns.
 */
#include "popup_dialog/default_viewer_prompt.h"

#include "popup_dialog/frameless.h"
#include "ui_toolkit/dialog_runner.h"

namespace popup_dialog {
namespace {

DlgSetDefaultViewer2* g_current = nullptr;

}  // namespace

DlgSetDefaultViewer2::DlgSetDefaultViewer2() : CWindowUI(L"default.xml", L"VistromaDefaultViewerPrompt") {
  g_current = this;
}

DlgSetDefaultViewer2::~DlgSetDefaultViewer2() {
  // Cleared only when it still names this object, so a newer prompt stays findable.
  if (g_current == this) g_current = nullptr;
}

DlgSetDefaultViewer2* DlgSetDefaultViewer2::Current() { return g_current; }

int DlgSetDefaultViewer2::Run(HWND owner, bool& stop_offering) {
  DlgSetDefaultViewer2 prompt;
  const int result = ui_toolkit::RunModalDialog(prompt, owner);
  stop_offering = prompt.stop_offering_;
  return result;
}

void DlgSetDefaultViewer2::InitWindow() {
  MakeFrameless(*this, GetWindow(hwnd(), GW_OWNER));
  SetDefaultButton(FindControl(L"ok"));
}

void DlgSetDefaultViewer2::Notify(ui_toolkit::TNotifyUI& msg) {
  if (msg.type != L"click" || !msg.sender) return;
  const std::wstring& name = msg.sender->name;
  if (name == L"ok") Finish(kDefaultViewerAccepted);
  else if (name == L"cancel" || name == L"cls") Finish(kDefaultViewerDeclined);
}

void DlgSetDefaultViewer2::Finish(int code) {
  const ui_toolkit::CControlUI* notip = FindControl(L"notip");
  // A missing "notip" control counts as not ticked.
  stop_offering_ = notip && notip->selected;
  Close(code);
}

}  // namespace popup_dialog
