// The default-viewer offer run modally and answered with the mouse, Esc or a close from outside: the close
// code and whether "notip" asked for no more offers; and how it looks.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "popup_dialog/default_viewer_prompt.h"
#include "tests/popup_dialog/dialog_driver.h"
#include "tests/popup_dialog/dialog_fixture.h"
#include "tests/popup_dialog/dialog_picture.h"
#include "ui_toolkit/dialog_runner.h"

using popup_dialog::DlgSetDefaultViewer2;
using popup_dialog_test::Step;

namespace {

constexpr wchar_t kEsc[] = L"<esc>";
constexpr wchar_t kCloseFromOutside[] = L"<WM_CLOSE>";

class DefaultViewerPromptTest : public popup_dialog_test::DialogTest {
 protected:
  // Runs the prompt through the steps: each waits for the prompt on screen, and a click on "notip" for
  // the box to show the new state before the next step.
  int RunWith(const std::vector<const wchar_t*>& actions, bool& stop_offering) {
    std::vector<Step> steps;
    bool ticked = false;
    std::function<bool()> ready = [] { return Shown(); };
    for (const wchar_t* action : actions) {
      steps.push_back({ready, [action] { Act(action); }});
      ready = [] { return Shown(); };
      if (std::wstring(action) == L"notip") {
        ticked = !ticked;
        ready = [ticked] { return Shown() && Prompt()->FindControl(L"notip")->selected == ticked; };
      }
    }
    popup_dialog_test::StartScript(std::move(steps));
    const int result = DlgSetDefaultViewer2::Run(owner_, stop_offering);
    EXPECT_EQ(popup_dialog_test::StepsLeft(), 0u) << "the script went through";
    return result;
  }
  static DlgSetDefaultViewer2* Prompt() { return DlgSetDefaultViewer2::Current(); }
  static bool Shown() { return Prompt() && Prompt()->hwnd() && IsWindowVisible(Prompt()->hwnd()); }
  static void Act(const wchar_t* action) {
    HWND window = Prompt()->hwnd();
    if (action == kEsc) PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    else if (action == kCloseFromOutside) PostMessageW(window, WM_CLOSE, 0, 0);  // as the main window closes it
    else popup_dialog_test::ClickControl(window, Prompt()->FindControl(action));
  }
};

}  // namespace

TEST_F(DefaultViewerPromptTest, OkAcceptsTheOthersDeclineAndNotipAsksForNoMoreOffers) {
  struct Case {
    std::vector<const wchar_t*> actions;
    int result;
    bool stop_offering;
  };
  const Case cases[] = {
      {{L"ok"}, popup_dialog::kDefaultViewerAccepted, false},
      {{L"notip", L"ok"}, popup_dialog::kDefaultViewerAccepted, true},
      {{L"notip", L"notip", L"ok"}, popup_dialog::kDefaultViewerAccepted, false},  // ticked and cleared again
      {{L"cancel"}, popup_dialog::kDefaultViewerDeclined, false},
      {{L"notip", L"cancel"}, popup_dialog::kDefaultViewerDeclined, true},
      {{L"cls"}, popup_dialog::kDefaultViewerDeclined, false},
      {{L"notip", L"cls"}, popup_dialog::kDefaultViewerDeclined, true},
      {{L"notip", kEsc}, popup_dialog::kDefaultViewerDeclined, true},  // Esc is the close button
      {{L"notip", kCloseFromOutside}, 0, false},                        // no answer at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    bool stop_offering = !c.stop_offering;
    EXPECT_EQ(RunWith(c.actions, stop_offering), c.result);
    EXPECT_EQ(stop_offering, c.stop_offering);
    EXPECT_EQ(DlgSetDefaultViewer2::Current(), nullptr) << "gone after its run";
  }
}

TEST_F(DefaultViewerPromptTest, Screenshot) {
  DlgSetDefaultViewer2 prompt;
  ASSERT_NE(prompt.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
  EXPECT_EQ(DlgSetDefaultViewer2::Current(), &prompt);
  ShowWindow(prompt.hwnd(), SW_SHOWNA);
  const test_support::Pixels picture = popup_dialog_test::ComposeOverCanvas(prompt);
  constexpr int m = popup_dialog_test::kPictureMargin;
  // The orange accept button and the grey decline button, each with its text.
  const auto count = [&](const wchar_t* name, auto wanted) {
    const ui_toolkit::CControlUI* c = prompt.FindControl(name);
    int n = 0;
    if (c)
      for (int y = m + c->rect.top; y < m + c->rect.bottom; ++y)
        for (int x = m + c->rect.left; x < m + c->rect.right; ++x) n += wanted(picture.at(x, y)) ? 1 : 0;
    return n;
  };
  const auto orange = [](std::uint32_t px) { return ((px >> 16) & 0xFF) > 0xD0 && (px & 0xFF) < 0x60; };
  const auto white_text = [](std::uint32_t px) { return (px & 0xFFFFFF) == 0xFFFFFF; };
  const auto grey_text = [](std::uint32_t px) {
    const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
    return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r < 0xC0;
  };
  EXPECT_GT(count(L"ok", orange), 124 * 36 / 2) << "an orange button";
  EXPECT_GT(count(L"ok", white_text), 20) << "with its white text";
  EXPECT_GT(count(L"cancel", grey_text), 20) << "a white button with grey text";
  const std::wstring path = test_support::ScreenshotPath(L"default_viewer_prompt.png");
  if (!path.empty()) {
    EXPECT_TRUE(test_support::SavePng(path, picture));
  }
}
