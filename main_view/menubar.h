#pragma once
// WndMainMenubar: the one button in the caption strip, left of the minimise button, that opens the main
// menu under it. The button shows checked while the menu is open; the menu's result comes back here as
// WM_MENU_RESULT and goes on to the main window as its command. UI thread only.
#include <windows.h>

#include <memory>

#include "main_view/main_menu.h"
#include "widget_window/ui_event.h"
#include "widget_window/widget_window.h"

namespace main_view {

inline constexpr UINT kMenubarId = 103;

class WndMainMenubar : public widget_window::CWidgetWindow, public widget_window::CUIEventObserver {
 public:
  HWND Create(HWND parent, const RECT& rect, UINT id = kMenubarId);
  // Opens the main menu under the button (replacing an open one) with the state its items show.
  void OpenMenu(const MainMenuState& state);
  [[nodiscard]] CMainMenu* menu() const { return menu_.get(); }
  void OnUIEvent(const widget_window::CUIEventParam&) override {}

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
  widget_window::CWidgetItem* OnItemClick(widget_window::CWidgetItem* item) override;
  void DrawBackground(HDC dc, const RECT& area) override;

 private:
  void OnMenuResult(int command);
  void SetChecked(bool checked);

  std::unique_ptr<CMainMenu> menu_;
};

}  // namespace main_view
