// The settings window's screenshot page: a system edit over "edt_keys" shows the hot key's text; when it
// gets the focus the hot key painter opens over it to take the keys, and when the painter writes its
// result into the edit, the new hot key is applied.
#include <windowsx.h>

#include "ipc/ipc_message_mgr.h"
#include "popup_dialog/hotkey_ctrl.h"
#include "popup_dialog/setting_dialog.h"

namespace popup_dialog {

LRESULT DlgSetting2::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wp) == kHotkeyEditId && hotkey_edit_ && reinterpret_cast<HWND>(lp) == hotkey_edit_) {
        if (HIWORD(wp) == EN_SETFOCUS) SetTimer(hwnd(), kHotkeyTimer, 1, nullptr);
        else if (HIWORD(wp) == EN_CHANGE) OnHotkeyEditChanged();
        return 0;
      }
      break;
    case WM_TIMER:
      if (wp == kHotkeyTimer) {
        KillTimer(hwnd(), kHotkeyTimer);
        ShowHotkeyPainter();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      // A click anywhere on the window ends the hot key entry.
      if (hotkey_edit_) SetFocus(hwnd());
      break;
  }
  return CWindowUI::WindowProc(msg, wp, lp);
}

void DlgSetting2::OnTabSelect(int page) {
  if (page == static_cast<int>(SettingPage::kScreenshot)) {
    if (!hotkey_edit_) CreateHotkeyEdit();
    if (hotkey_edit_) ShowWindow(hotkey_edit_, SW_SHOW);
    KillTimer(hwnd(), kHotkeyTimer);
  } else if (hotkey_edit_) {
    ShowWindow(hotkey_edit_, SW_HIDE);
  }
}

void DlgSetting2::CreateHotkeyEdit() {
  const ui_toolkit::CControlUI* field = FindControl(L"edt_keys");
  if (!field) return;
  const ui_toolkit::Rect& r = field->rect;
  hotkey_edit_ = CreateWindowExW(0, L"Edit", hotkey_text_.c_str(), WS_CHILD | WS_VISIBLE | ES_CENTER, r.left + 1,
                                 r.top + 4, r.width() - 2, r.height() - 5, hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHotkeyEditId)),
                                 GetModuleHandleW(nullptr), nullptr);
  if (!hotkey_edit_) return;
  SendMessageW(hotkey_edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
  // The toolkit's own edit under it only frames the field.
  if (HWND under = NativeWindow(field)) ShowWindow(under, SW_HIDE);
}

void DlgSetting2::ShowHotkeyPainter() {
  if (!hotkey_edit_) return;
  if (!painter_) painter_ = std::make_unique<CHotctrlPaint>();
  RECT client{};
  GetClientRect(hotkey_edit_, &client);
  painter_->Create(hotkey_edit_, client, font_.get(), kHotkeyEditId);
  painter_->SetHotkey(HotkeyKey(hotkey_), HotkeyModifiers(hotkey_));
}

void DlgSetting2::OnHotkeyEditChanged() {
  // The first change after the program set the text is that text itself.
  if (hotkey_text_set_) {
    hotkey_text_set_ = false;
    return;
  }
  if (!painter_) return;
  int key = 0, modifiers = 0;
  painter_->GetHotkey(key, modifiers);
  // Leaving the painter rewrites the text of the hot key it was given: nothing changed then.
  if (key != 0 && PackHotkey(key, modifiers) != hotkey_) ApplyHotkey(PackHotkey(key, modifiers));
}

void DlgSetting2::ApplyHotkey(int hotkey) {
  SendToTray(static_cast<int>(ipc::InstanceMessage::kHotKeyChanged), hotkey);
  hotkey_ = hotkey;
  config_.WriteSnipHotkey(hotkey);
  hotkey_text_ = HotkeyDisplayText(hotkey);
  SetHotkeyEditText(hotkey_text_);
  SetFocus(hwnd());
}

void DlgSetting2::SetHotkeyEditText(const std::wstring& text) {
  if (!hotkey_edit_) return;
  hotkey_text_set_ = true;
  SetWindowTextW(hotkey_edit_, text.c_str());
  // A system that sends no change for text set this way leaves nothing to skip.
  hotkey_text_set_ = false;
}

}  // namespace popup_dialog
