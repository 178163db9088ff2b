/*
 * Runs a test's script from a thread timer set with no window, every 40 ms, so Tick fires from
 * whichever message loop is pumping, a modal dialog's included. Each tick looks only at the next
 * step: if it is not ready the tick returns, otherwise the index advances and the step acts. A
 * tick past the end stops the timer.
 */
#include "tests/popup_dialog/dialog_driver.h"

namespace popup_dialog_test {
namespace {

std::vector<Step> g_steps;
size_t g_next = 0;
UINT_PTR g_timer = 0;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_next >= g_steps.size()) {
    StopScript();
    return;
  }
  Step& step = g_steps[g_next];
  if (!step.ready()) return;
  ++g_next;  // before acting: the action may run a nested loop that ticks again
  step.act();
}

}  // namespace

void StartScript(std::vector<Step> steps) {
  // Stops an earlier script's timer so two never tick at once.
  StopScript();
  g_steps = std::move(steps);
  g_next = 0;
  g_timer = SetTimer(nullptr, 0, 40, Tick);
}

void StopScript() {
  if (g_timer) KillTimer(nullptr, g_timer);
  g_timer = 0;
}

size_t StepsLeft() { return g_steps.size() - g_next; }

void ClickAt(HWND window, POINT client) {
  const LPARAM at = MAKELPARAM(client.x, client.y);
  PostMessageW(window, WM_MOUSEMOVE, 0, at);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

void ClickControl(HWND window, const ui_toolkit::CControlUI* control) {
  if (!control) return;
  // The centre of the control's rect, e.g. 400..430 gives 415.
  ClickAt(window, {(control->rect.left + control->rect.right) / 2, (control->rect.top + control->rect.bottom) / 2});
}

}  // namespace popup_dialog_test
