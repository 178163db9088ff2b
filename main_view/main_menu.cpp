/*
 * Fills in and drives the main menu's layout. InitWindow tags each list's elements with command
 * ids, sets check marks from the state copied at construction, and cuts the window region. Notify
 * turns an item selection into the menu's single result through Choose; entering the wheel item
 * shows the submenu, and leaving it starts a 100 ms timer. WindowProc routes that timer to
 * HideSubmenuIfLeft, which hides the submenu once the cursor is outside it. Each show or hide
 * rebuilds the region so that only visible lists appear.
 */
#include "main_view/main_menu.h"

#include "basic_lib/scoped_handle.h"
#include "main_view/main_messages.h"
#include "main_view/menu_placement.h"

namespace main_view {
namespace {

// The wheel item's position in list_menu, matching the 0 in InitWindow's tag list.
constexpr int kWheelMenuIndex = 3;

void SetCheck(ui_toolkit::CControlUI* element, bool checked) {
  if (!element) return;
  // A check mark that fails to parse leaves an empty image, the same as unchecked.
  element->back_image = checked ? ui_toolkit::ParseImageSpec(kMenuCheckMark).value_or(ui_toolkit::ImageSpec{})
                                : ui_toolkit::ImageSpec{};
}

RECT ToRect(const ui_toolkit::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

CMainMenu::CMainMenu(HWND owner, const MainMenuState& state)
    : CPopupMenu(owner, L"menu.xml", L"VistromaMainMenu"), state_(state) {}

void CMainMenu::InitWindow() {
  ui_toolkit::CControlUI* list = FindControl(L"list_menu");
  // The order must follow the layout's items; the wheel entry at index 3 carries tag 0.
  TagElements(list, {ID_OPEN, ID_DEFAULT_VIEWER, ID_TOPMOST, 0, ID_SETTINGS, ID_FEEDBACK, ID_ABOUT});
  SetCheck(Element(list, 1), state_.default_viewer);
  SetCheck(Element(list, 2), state_.topmost);
  ui_toolkit::CControlUI* wheel = FindControl(L"list_menu2");
  TagElements(wheel, {ID_WHEEL_PAGES, ID_WHEEL_ZOOM});
  // Neither is checked while the wheel's use has not been chosen.
  SetCheck(Element(wheel, 0), state_.wheel == app::WheelAction::kTurnPages);
  SetCheck(Element(wheel, 1), state_.wheel == app::WheelAction::kZoom);
  UpdateRegion();
  // Set last, because CPopupMenu reports a result or a -1 only while this flag is set.
  initialised_ = true;
}

void CMainMenu::Notify(ui_toolkit::TNotifyUI& msg) {
  if (msg.type == L"itemselect" && msg.sender) {
    const bool main_list = msg.sender->name == L"list_menu";
    // Without this, Choose would report the tag 0 and use up the menu's one result.
    if (main_list && static_cast<int>(msg.wparam) == kWheelMenuIndex) return;  // it opens the submenu only
    Choose(Element(msg.sender, static_cast<int>(msg.wparam)));
  } else if (msg.sender && msg.sender->name == L"wheel_menu") {
    if (msg.type == L"mouseenter") ShowSubmenu();
    else if (msg.type == L"mouseleave") SetTimer(hwnd(), kWheelSubmenuTimer, 100, nullptr);
  }
}

void CMainMenu::ShowSubmenu() {
  // Cancels a pending hide from an earlier mouseleave, so re-entering the item keeps the submenu
  // open.
  KillTimer(hwnd(), kWheelSubmenuTimer);
  ui_toolkit::CControlUI* list = FindControl(L"list_menu");
  ui_toolkit::CControlUI* wheel = FindControl(L"list_menu2");
  if (!list || !wheel) return;
  POINT corner{list->rect.left, list->rect.top};
  ClientToScreen(hwnd(), &corner);
  const RECT work = WorkAreaOf(MonitorFromWindow(hwnd(), MONITOR_DEFAULTTONEAREST));
  const RECT place = PlaceWheelSubmenu(ToRect(list->rect), corner.x, work.left);
  // The place is in window pixels; a control's "pos" is in the layout's 96-dpi ones.
  const auto layout_px = [this](LONG v) { return MulDiv(v, basic_lib::kBaseDpi, dpi()); };
  SetPos(wheel, {layout_px(place.left), layout_px(place.top), layout_px(place.right), layout_px(place.bottom)});
  SetVisible(wheel, true);
  UpdateRegion();
}

void CMainMenu::HideSubmenuIfLeft() {
  ui_toolkit::CControlUI* wheel = FindControl(L"list_menu2");
  if (!wheel || !wheel->visible) return;
  RECT r = ToRect(wheel->rect);
  // Both corners go to screen coordinates so they can be compared with the cursor.
  MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&r), 2);
  POINT cursor{};
  GetCursorPos(&cursor);
  // The timer repeats every 100 ms, so this test runs again until the cursor leaves.
  if (PtInRect(&r, cursor)) return;  // still over it: keep watching
  SetVisible(wheel, false);
  KillTimer(hwnd(), kWheelSubmenuTimer);
  UpdateRegion();
}

void CMainMenu::UpdateRegion() {
  // Only the lists are the menu; the room kept for the submenu shows what lies behind it.
  basic_lib::ScopedRegion region(CreateRectRgn(0, 0, 0, 0));
  for (const wchar_t* name : {L"list_menu", L"list_menu2"}) {
    const ui_toolkit::CControlUI* c = FindControl(name);
    if (!c || !c->visible || c->rect.empty()) continue;
    basic_lib::ScopedRegion part(CreateRectRgn(c->rect.left, c->rect.top, c->rect.right, c->rect.bottom));
    CombineRgn(region.get(), region.get(), part.get(), RGN_OR);
  }
  // Until SetWindowRgn succeeds, the ScopedRegion still owns the region and deletes it.
  if (region && SetWindowRgn(hwnd(), region.get(), TRUE)) (void)region.release();  // the system's now
}

LRESULT CMainMenu::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Only the submenu timer is handled here; activation and closing go on to CPopupMenu.
  if (msg == WM_TIMER && wp == kWheelSubmenuTimer) {
    HideSubmenuIfLeft();
    return 0;
  }
  return CPopupMenu::WindowProc(msg, wp, lp);
}

}  // namespace main_view
