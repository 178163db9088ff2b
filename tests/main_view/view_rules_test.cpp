// The arithmetic of the main window and its image view: where the children and the view's items go,
// how an arrow picture is cut into bands, how the loading frame fits, what the wheel does, and the
// arrow's fade on real pixels.
#include <windows.h>

#include <gtest/gtest.h>

#include "main_view/main_layout.h"
#include "main_view/skin_picture.h"
#include "main_view/view_item_geometry.h"
#include "main_view/wheel_rules.h"

using namespace main_view;

namespace {

void ExpectRect(const RECT& r, int l, int t, int right, int b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, right);
  EXPECT_EQ(r.bottom, b);
}

}  // namespace

TEST(MainLayout, TheToolbarDocksAtTheBottomOrUnderTheCaption) {
  const MainLayout bottom = ComputeMainLayout(1000, 700, true);
  ExpectRect(bottom.toolbar, 0, 638, 1000, 698);
  ExpectRect(bottom.view, 0, 31, 1000, 638);
  const MainLayout top = ComputeMainLayout(1000, 700, false);
  ExpectRect(top.toolbar, 0, 33, 1000, 93);
  ExpectRect(top.view, 0, 93, 1000, 700);
  for (const MainLayout* l : {&bottom, &top}) {
    ExpectRect(l->close, 970, 1, 1000, 31);
    ExpectRect(l->maximise, 940, 1, 970, 31);
    ExpectRect(l->minimise, 910, 1, 940, 31);
    ExpectRect(l->menubar, 880, 1, 910, 31);
  }
  EXPECT_EQ(TitleLeft(95), 111);
  EXPECT_EQ(TitleLeft(27), 43);
}

TEST(MainLayout, TheStripTheButtonsAndTheToolbarScaleWithTheDpi) {
  struct Case {
    int dpi;
    int caption, button, toolbar_height, gap;
  };
  // 31 * 1.5 = 46.5 and 1 * 1.5 = 1.5 both round up; the buttons stay 45 wide and meet at their edges.
  const Case cases[] = {{96, 31, 30, 60, 2}, {120, 39, 38, 75, 3}, {144, 47, 45, 90, 3}, {192, 62, 60, 120, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const int top = basic_lib::ScaleForDpi(kCaptionButtonTop, c.dpi);
    const MainLayout bottom = ComputeMainLayout(1000, 700, true, c.dpi);
    ExpectRect(bottom.toolbar, 0, 700 - c.gap - c.toolbar_height, 1000, 700 - c.gap);
    ExpectRect(bottom.view, 0, c.caption, 1000, 700 - c.gap - c.toolbar_height);
    const MainLayout under = ComputeMainLayout(1000, 700, false, c.dpi);
    ExpectRect(under.toolbar, 0, c.caption + c.gap, 1000, c.caption + c.gap + c.toolbar_height);
    ExpectRect(bottom.close, 1000 - c.button, top, 1000, c.caption);
    EXPECT_EQ(bottom.maximise.right, bottom.close.left);
    EXPECT_EQ(bottom.minimise.right, bottom.maximise.left);
    EXPECT_EQ(bottom.menubar.right, bottom.minimise.left);
    EXPECT_EQ(bottom.menubar.left, 1000 - basic_lib::ScaleForDpi(4 * kCaptionButtonSize, c.dpi));
  }
  EXPECT_EQ(TitleLeft(143, 144), 143 + 24);
  EXPECT_EQ(TitleLeft(190, 192), 190 + 32);
}

TEST(ViewItemGeometry, TheWelcomePairAndTheTipsScaleWithTheDpi) {
  // At 200 % the pictures come twice as large and the offsets between them double too.
  const WelcomePlacement one = PlaceWelcome({800, 600}, {200, 40}, {120, 36});
  const WelcomePlacement two = PlaceWelcome({1600, 1200}, {400, 80}, {240, 72}, 192);
  EXPECT_EQ(two.slogan.left, 2 * one.slogan.left);
  EXPECT_EQ(two.slogan.top, 2 * one.slogan.top);
  EXPECT_EQ(two.button.left, 2 * one.button.left);
  EXPECT_EQ(two.button.top, 2 * one.button.top);
  ExpectRect(CentredTip({800, 600}, 144), 265, 262, 535, 337);
  ExpectRect(CentredTip({800, 600}), 310, 275, 490, 325);
}

TEST(MainLayout, TheCaptionsNamedSizesGiveTheWindowsNumbers) {
  // The buttons count from the right edge in 30-pixel slots, from row 1 to the strip's bottom.
  ExpectRect(CaptionButtonRect(800, CaptionSlot::kClose), 770, 1, 800, 31);
  ExpectRect(CaptionButtonRect(800, CaptionSlot::kMaximise), 740, 1, 770, 31);
  ExpectRect(CaptionButtonRect(800, CaptionSlot::kMinimise), 710, 1, 740, 31);
  ExpectRect(CaptionButtonRect(800, CaptionSlot::kMenuBar), 680, 1, 710, 31);
  EXPECT_EQ(kCaptionButtonSize, 30);
  EXPECT_EQ(kCaptionDragHeight, 30);
  // The logo's two forms and where the title starts before its first width is known.
  ExpectRect(kLargeLogoRect, 9, 6, 104, 29);
  ExpectRect(kSmallLogoRect, 11, 6, 38, 29);
  EXPECT_EQ(kTitleInitialLeft, 105);
  EXPECT_EQ(kTitleHeight, 29);
  // The region: one pixel of frame left of the client area, two right of and below it.
  ExpectRect(WindowRegionRect(8, 31, 1000, 700), 7, 31, 1010, 733);
  ExpectRect(WindowRegionRect(0, 0, 700, 500), -1, 0, 702, 502);
}

TEST(MainLayout, TheViewMarginApartFromADockedToolbar) {
  const RECT client{0, 0, 900, 600};
  ExpectRect(ViewAreaIn(client, true, 24), 0, 0, 900, 600);
  ExpectRect(ViewAreaIn(client, false, 24), 24, 0, 876, 576);
  ExpectRect(ViewAreaIn(client, false, 0), 0, 0, 900, 600);
  ExpectRect(ViewAreaIn(RECT{10, 20, 110, 220}, false, 64), 74, 20, 46, 156);  // wider than the view: inverted
}

TEST(ViewItems, TheWelcomePairSitsAboveTheMiddleAndTipsAreCentred) {
  // A 196 x 150 slogan in a 1000 x 600 view: top (600 - 150 - 52) / 2 = 199, 26 above centring.
  const WelcomePlacement p = PlaceWelcome({1000, 600}, {196, 150}, {182, 48});
  ExpectRect(p.slogan, 402, 199, 598, 349);
  ExpectRect(p.button, 409, 436, 591, 484);
  // Odd sizes truncate.
  const WelcomePlacement odd = PlaceWelcome({701, 501}, {196, 150}, {182, 48});
  EXPECT_EQ(odd.slogan.left, 252);
  EXPECT_EQ(odd.slogan.top, 149);
  ExpectRect(CentredTip({1000, 600}), 410, 275, 590, 325);
  ExpectRect(CentredTip({101, 41}), -39, -4, 141, 46);
}

TEST(ViewItems, AnArrowIsCutIntoStretchedEndsAndAnUnscaledMiddle) {
  const auto bands = ArrowBands(120, 600);  // b = 110, e = 245
  EXPECT_EQ(bands[0].src_top, 0);
  EXPECT_EQ(bands[0].src_bottom, 5);
  EXPECT_EQ(bands[0].dst_bottom, 245);
  EXPECT_EQ(bands[1].src_top, 5);
  EXPECT_EQ(bands[1].src_bottom, 115);
  EXPECT_EQ(bands[1].dst_top, 245);
  EXPECT_EQ(bands[1].dst_bottom, 355);
  EXPECT_EQ(bands[2].src_top, 115);
  EXPECT_EQ(bands[2].src_bottom, 120);
  EXPECT_EQ(bands[2].dst_top, 355);
  EXPECT_EQ(bands[2].dst_bottom, 600);
}

TEST(ViewItems, TheLoadingFrameShrinksOnlyWhenTheItemIsSmaller) {
  ExpectRect(FitFrame(400, 300, 40), 180, 130, 220, 170);
  ExpectRect(FitFrame(30, 100, 40), 0, 35, 30, 65);
  ExpectRect(FitFrame(0, 0, 40), 0, 0, 1, 1);
}

TEST(WheelRules, CtrlSwapsTheActionAndAltScrolls) {
  using app::WheelAction;
  struct Case {
    WheelAction action;
    WORD keys;
    bool alt;
    int delta;
    WheelOutcome outcome;
    int steps;
  };
  const Case cases[] = {
      {WheelAction::kTurnPages, 0, false, 120, WheelOutcome::kPrevious, 0},
      {WheelAction::kTurnPages, 0, false, -120, WheelOutcome::kNext, 0},
      {WheelAction::kTurnPages, 0, false, 0, WheelOutcome::kNext, 0},
      {WheelAction::kTurnPages, MK_CONTROL, false, 240, WheelOutcome::kZoom, 2},
      {WheelAction::kZoom, 0, false, -360, WheelOutcome::kZoom, -3},
      {WheelAction::kZoom, 0, false, 60, WheelOutcome::kZoom, 0},  // less than a notch: no step
      {WheelAction::kZoom, MK_CONTROL, false, 120, WheelOutcome::kPrevious, 0},
      {WheelAction::kAsk, 0, false, -120, WheelOutcome::kNext, 0},  // not chosen: pages
      {WheelAction::kAsk, MK_CONTROL, false, -120, WheelOutcome::kZoom, -1},
      {WheelAction::kZoom, 0, true, 120, WheelOutcome::kScrollUp, 0},
      {WheelAction::kTurnPages, MK_CONTROL, true, -120, WheelOutcome::kScrollDown, 0},
  };
  for (const Case& c : cases) {
    const WheelDecision d = DecideWheel(c.action, c.keys, c.alt, c.delta);
    EXPECT_EQ(d.outcome, c.outcome) << app::ProfileNumber(c.action) << " " << c.keys << " " << c.alt << " " << c.delta;
    if (c.outcome == WheelOutcome::kZoom) {
      EXPECT_EQ(d.zoom_steps, c.steps) << c.delta;
    }
  }
}

TEST(SkinPicture, TheFadeScalesAlphaThenPremultiplies) {
  image::FCObjImage picture;
  ASSERT_TRUE(picture.Create(3, 1, 32));
  const std::uint8_t straight[12] = {200, 100, 50, 255, 255, 255, 255, 128, 0, 0, 200, 128};
  std::copy(std::begin(straight), std::end(straight), picture.RowPointer(0));
  struct Case {
    int percent;
    std::uint8_t expected[12];
  };
  // 255 * 50 / 100 = 127, then 200 * 127 / 255 = 99; at 100 % alpha 128 and red 200 give 200 * 128 / 255 = 100.
  const Case cases[] = {
      {50, {99, 49, 24, 127, 64, 64, 64, 64, 0, 0, 50, 64}},
      {100, {200, 100, 50, 255, 128, 128, 128, 128, 0, 0, 100, 128}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {130, {200, 100, 50, 255, 128, 128, 128, 128, 0, 0, 100, 128}},
  };
  for (const Case& c : cases) {
    image::FCObjImage work;
    work.CopyFrom(picture);
    CEffectFillCurrentAlpha fade(c.percent);
    image::RunEffect(fade, work, nullptr);
    EXPECT_TRUE(std::equal(std::begin(c.expected), std::end(c.expected), work.RowPointer(0))) << c.percent;
  }
}
