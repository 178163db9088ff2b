#include "main_view/main_layout.h"

namespace main_view {

RECT CaptionButtonRect(int w, CaptionSlot slot) {
  const int n = static_cast<int>(slot);
  return {w - (n + 1) * kCaptionButtonSize, kCaptionButtonTop, w - n * kCaptionButtonSize, kCaptionHeight};
}

RECT WindowRegionRect(int client_left, int client_top, int client_width, int client_height) {
  return {client_left - kRegionFrameLeft, client_top, client_left + client_width + kRegionFrameRight,
          client_top + client_height + kRegionFrameBottom};
}

MainLayout ComputeMainLayout(int w, int h, bool docked) {
  MainLayout l;
  if (docked) {
    const int toolbar_top = h - kToolbarGap - kToolbarHeight;
    l.toolbar = {0, toolbar_top, w, h - kToolbarGap};
    l.view = {0, kCaptionHeight, w, toolbar_top};
  } else {
    const int toolbar_bottom = kCaptionHeight + kToolbarGap + kToolbarHeight;
    l.toolbar = {0, kCaptionHeight + kToolbarGap, w, toolbar_bottom};
    l.view = {0, toolbar_bottom, w, h};
  }
  l.close = CaptionButtonRect(w, CaptionSlot::kClose);
  l.maximise = CaptionButtonRect(w, CaptionSlot::kMaximise);
  l.minimise = CaptionButtonRect(w, CaptionSlot::kMinimise);
  l.menubar = CaptionButtonRect(w, CaptionSlot::kMenuBar);
  return l;
}

RECT ViewAreaIn(const RECT& client, bool docked, int margin) {
  RECT area = client;
  if (!docked) {
    area.left += margin;
    area.right -= margin;
    area.bottom -= margin;
  }
  return area;
}

}  // namespace main_view
