#pragma once
// CPopupMenu: what the main menu and the context menu share. A borderless toolkit pop-up that lives
// while it is open: it reports the chosen item's command (its tag) to its owner with a posted
// WM_MENU_RESULT, or -1 when it closes without a choice (Esc, or the focus went elsewhere), once it has
// finished its initialisation. The owner destroys it when the result arrives. UI thread only.
#include <windows.h>

#include <string>

#include "ui_toolkit/window.h"

namespace main_view {

// The work area (the desktop less the taskbar) of a monitor, where the menus stay.
[[nodiscard]] RECT WorkAreaOf(HMONITOR monitor);

class CPopupMenu : public ui_toolkit::CWindowUI {
 public:
  CPopupMenu(HWND owner, std::wstring layout_file, std::wstring window_class);
  ~CPopupMenu() override;

  // Creates the window with parent as its parent window, puts its top-left corner there (the layout
  // gives its size), shows it with the focus. False when the layout cannot be read.
  bool Open(HWND parent, POINT top_left);
  [[nodiscard]] HWND owner() const { return owner_; }
  [[nodiscard]] bool initialised() const { return initialised_; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
  void Report(int command);
  // An item chosen: its tag goes to the owner, and nothing more comes from this menu.
  void Choose(const ui_toolkit::CControlUI* element);
  // Tags the elements of a list with their commands, in order; extra elements keep tag 0.
  static void TagElements(ui_toolkit::CControlUI* list, std::initializer_list<int> commands);
  [[nodiscard]] static ui_toolkit::CControlUI* Element(ui_toolkit::CControlUI* list, int index);

  bool initialised_ = false;

 private:
  HWND owner_;
};

}  // namespace main_view
