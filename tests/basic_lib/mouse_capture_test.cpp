// The capture loop of a press with real window messages: what the handler sees, how the loop ends, and
// WM_QUIT handed on to the loop outside it.
#include "basic_lib/mouse_capture.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <vector>

using namespace basic_lib;

namespace {

// A window procedure has no captures, so it records through this pointer, set only between SetUp
// and TearDown.
std::vector<UINT>* g_dispatched = nullptr;
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Only WM_APP and above are recorded, so system messages to the window never change
  // expectations.
  if (g_dispatched && msg >= WM_APP) g_dispatched->push_back(msg);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class MouseCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VistromaMouseCaptureTest";
    // In later tests the class already exists and RegisterClassW fails, but the existing class
    // with the same procedure serves.
    RegisterClassW(&wc);
    window_ =
        CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    g_dispatched = &dispatched_;
  }
  void TearDown() override {
    g_dispatched = nullptr;
    DestroyWindow(window_);
    // Drains whatever a test left queued, such as messages after the release, so the next test
    // starts empty.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  // x and y are packed into lParam as a mouse position; the handler reads x back.
  void Post(UINT msg, int x = 0, int y = 0) { PostMessageW(window_, msg, 0, MAKELPARAM(x, y)); }
  // Runs the loop with a handler that takes the mouse messages and records them.
  CaptureEnd Run() {
    // The handler keeps moves and releases with their x and lets every other message be
    // dispatched.
    return RunMouseCapture(window_, [this](const MSG& msg) {
      if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) return CaptureStep::kDispatch;
      seen_.push_back({msg.message, GET_X_LPARAM(msg.lParam)});
      return CaptureStep::kHandled;
    });
  }

  HWND window_ = nullptr;
  std::vector<UINT> dispatched_;
  std::vector<std::pair<UINT, int>> seen_;
};

}  // namespace

TEST_F(MouseCaptureTest, TheReleaseEndsTheLoopAndOtherMessagesAreDispatched) {
  Post(WM_MOUSEMOVE, 5);
  Post(WM_APP + 1);
  Post(WM_MOUSEMOVE, 9);
  Post(WM_LBUTTONUP, 12);
  Post(WM_APP + 2);  // after the release: left for the loop outside
  // The release ends the loop: WM_APP + 1 before it was dispatched, WM_APP + 2 after it stays
  // queued.
  EXPECT_EQ(Run(), CaptureEnd::kButtonUp);
  EXPECT_EQ(seen_, (std::vector<std::pair<UINT, int>>{{WM_MOUSEMOVE, 5}, {WM_MOUSEMOVE, 9}, {WM_LBUTTONUP, 12}}));
  EXPECT_EQ(dispatched_, std::vector<UINT>{WM_APP + 1});
  EXPECT_EQ(GetCapture(), nullptr) << "the capture is let go";
  MSG msg;
  // The message after the release is left for the loop outside.
  ASSERT_TRUE(PeekMessageW(&msg, window_, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 2));
}

TEST_F(MouseCaptureTest, TheHandlerCanEndTheLoop) {
  Post(WM_MOUSEMOVE, 1);
  Post(WM_APP + 3);
  Post(WM_LBUTTONUP, 2);
  const CaptureEnd end = RunMouseCapture(
      window_, [](const MSG& msg) { return msg.message == WM_APP + 3 ? CaptureStep::kEnd : CaptureStep::kHandled; });
  EXPECT_EQ(end, CaptureEnd::kStopped);
  EXPECT_TRUE(dispatched_.empty()) << "the message that ended it is not dispatched";
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MouseCaptureTest, ALostCaptureEndsTheLoop) {
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  Post(WM_MOUSEMOVE, 1);
  Post(WM_APP + 4);
  Post(WM_LBUTTONUP, 2);
  const CaptureEnd end = RunMouseCapture(window_, [other](const MSG& msg) {
    // Another window taking the capture in the middle of the loop.
    if (msg.message == WM_MOUSEMOVE) SetCapture(other);  // another window takes the mouse
    return CaptureStep::kHandled;
  });
  // The loop notices the capture moved, ends with kCaptureLost and does not release the other
  // window's capture.
  EXPECT_EQ(end, CaptureEnd::kCaptureLost);
  EXPECT_EQ(GetCapture(), other) << "the other window's capture is left alone";
  ReleaseCapture();
  DestroyWindow(other);
}

TEST_F(MouseCaptureTest, WmQuitEndsTheLoopAndStaysInTheQueueWithItsCode) {
  Post(WM_MOUSEMOVE, 7);
  // WM_QUIT is retrieved only once no posted messages remain, so the release still reaches the
  // loop first.
  PostQuitMessage(42);
  Post(WM_LBUTTONUP, 8);  // posted messages come before WM_QUIT: the release ends the loop first
  EXPECT_EQ(Run(), CaptureEnd::kButtonUp);
  EXPECT_EQ(seen_.size(), 2u);

  seen_.clear();
  Post(WM_MOUSEMOVE, 3);
  // The second run finds only the quit after the move, ends with kQuit and leaves WM_QUIT in the
  // queue.
  EXPECT_EQ(Run(), CaptureEnd::kQuit) << "nothing but WM_QUIT is left after the move";
  EXPECT_EQ(seen_, (std::vector<std::pair<UINT, int>>{{WM_MOUSEMOVE, 3}}));
  EXPECT_EQ(GetCapture(), nullptr);
  MSG msg{};
  // Exactly one WM_QUIT is left, carrying exit code 42.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is handed on";
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 42u) << "with its exit code";
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "once";
}
