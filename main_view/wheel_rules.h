#pragma once
// What one turn of the mouse wheel does in the image view, from the chosen wheel action, the key flags
// of the message, whether Alt is down and the signed delta.
#include <windows.h>

#include "app/config_rules.h"

namespace main_view {

enum class WheelOutcome { kScrollUp, kScrollDown, kZoom, kPrevious, kNext };

struct WheelDecision {
  WheelOutcome outcome;
  int zoom_steps = 0;  // for kZoom: delta / 120, truncated
};

// Ctrl swaps the action (an action not chosen yet counts as turning pages); Alt scrolls whatever the action.
[[nodiscard]] WheelDecision DecideWheel(app::WheelAction action, WORD keys, bool alt_down, int delta);

}  // namespace main_view
