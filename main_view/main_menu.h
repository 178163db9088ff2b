#pragma once
// CMainMenu: the menu of the caption's menu button ("menu.xml"): open, default viewer, always on top,
// the mouse wheel's submenu, settings, feedback, about. Its window keeps room left and right of the list
// for the wheel submenu ("list_menu2"), which opens on the side that stays on the screen; a window
// region shows only the lists. UI thread only.
#include <windows.h>

#include "app/app_config.h"
#include "main_view/popup_menu.h"

namespace main_view {

// What the menu's check marks show, read when it opens.
struct MainMenuState {
  bool default_viewer = false;
  bool topmost = false;
  app::WheelAction wheel = app::WheelAction::kAsk;
};

inline constexpr UINT_PTR kWheelSubmenuTimer = 2021;
// The check mark: a cell of the package's picture, drawn at the item's left.
inline constexpr wchar_t kMenuCheckMark[] = L"file='images/icon1.png' source='20,0,40,20' dest='12,8,32,28'";

class CMainMenu : public CPopupMenu {
 public:
  CMainMenu(HWND owner, const MainMenuState& state);
  // At the placement's rectangle (its top-left corner).
  bool Open(HWND parent, const RECT& at) { return CPopupMenu::Open(parent, {at.left, at.top}); }

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void ShowSubmenu();
  void HideSubmenuIfLeft();
  void UpdateRegion();

  MainMenuState state_;
};

}  // namespace main_view
