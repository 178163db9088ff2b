/*
 * Maps one wheel message to an outcome: Ctrl first swaps zooming and page-turning, then Alt
 * overrides either with scrolling.
 */
#include "main_view/wheel_rules.h"

namespace main_view {

WheelDecision DecideWheel(app::WheelAction action, WORD keys, bool alt_down, int delta) {
  using app::WheelAction;
  if (keys & MK_CONTROL) action = action != WheelAction::kZoom ? WheelAction::kZoom : WheelAction::kTurnPages;
  if (alt_down) return {delta > 0 ? WheelOutcome::kScrollUp : WheelOutcome::kScrollDown};
  // One notch is 120: 240 gives 2 steps, -120 gives -1 and 60 gives 0.
  if (action == WheelAction::kZoom) return {WheelOutcome::kZoom, delta / 120};
  return {delta > 0 ? WheelOutcome::kPrevious : WheelOutcome::kNext};
}

}  // namespace main_view
