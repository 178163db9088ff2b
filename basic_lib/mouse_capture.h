#pragma once
// The loop of a press that holds the mouse: the window captures it and a message loop of its own runs
// until the button goes up, the capture is lost, the handler ends it, or WM_QUIT comes. WM_QUIT is posted
// again with its exit code, so the program's main loop still sees it and ends. UI thread only.
#include <windows.h>

#include <functional>

namespace basic_lib {

enum class CaptureStep {
  kDispatch,  // not the handler's: dispatched as usual
  kHandled,   // taken by the handler, not dispatched
  kEnd,       // ends the loop, not dispatched
};

enum class CaptureEnd {
  kButtonUp,     // the release message came (after the handler saw it)
  kStopped,      // the handler ended the loop
  kCaptureLost,  // another window took the capture (the message that showed it is not dispatched)
  kQuit,         // WM_QUIT came; it is in the queue again
  kError,        // GetMessage failed
};

// Captures the mouse for the window and runs the loop. The handler sees every message taken (the
// release message too, last) and says what becomes of it; the release message ends the loop and is never
// dispatched, nor are the mouse messages the handler takes. The capture is released at the end when the
// window still has it. A null handler dispatches everything but the release.
CaptureEnd RunMouseCapture(HWND window, const std::function<CaptureStep(const MSG&)>& handler,
                           UINT release_message = WM_LBUTTONUP);

}  // namespace basic_lib
