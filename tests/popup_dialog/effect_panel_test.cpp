// The enhancement panel: where it goes for a button, the levels its three buttons send to the owner, and
// level 0 when it loses the focus.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "popup_dialog/effect_wnd.h"
#include "tests/popup_dialog/dialog_fixture.h"
#include "tests/support/message_pump.h"

using popup_dialog::CEffectWnd;

// The panel's x is the button's left minus 100, even below zero. Its y is 126 above the button's
// top when that fits in the work area (1000 gives 874, 126 gives 0); one pixel less room puts it
// at the button's bottom (155).
TEST(EffectPanel, AboveTheButtonUnclampedOrUnderItWithoutRoomAbove) {
  const RECT work{0, 0, 1920, 1040};
  struct Case {
    RECT button;
    POINT expected;
  };
  const Case cases[] = {
      {{800, 1000, 830, 1030}, {700, 874}},
      {{20, 1000, 50, 1030}, {-80, 874}},  // near the left edge: still 100 to the left
      {{800, 126, 830, 156}, {800 - 100, 0}},
      {{800, 125, 830, 155}, {700, 155}},  // docked at the top: under the button
  };
  for (const Case& c : cases) {
    const POINT at = popup_dialog::EffectPanelOrigin(c.button, work);
    EXPECT_EQ(at.x, c.expected.x) << c.button.left << "," << c.button.top;
    EXPECT_EQ(at.y, c.expected.y) << c.button.left << "," << c.button.top;
  }
}

class EffectPanelTest : public popup_dialog_test::DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    results().clear();
    // Swaps the owner's window procedure for Record so the owner records each panel result it is
    // sent.
    SetWindowLongPtrW(owner_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Record));
  }
  // A function-local static because a window procedure gets no fixture pointer; it is cleared
  // before each check.
  static std::vector<WPARAM>& results() {
    static std::vector<WPARAM> r;
    return r;
  }
  static LRESULT CALLBACK Record(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == popup_dialog::WM_ENHANCE_PANEL_RESULT) results().push_back(wp);
    return DefWindowProcW(w, msg, wp, lp);
  }
};

TEST_F(EffectPanelTest, EachButtonSendsItsLevelAndLosingTheFocusSendsNone) {
  const std::pair<const wchar_t*, WPARAM> buttons[] = {{L"brighter", 1}, {L"colorful", 2}, {L"hd", 3}};
  for (const auto& [name, level] : buttons) {
    results().clear();
    CEffectWnd panel;
    // The rect is the button the panel is placed for.
    ASSERT_TRUE(panel.Create(owner_, RECT{400, 600, 430, 630}));
    const ui_toolkit::CControlUI* button = panel.FindControl(name);
    ASSERT_NE(button, nullptr) << name;
    popup_dialog_test::ClickControl(panel.hwnd(), button);
    // The click is posted, so messages are pumped until a result arrives or 5 seconds pass.
    EXPECT_TRUE(test_support::PumpUntil([&] { return !results().empty(); }, std::chrono::seconds(5))) << name;
    ASSERT_FALSE(results().empty());
    EXPECT_EQ(results().front(), level) << name;
  }
  results().clear();
  CEffectWnd panel;
  ASSERT_TRUE(panel.Create(owner_, RECT{400, 600, 430, 630}));
  // Deactivation is sent directly, standing in for the panel losing the focus; the test expects
  // level 0.
  SendMessageW(panel.hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_TRUE(test_support::PumpUntil([&] { return !results().empty(); }, std::chrono::seconds(5)));
  ASSERT_FALSE(results().empty());
  EXPECT_EQ(results().front(), 0u);
}
