/*
 * Runs a nested message loop whose checks come in a fixed order: the end of the queue or a
 * failure, then a lost capture, then the handler, then the release message, then dispatch.
 */
#include "basic_lib/mouse_capture.h"

namespace basic_lib {

CaptureEnd RunMouseCapture(HWND window, const std::function<CaptureStep(const MSG&)>& handler, UINT release_message) {
  SetCapture(window);
  CaptureEnd end = CaptureEnd::kError;
  MSG msg{};
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside this one
      end = CaptureEnd::kQuit;
      break;
    }
    if (got < 0) {
      end = CaptureEnd::kError;
      break;
    }
    // Checked before the handler, so a message taken once another window holds the capture is
    // neither handled nor dispatched.
    if (GetCapture() != window) {
      end = CaptureEnd::kCaptureLost;
      break;
    }
    const CaptureStep step = handler ? handler(msg) : CaptureStep::kDispatch;
    if (msg.message == release_message) {
      end = step == CaptureStep::kEnd ? CaptureEnd::kStopped : CaptureEnd::kButtonUp;
      break;
    }
    if (step == CaptureStep::kEnd) {
      end = CaptureEnd::kStopped;
      break;
    }
    if (step == CaptureStep::kDispatch) DispatchMessageW(&msg);
  }
  if (GetCapture() == window) ReleaseCapture();
  return end;
}

}  // namespace basic_lib
