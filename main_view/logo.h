#pragma once
// WndMainLogo: the product mark at the top-left of the caption strip, large (mark and name) while no
// picture is shown and small (the mark alone) otherwise. UI thread only.
#include "widget_window/widget_window.h"

namespace main_view {

// Gives every visible item the whole client rectangle: one form shows at a time.
class CSwitchLayout : public widget_window::CWidgetLayout {
 public:
  void Layout(HWND window, int dpi, std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items) override;
};

class WndMainLogo : public widget_window::CWidgetWindow {
 public:
  HWND Create(HWND parent, UINT id);
  // Shows one form and moves the window to its place in the parent's client area, both at the window's
  // dpi (so also after SetDpi).
  void Switch(bool large);
  [[nodiscard]] bool large() const { return large_; }

 protected:
  void DrawBackground(HDC dc, const RECT& area) override;

 private:
  bool large_ = true;
  int pictures_dpi_ = 0;  // of the pictures loaded; none yet
};

}  // namespace main_view
