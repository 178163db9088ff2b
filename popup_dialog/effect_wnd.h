#pragma once
// CEffectWnd: the enhancement panel ("effect.xml") the toolbar opens over its enhancement button. Its
// three buttons "brighter", "colorful" and "hd" choose enhancement 1, 2 or 3; the choice goes to the
// owner as WM_ENHANCE_PANEL_RESULT (wParam = the level), and losing the focus sends level 0. The panel
// never closes itself: the owner destroys it on the first result.
// UI thread only.
#include <windows.h>

#include "ui_toolkit/window.h"

namespace popup_dialog {

inline constexpr UINT WM_ENHANCE_PANEL_RESULT = 0x81FD;

// Where the panel goes for a button at `button` (screen): its top-left corner 100 left of the button and
// 126 above it; below the button instead when that would leave the top of the work area.
[[nodiscard]] POINT EffectPanelOrigin(const RECT& button, const RECT& work_area);

class CEffectWnd : public ui_toolkit::CWindowUI {
 public:
  CEffectWnd();
  // Opens the panel for the button's rectangle (screen coordinates), owned by the toolbar window.
  bool Create(HWND owner, const RECT& button);

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND owner_ = nullptr;
  bool initialised_ = false;
};

}  // namespace popup_dialog
