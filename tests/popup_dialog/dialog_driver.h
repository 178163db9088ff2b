#pragma once
// Drives a modal dialog from inside its own message loop: a thread timer runs a script of steps, each
// waiting for its condition (a window shown, a list open) before it acts, so nothing depends on timing.
#include <windows.h>

#include <functional>
#include <vector>

#include "ui_toolkit/control.h"

namespace popup_dialog_test {

struct Step {
  std::function<bool()> ready;  // the step waits until this holds
  std::function<void()> act;
};

// Starts the script; it ends (and the timer stops) after the last step or when Stop is called.
void StartScript(std::vector<Step> steps);
void StopScript();
// Steps not yet run, for a test to check that its script went through.
[[nodiscard]] size_t StepsLeft();

// A click in the middle of a control of a toolkit window, as posted mouse messages.
void ClickControl(HWND window, const ui_toolkit::CControlUI* control);
void ClickAt(HWND window, POINT client);

}  // namespace popup_dialog_test
