#include "main_view/menu_placement.h"

#include <algorithm>

namespace main_view {

RECT PlaceMainMenu(const RECT& b, const RECT& w) {
  RECT r{b.left, b.top, b.left + kMainMenuWidth, b.top + kMainMenuHeight};
  const int bar_height = b.bottom - b.top;
  bool pushed_up = false;
  if (w.right < b.left + kMainMenuWidth) {
    r.right = w.right;
    r.left = w.right - kMainMenuWidth;
  }
  if (w.bottom < b.top + kMainMenuHeight) {
    r.bottom = w.bottom - bar_height;
    r.top = r.bottom - kMainMenuHeight;
    pushed_up = true;
  }
  if (r.left < w.left) {
    r.left = w.left;
    r.right = b.left + kMainMenuWidth;
  }
  if (r.top < w.top) {
    r.top = w.top;
    r.bottom = b.top + kMainMenuHeight;
  }
  if (!pushed_up) OffsetRect(&r, 0, bar_height);  // under the menu bar
  OffsetRect(&r, -kSubmenuWidth, 0);
  return r;
}

RECT PlaceContextMenu(POINT p, const RECT& view, const RECT& w) {
  RECT r{p.x, p.y, p.x + kContextMenuWidth, p.y + kContextMenuHeight};
  // A view that reaches below the work area (behind the taskbar) must not take the menu with it.
  const int floor = std::min(view.bottom, w.bottom);
  if (floor < r.bottom) {
    r.bottom = floor;
    r.top = floor - kContextMenuHeight;
  }
  if (w.right < r.right) {
    r.right = w.right;
    r.left = w.right - kContextMenuWidth;
  }
  // A short view near the top of the screen, or a narrow screen: the menu's top left stays reachable.
  if (r.top < w.top) OffsetRect(&r, 0, w.top - r.top);
  if (r.left < w.left) OffsetRect(&r, w.left - r.left, 0);
  return r;
}

RECT PlaceWheelSubmenu(const RECT& list, int list_screen_left, int work_left) {
  if (list_screen_left - kSubmenuWidth < work_left)
    return {list.right, kSubmenuTop, list.right + kSubmenuWidth, kSubmenuBottom};
  return {list.left - kSubmenuWidth, kSubmenuTop, list.left, kSubmenuBottom};
}

}  // namespace main_view
