#pragma once
// Where the two pop-up menus appear, in screen coordinates: the main menu from the menu bar's rectangle,
// the context menu from the cursor and the image view's rectangle, both kept to the work area (the
// desktop less the taskbar). Only the top-left corner of the result places the window; the menu's
// layout gives its size. Plain arithmetic.
#include <windows.h>

namespace main_view {

// The extent the placement reserves for the main menu's list, and the room its window keeps left of the
// list for the wheel submenu.
inline constexpr int kMainMenuWidth = 238, kMainMenuHeight = 260;
inline constexpr int kSubmenuWidth = 144;
inline constexpr int kSubmenuTop = 113, kSubmenuBottom = 193;
inline constexpr int kContextMenuWidth = 260, kContextMenuHeight = 366;

// Opens under the menu bar, or above its bottom when the work area ends first; clamped to the work area,
// then moved kSubmenuWidth to the left (the window's room for the submenu).
[[nodiscard]] RECT PlaceMainMenu(const RECT& bar, const RECT& work);

// At the cursor; moved up so its bottom lands on the view's bottom (or the work area's, when the view
// reaches beyond it) and left so its right edge stays on the work area, but never above or left of it.
[[nodiscard]] RECT PlaceContextMenu(POINT cursor, const RECT& view, const RECT& work);

// The wheel submenu's rectangle in the menu window's client coordinates: left of the list, or right of
// it when the list's screen left edge less the submenu's width would leave the work area.
[[nodiscard]] RECT PlaceWheelSubmenu(const RECT& list_client, int list_screen_left, int work_left);

}  // namespace main_view
