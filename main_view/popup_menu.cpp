/*
 * Implements the shared pop-up: Open creates and shows the window, and initialised_ enforces a
 * single result. A subclass sets the flag at the end of its InitWindow. Whichever comes first,
 * Choose, deactivation or WM_CLOSE, clears the flag and posts one WM_MENU_RESULT to the owner, so
 * later events report nothing.
 */
#include "main_view/popup_menu.h"

#include "main_view/main_messages.h"

namespace main_view {
namespace {

// A pop-up without a caption or frame: the layout draws its own edge.
constexpr DWORD kMenuStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

}  // namespace

RECT WorkAreaOf(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  RECT work{};
  // With no monitor, or when its info cannot be read, the primary work area is used.
  if (monitor && GetMonitorInfoW(monitor, &info)) work = info.rcWork;
  else SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

CPopupMenu::CPopupMenu(HWND owner, std::wstring layout_file, std::wstring window_class)
    : CWindowUI(std::move(layout_file), std::move(window_class)), owner_(owner) {}

CPopupMenu::~CPopupMenu() {
  // Destroyed by its owner: losing the focus on the way out is no choice to report.
  initialised_ = false;
}

bool CPopupMenu::Open(HWND parent, POINT top_left) {
  if (!Create(parent, kMenuStyle, 0)) return false;
  // SWP_NOSIZE keeps the size from the layout; only the top-left corner moves.
  SetWindowPos(hwnd(), HWND_TOP, top_left.x, top_left.y, 0, 0, SWP_NOSIZE);
  ShowWindow(hwnd(), SW_SHOW);
  // With the foreground and the focus, a click elsewhere brings WA_INACTIVE, which reports -1.
  SetForegroundWindow(hwnd());
  SetFocus(hwnd());
  return true;
}

void CPopupMenu::Report(int command) {
  // Posted, so the owner destroys the menu after this window procedure returns; an owner that is
  // gone gets nothing.
  if (owner_ && IsWindow(owner_)) PostMessageW(owner_, WM_MENU_RESULT, static_cast<WPARAM>(command), 0);
}

void CPopupMenu::Choose(const ui_toolkit::CControlUI* element) {
  if (!element || !initialised_) return;
  initialised_ = false;
  Report(static_cast<int>(element->tag));
}

void CPopupMenu::TagElements(ui_toolkit::CControlUI* list, std::initializer_list<int> commands) {
  int index = 0;
  for (int command : commands)
    if (auto* element = Element(list, index++)) element->tag = command;
}

ui_toolkit::CControlUI* CPopupMenu::Element(ui_toolkit::CControlUI* list, int index) {
  // A null list or an out-of-range index gives null, which SetCheck and Choose ignore.
  if (!list || index < 0 || index >= static_cast<int>(list->children().size())) return nullptr;
  return list->children()[static_cast<size_t>(index)].get();
}

LRESULT CPopupMenu::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE && initialised_) {
        initialised_ = false;  // one result per menu
        Report(-1);
      }
      break;
    case WM_CLOSE:  // Esc
      if (initialised_) {
        initialised_ = false;
        Report(-1);
      }
      // WM_CLOSE does not reach CWindowUI; the owner destroys the window when the result arrives.
      return 0;
  }
  return CWindowUI::WindowProc(msg, wp, lp);
}

}  // namespace main_view
