/*
 * Runs the wheel prompt modally and turns its radio and check box states into an answer. Finish
 * records the answer before closing, so Run returns nothing whenever the window ended another way.
 * The constructor and destructor keep g_current pointing at the live prompt.
 */
#include "popup_dialog/mouse_wheel_prompt.h"

#include "ui_toolkit/dialog_runner.h"

namespace popup_dialog {
namespace {

DlgMouseWheelFavorite2* g_current = nullptr;

}  // namespace

DlgMouseWheelFavorite2::DlgMouseWheelFavorite2() : CWindowUI(L"mousewheel.xml", L"VistromaMouseWheelPrompt") {
  g_current = this;
}

DlgMouseWheelFavorite2::~DlgMouseWheelFavorite2() {
  // Cleared only while it still names this prompt, so a newer prompt stays findable.
  if (g_current == this) g_current = nullptr;
}

DlgMouseWheelFavorite2* DlgMouseWheelFavorite2::Current() { return g_current; }

std::optional<WheelPromptAnswer> DlgMouseWheelFavorite2::Run(HWND owner) {
  DlgMouseWheelFavorite2 prompt;
  (void)ui_toolkit::RunModalDialog(prompt, owner);
  return prompt.answer_;
}

void DlgMouseWheelFavorite2::InitWindow() {
  SetSelected(FindControl(action_ == app::WheelAction::kZoom ? L"zoom" : L"turnpage"), true, false);
  if (no_tip_) SetSelected(FindControl(L"notip"), true, false);
  SetDefaultButton(FindControl(L"ok"));
}

void DlgMouseWheelFavorite2::Notify(ui_toolkit::TNotifyUI& msg) {
  if (!msg.sender) return;
  const std::wstring& name = msg.sender->name;
  if (msg.type == L"selectchanged") {
    // Deselection events of the radio buttons are ignored; only the one becoming selected sets the
    // action.
    if (name == L"notip") no_tip_ = msg.sender->selected;
    else if (name == L"turnpage" && msg.sender->selected) action_ = app::WheelAction::kTurnPages;
    else if (name == L"zoom" && msg.sender->selected) action_ = app::WheelAction::kZoom;
  } else if (msg.type == L"click") {
    if (name == L"cls") {
      action_ = app::WheelAction::kTurnPages;  // closing without a choice keeps the wheel turning pages
      Finish();
    } else if (name == L"ok") {
      Finish();
    }
  }
}

void DlgMouseWheelFavorite2::Finish() {
  answer_ = WheelPromptAnswer{action_, no_tip_};
  Close(1);
}

}  // namespace popup_dialog
