#pragma once
// Waiting in a test while this thread's messages keep flowing (completions, hand-overs, timers).
#include <windows.h>

#include <chrono>

namespace test_support {

// True once done() holds; false when the limit passed first. With translate, key presses become WM_CHAR on
// the way, as in a program's own message loop.
template <typename F>
bool PumpUntil(F done, std::chrono::milliseconds limit = std::chrono::seconds(20), bool translate = false) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (translate) TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(2);
  }
  return true;
}

// Dispatches everything posted to this thread before the call: a marker posted now comes after it in the
// queue, so its arrival shows the rest was handled. For checking that something did not arrive.
inline bool PumpPosted() {
  const UINT marker = RegisterWindowMessageW(L"VistromaTestPumpMarker");
  if (!PostThreadMessageW(GetCurrentThreadId(), marker, 0, 0)) return false;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.hwnd == nullptr && msg.message == marker) return true;
    DispatchMessageW(&msg);
  }
  return false;  // a handler's own message loop took the marker
}

}  // namespace test_support
