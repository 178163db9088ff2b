#include "popup_dialog/effect_wnd.h"

namespace popup_dialog {
namespace {

constexpr int kLeftOfButton = 100, kAboveButton = 126;

}  // namespace

POINT EffectPanelOrigin(const RECT& button, const RECT& work_area) {
  POINT at{button.left - kLeftOfButton, button.top - kAboveButton};
  // A toolbar docked at the top of the screen has no room above it; the panel would be out of reach.
  if (at.y < work_area.top) at.y = button.bottom;
  return at;
}

CEffectWnd::CEffectWnd() : CWindowUI(L"effect.xml", L"VistromaEffectPanel") {}

bool CEffectWnd::Create(HWND owner, const RECT& button) {
  owner_ = owner;
  // The layout draws the whole panel, frame included, so it takes no system frame.
  if (!CWindowUI::Create(owner, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW)) return false;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromRect(&button, MONITOR_DEFAULTTONEAREST), &monitor);
  const POINT at = EffectPanelOrigin(button, monitor.rcWork);
  SetWindowPos(hwnd(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd(), SW_SHOW);
  SetFocus(hwnd());
  return true;
}

void CEffectWnd::InitWindow() {
  // The levels of the enhancement (1 brighter, 2 more colourful, 3 sharper).
  const struct {
    const wchar_t* name;
    int level;
  } buttons[] = {{L"brighter", 1}, {L"colorful", 2}, {L"hd", 3}};
  for (const auto& b : buttons)
    if (ui_toolkit::CControlUI* c = FindControl(b.name)) c->tag = b.level;
  initialised_ = true;
}

void CEffectWnd::Notify(ui_toolkit::TNotifyUI& msg) {
  if (msg.type != L"click" || !msg.sender) return;
  PostMessageW(owner_, WM_ENHANCE_PANEL_RESULT, static_cast<WPARAM>(msg.sender->tag), 0);
}

LRESULT CEffectWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ACTIVATE && LOWORD(wp) == WA_INACTIVE && initialised_)
    PostMessageW(owner_, WM_ENHANCE_PANEL_RESULT, 0, 0);
  return CWindowUI::WindowProc(msg, wp, lp);
}

}  // namespace popup_dialog
