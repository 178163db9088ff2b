/*
 * Hosts the caption strip's single menu button in a widget window and owns the main menu while it
 * is open. A click posts the button's id to the parent as WM_COMMAND. OpenMenu checks the button
 * and places the menu under the bar's screen rectangle. The menu's WM_MENU_RESULT comes back to
 * WindowProc, which forwards any command, unchecks the button and destroys the menu.
 */
#include "main_view/menubar.h"

#include "basic_lib/scoped_handle.h"
#include "main_view/main_messages.h"
#include "main_view/menu_placement.h"
#include "main_view/toolbar_buttons.h"
#include "main_view/toolbar_layout.h"

namespace main_view {
namespace {

constexpr int kMenuTooltip = 17;

}  // namespace

HWND WndMainMenubar::Create(HWND parent, const RECT& rect, UINT id) {
  if (!CWidgetWindow::Create(parent, rect, id)) return nullptr;
  AddItem(std::make_unique<wnd_main_toolbar::CToolbarButton2>(ID_MAIN_MENU, L"wnd_menu.png", 0, kMenuTooltip,
                                                              kGroupCentre));
  SetLayout(std::make_unique<wnd_main_toolbar::CToolbarButtonLayout2>());
  RecalcLayout();
  return hwnd();
}

void WndMainMenubar::DrawBackground(HDC dc, const RECT& area) {
  basic_lib::ScopedBrush canvas(CreateSolidBrush(kCanvasColour));
  FillRect(dc, &area, canvas.get());
}

widget_window::CWidgetItem* WndMainMenubar::OnItemClick(widget_window::CWidgetItem* item) {
  if (item) PostMessageW(GetParent(hwnd()), WM_COMMAND, static_cast<WPARAM>(item->id), 0);
  return item;
}

void WndMainMenubar::SetChecked(bool checked) {
  if (auto* button = FindItem(ID_MAIN_MENU))
    button->state = checked ? (button->state | widget_window::kItemChecked) : (button->state & ~widget_window::kItemChecked);
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

void WndMainMenubar::OpenMenu(const MainMenuState& state) {
  if (!hwnd()) return;
  SetChecked(true);
  // A menu still open is destroyed first; its destructor clears initialised_, so it reports
  // nothing on the way out.
  menu_.reset();
  RECT bar{};
  GetWindowRect(hwnd(), &bar);
  menu_ = std::make_unique<CMainMenu>(hwnd(), state);
  // The top-level window is the menu's parent, while hwnd() is its owner and receives the result.
  if (!menu_->Open(GetAncestor(hwnd(), GA_ROOT), PlaceMainMenu(bar, WorkAreaOf(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST))))) {
    menu_.reset();  // no layout: nothing opens, and the button is not left checked
    SetChecked(false);
  }
}

void WndMainMenubar::OnMenuResult(int command) {
  if (!menu_) return;  // a result from a menu already gone
  // A -1 means no choice, so nothing is forwarded; a command is passed on as its low word.
  if (command != -1) PostMessageW(GetParent(hwnd()), WM_COMMAND, LOWORD(command), 0);
  SetChecked(false);
  // Repaints the unchecked button at once, before the menu window goes.
  UpdateWindow(hwnd());
  menu_.reset();
}

LRESULT WndMainMenubar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MENU_RESULT) {
    OnMenuResult(static_cast<int>(wp));
    return 0;
  }
  return CWidgetWindow::WindowProc(msg, wp, lp);
}

}  // namespace main_view
