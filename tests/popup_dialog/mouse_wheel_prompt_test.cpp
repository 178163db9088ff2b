// The wheel prompt run modally and answered with the mouse, Esc or a close from outside: what Run returns.
// The prompt itself stores nothing; its caller does (tests/main_view/image_view_test.cpp).
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "popup_dialog/mouse_wheel_prompt.h"
#include "tests/popup_dialog/dialog_fixture.h"
#include "tests/support/test_paths.h"

using app::WheelAction;
using popup_dialog::DlgMouseWheelFavorite2;
using popup_dialog::WheelPromptAnswer;

namespace {

// What the timer does on the open prompt, one step per tick; null ends the list.
constexpr wchar_t kEsc[] = L"<esc>";
constexpr wchar_t kCloseFromOutside[] = L"<WM_CLOSE>";
const wchar_t* const* g_steps = nullptr;

void CALLBACK StepPrompt(HWND, UINT, UINT_PTR id, DWORD) {
  auto* prompt = DlgMouseWheelFavorite2::Current();
  if (!prompt || !prompt->hwnd() || !IsWindowVisible(prompt->hwnd())) return;
  const wchar_t* step = *g_steps;
  if (!step) {
    KillTimer(nullptr, id);
    return;
  }
  ++g_steps;
  if (step == kEsc) {
    PostMessageW(prompt->hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
  } else if (step == kCloseFromOutside) {
    SendMessageW(prompt->hwnd(), WM_CLOSE, 0, 0);  // as the main window closes it
  } else if (auto* c = prompt->FindControl(step)) {
    const LPARAM at = MAKELPARAM((c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2);
    PostMessageW(prompt->hwnd(), WM_MOUSEMOVE, 0, at);
    PostMessageW(prompt->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(prompt->hwnd(), WM_LBUTTONUP, 0, at);
  }
}

class MouseWheelPromptTest : public popup_dialog_test::DialogTest {
 protected:
  std::optional<WheelPromptAnswer> RunWith(const wchar_t* const* steps) {
    g_steps = steps;
    const UINT_PTR timer = SetTimer(nullptr, 0, 150, StepPrompt);
    const std::optional<WheelPromptAnswer> answer = DlgMouseWheelFavorite2::Run(owner_);
    KillTimer(nullptr, timer);
    return answer;
  }
};

}  // namespace

TEST_F(MouseWheelPromptTest, RunReturnsTheAnswerAndTheCloseButtonAnswersTurnPages) {
  struct Case {
    const wchar_t* steps[4];
    WheelAction action;
    bool stop_asking;
  };
  const Case cases[] = {
      {{L"ok", nullptr}, WheelAction::kTurnPages, true},  // as it opens: turn pages, do not ask again
      {{L"zoom", L"ok", nullptr}, WheelAction::kZoom, true},
      {{L"zoom", L"notip", L"ok", nullptr}, WheelAction::kZoom, false},
      {{L"zoom", L"turnpage", L"ok", nullptr}, WheelAction::kTurnPages, true},
      {{L"zoom", L"cls", nullptr}, WheelAction::kTurnPages, true},  // closing keeps the pages
      {{L"zoom", L"notip", L"cls", nullptr}, WheelAction::kTurnPages, false},
      {{L"zoom", kEsc, nullptr}, WheelAction::kTurnPages, true},  // Esc is the close button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    const std::optional<WheelPromptAnswer> answer = RunWith(c.steps);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->action, c.action);
    EXPECT_EQ(answer->stop_asking, c.stop_asking);
    EXPECT_EQ(DlgMouseWheelFavorite2::Current(), nullptr) << "gone after its run";
  }
}

TEST_F(MouseWheelPromptTest, ClosedFromOutsideItAnswersNothing) {
  const wchar_t* const steps[] = {L"zoom", kCloseFromOutside, nullptr};
  EXPECT_EQ(RunWith(steps), std::nullopt);
  EXPECT_EQ(DlgMouseWheelFavorite2::Current(), nullptr);
}
