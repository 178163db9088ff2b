#pragma once
// The picture buttons of the toolbar and of the menu bar, and the layouts that place them. A button's
// face is a cell of a sprite sheet shared by all buttons of its window: the column is the face, the row
// (toolbar) or the column (menu bar) the state; cells are the button's own size, and the sheet is taken
// at the button's dpi. A button's tooltip is a numbered text of the language file's "TOOLBAR" section.
// UI thread only.
#include <string>

#include "widget_window/widget_window.h"

namespace wnd_main_toolbar {

class CToolbarButton : public widget_window::CWidgetItem {
 public:
  // sheet: the sprite sheet's file among the skin pictures.
  CToolbarButton(int command, std::wstring sheet, int column, int tooltip_key, int group);
  // Rows: 0 normal, 1 highlighted (hover, pressed or checked), 2 disabled.
  void Paint(HDC dc) override;
  void SetTooltipKey(int key);

  std::wstring sheet;
  int column = 0;
};

// The menu bar's button: one row of cells; its own column when normal, then 1 hover, 2 pressed or
// checked, 3 disabled.
class CToolbarButton2 : public CToolbarButton {
 public:
  using CToolbarButton::CToolbarButton;
  void Paint(HDC dc) override;
};

class CToolbarButtonLayout : public widget_window::CWidgetLayout {
 public:
  void Layout(HWND window, int dpi, std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items) override;
};

class CToolbarButtonLayout2 : public widget_window::CWidgetLayout {
 public:
  void Layout(HWND window, int dpi, std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items) override;
};

}  // namespace wnd_main_toolbar
