/*
 * Turns the header's 96-dpi constants into the main window's rectangles at a given dpi.
 * ComputeMainLayout scales the caption, gap and toolbar heights, splits the client height between
 * toolbar and view by the docking flag, and gets the four caption slots from CaptionButtonRect.
 */
#include "main_view/main_layout.h"

namespace main_view {

RECT CaptionButtonRect(int w, CaptionSlot slot, int dpi) {
  // Slots are counted from the right edge at 100 % and then scaled, so neighbours share their edges.
  const int n = static_cast<int>(slot);
  const int size = kCaptionButtonSize;
  // At 96 dpi with w = 800, kMaximise (n = 1) gives -60,1,-30,31 here and 740,1,770,31 after the
  // shift.
  const RECT from_right =
      basic_lib::ScaleForDpi(RECT{-(n + 1) * size, kCaptionButtonTop, -n * size, kCaptionHeight}, dpi);
  return {w + from_right.left, from_right.top, w + from_right.right, from_right.bottom};
}

RECT WindowRegionRect(int client_left, int client_top, int client_width, int client_height) {
  return {client_left - kRegionFrameLeft, client_top, client_left + client_width + kRegionFrameRight,
          client_top + client_height + kRegionFrameBottom};
}

MainLayout ComputeMainLayout(int w, int h, bool docked, int dpi) {
  const auto px = [dpi](int v) { return basic_lib::ScaleForDpi(v, dpi); };
  const int caption = px(kCaptionHeight), gap = px(kToolbarGap), toolbar = px(kToolbarHeight);
  MainLayout l;
  if (docked) {
    // Docked at 96 dpi with h = 600: the toolbar spans 538 to 598, and the view spans 31 to 538.
    const int toolbar_top = h - gap - toolbar;
    l.toolbar = {0, toolbar_top, w, h - gap};
    l.view = {0, caption, w, toolbar_top};
  } else {
    // Not docked at 96 dpi: the toolbar spans 33 to 93, and the view runs from 93 to h.
    const int toolbar_bottom = caption + gap + toolbar;
    l.toolbar = {0, caption + gap, w, toolbar_bottom};
    l.view = {0, toolbar_bottom, w, h};
  }
  l.close = CaptionButtonRect(w, CaptionSlot::kClose, dpi);
  l.maximise = CaptionButtonRect(w, CaptionSlot::kMaximise, dpi);
  l.minimise = CaptionButtonRect(w, CaptionSlot::kMinimise, dpi);
  l.menubar = CaptionButtonRect(w, CaptionSlot::kMenuBar, dpi);
  return l;
}

RECT ViewAreaIn(const RECT& client, bool docked, int margin) {
  RECT area = client;
  // The top never shrinks; docked keeps the whole client rectangle.
  if (!docked) {
    area.left += margin;
    area.right -= margin;
    area.bottom -= margin;
  }
  return area;
}

}  // namespace main_view
