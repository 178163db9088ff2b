// Where the toolbar's and the menu bar's buttons go, and where the two menus open near each edge of the
// screen and of the view.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "main_view/menu_placement.h"
#include "main_view/toolbar_layout.h"

using namespace main_view;

namespace {

// The groups come in the order of kToolbarButtons, so the index of each rectangle is that button's
// index in the table.
std::vector<int> ToolbarGroups() {
  std::vector<int> groups;
  for (const ToolbarButtonSpec& b : kToolbarButtons) groups.push_back(b.group);
  return groups;
}
const std::vector<int> kToolbarGroups = ToolbarGroups();

std::vector<int> Lefts(const std::vector<RECT>& rects) {
  std::vector<int> lefts;
  for (const RECT& r : rects) lefts.push_back(r.left);
  return lefts;
}

// All four edges are compared, and each failure is tagged with the case text.
void ExpectRect(const RECT& r, const RECT& expected, const char* what) {
  EXPECT_EQ(r.left, expected.left) << what;
  EXPECT_EQ(r.top, expected.top) << what;
  EXPECT_EQ(r.right, expected.right) << what;
  EXPECT_EQ(r.bottom, expected.bottom) << what;
}

}  // namespace

// At width 1000, x0 is 313 and the first button sits at 313 - 65 = 248. Each later centre button
// is 34 + 12 = 46 further on, up to 662. Information and location are placed at the edges, 1000 -
// 10 - 34 = 956 and 10, but still add their steps of 12, so convert lands at 662 + 34 + 24 = 720.
TEST(ToolbarLayout, TheCentreGroupStepsBy46WithAGapBeforeConvertAndTheEdgesHoldTheirButtons) {
  struct Case {
    int width;
    std::vector<int> lefts;
  };
  // x0 = (width - 11 * 34) / 2, truncated toward zero: 0, 313, 313 (odd), -1 (narrower than the group).
  const Case cases[] = {
      {374, {-65, -19, 27, 73, 119, 165, 211, 257, 303, 349, 330, 10, 407}},
      {1000, {248, 294, 340, 386, 432, 478, 524, 570, 616, 662, 956, 10, 720}},
      {1001, {248, 294, 340, 386, 432, 478, 524, 570, 616, 662, 957, 10, 720}},
      {371, {-66, -20, 26, 72, 118, 164, 210, 256, 302, 348, 327, 10, 406}},
  };
  for (const Case& c : cases) {
    const std::vector<RECT> rects = ToolbarButtonRects(c.width, kToolbarGroups);
    EXPECT_EQ(Lefts(rects), c.lefts) << "width " << c.width;
    for (const RECT& r : rects) {
      EXPECT_EQ(r.right - r.left, 34);
      EXPECT_EQ(r.top, 13);
      EXPECT_EQ(r.bottom, 47);
    }
  }
}

// Every length is scaled with ScaleForDpi, and the width is 1000 scaled by the plain ratio dpi /
// 96. rects[5] is ID_NEXT.
TEST(ToolbarLayout, ButtonsGapsAndMarginsScaleWithTheDpi) {
  for (int dpi : {96, 120, 144, 168, 192}) {
    SCOPED_TRACE(dpi);
    const int size = basic_lib::ScaleForDpi(34, dpi), width = 1000 * dpi / 96;
    const std::vector<RECT> rects = ToolbarButtonRects(width, kToolbarGroups, dpi);
    for (const RECT& r : rects) {
      EXPECT_EQ(r.right - r.left, size);
      EXPECT_EQ(r.top, basic_lib::ScaleForDpi(13, dpi));
      EXPECT_EQ(r.bottom - r.top, size);
    }
    // The centre group: the first 65 (scaled) left of its plain start, then a scaled gap of 12 before each.
    const int x0 = (width - 11 * size) / 2;
    EXPECT_EQ(rects[0].left, x0 + basic_lib::ScaleForDpi(-65, dpi));
    EXPECT_EQ(rects[1].left - rects[0].right, basic_lib::ScaleForDpi(12, dpi));
    EXPECT_EQ(rects[11].left, basic_lib::ScaleForDpi(10, dpi)) << "location, left group";
    EXPECT_EQ(rects[10].right, width - basic_lib::ScaleForDpi(10, dpi)) << "information, right group";
    EXPECT_EQ(ToolbarButtonRect(width, ID_NEXT, dpi).left, rects[5].left);
  }
  // A 45-pixel menu bar at 144 dpi is the 30-pixel bar at 150 %. Its one button fills it.
  const std::vector<RECT> menu = MenubarButtonRects(45, std::vector<int>{kGroupCentre}, 144);
  ExpectRect(menu[0], {0, 0, 45, 45}, "the menu button fills its window at 150 %");
}

// These lefts are the width-374 row of the first test, found by command instead of by index.
TEST(ToolbarLayout, TheButtonsAreFoundByCommand) {
  // Fit, resize, zoom in, zoom out, previous, next, rotate left, rotate right, delete, enhance in the
  // centre; information right; location left; convert in the centre after the gap.
  EXPECT_EQ(ToolbarButtonRect(374, ID_FIT_ACTUAL).left, -65);
  EXPECT_EQ(ToolbarButtonRect(374, ID_NEXT).left, 165);
  EXPECT_EQ(ToolbarButtonRect(374, ID_INFO).left, 330);
  EXPECT_EQ(ToolbarButtonRect(374, ID_LOCATION).left, 10);
  EXPECT_EQ(ToolbarButtonRect(374, ID_CONVERT).left, 407);
  // ID_MAIN_MENU belongs to the menu bar, so the toolbar lookup gives an empty rectangle.
  const RECT none = ToolbarButtonRect(374, ID_MAIN_MENU);
  EXPECT_TRUE(IsRectEmpty(&none)) << "not a toolbar button";
}

TEST(ToolbarLayout, EveryItemMovesTheCentreCursorWhateverItsGroup) {
  // With the information and location buttons in the centre instead, their two steps of 12 still come
  // before the convert button, and two more buttons share the centre.
  std::vector<int> all_centre(13, kGroupCentre);
  // With all thirteen in the centre, x0 is (1000 - 442) / 2 = 279. Button 10 is at x0 - 65 + 10 *
  // 46 = x0 + 395, and step 13 is 0, so the thirteenth follows at x0 + 441 + 34.
  const std::vector<RECT> rects = ToolbarButtonRects(1000, all_centre);
  const int x0 = (1000 - 13 * 34) / 2;
  EXPECT_EQ(rects[0].left, x0 - 65);
  EXPECT_EQ(rects[10].left, x0 + 395);
  EXPECT_EQ(rects[11].left, x0 + 441);
  EXPECT_EQ(rects[12].left, x0 + 475) << "no step before the thirteenth";
  EXPECT_EQ(ToolbarCentreStep(1), -65);
  EXPECT_EQ(ToolbarCentreStep(2), 12);
  EXPECT_EQ(ToolbarCentreStep(12), 12);
  EXPECT_EQ(ToolbarCentreStep(13), 0);
}

TEST(MenubarLayout, ButtonsOf30PackWithoutGaps) {
  const std::vector<RECT> one = MenubarButtonRects(30, std::vector<int>{kGroupCentre});
  ExpectRect(one[0], {0, 0, 30, 30}, "the menu button fills its window");
  const std::vector<RECT> mixed = MenubarButtonRects(200, std::vector<int>{kGroupLeft, kGroupCentre, kGroupCentre, kGroupRight});
  // Menu bar buttons are 30 wide with no gaps. At width 200, the centre pair starts at (200 - 60)
  // / 2 = 70, and the edge buttons keep a margin of 10 (10 and 200 - 10 - 30 = 160).
  EXPECT_EQ(Lefts(mixed), (std::vector<int>{10, 70, 100, 160}));
}

TEST(MenuPlacement, TheMainMenuOpensUnderTheBarAndStaysOnTheWorkArea) {
  const RECT work{0, 0, 1280, 760};
  struct Case {
    const char* what;
    RECT work, bar, expected;
  };
  // The menu is 238 by 260 and opens at the bar's bottom. In the free case its left is 880 - 144 =
  // 736, leaving room for the 144-wide submenu. Near the right edge, the left is first clamped to
  // 1280 - 238 = 1042 and then moved to 898.
  const Case cases[] = {
      {"free: under the bar, moved left by the submenu's room", work, {880, 1, 910, 31}, {736, 31, 974, 291}},
      {"near the right edge: clamped, then moved", work, {1200, 1, 1230, 31}, {898, 31, 1136, 291}},
      {"exactly at the right edge: not clamped", work, {1042, 1, 1072, 31}, {898, 31, 1136, 291}},
      {"near the bottom: pushed up above the bar's bottom", work, {500, 600, 530, 630}, {356, 470, 594, 730}},
      {"partly left of the screen", work, {-20, 100, 10, 130}, {-144, 130, 74, 390}},
      {"above a work area that starts lower", {0, 40, 1280, 800}, {500, 20, 530, 50}, {356, 70, 594, 310}},
  };
  for (const Case& c : cases) ExpectRect(PlaceMainMenu(c.bar, c.work), c.expected, c.what);
}

TEST(MenuPlacement, TheContextMenuOpensAtTheCursorAboveTheViewsBottom) {
  const RECT work{0, 0, 1280, 760};
  const RECT view{100, 131, 1100, 700};
  struct Case {
    const char* what;
    POINT cursor;
    RECT view, expected;
  };
  // The menu is 260 by 366. Its bottom is kept on the lower of the view's and the work area's
  // bottoms, its right on the work area's right, and its top never above the work area, even when
  // the view is too short.
  const Case cases[] = {
      {"free", {500, 200}, view, {500, 200, 760, 566}},
      {"near the view's bottom: its bottom on the view's, not the screen's", {500, 600}, view, {500, 334, 760, 700}},
      {"just fitting above the view's bottom", {500, 334}, view, {500, 334, 760, 700}},
      {"near the screen's right edge", {1200, 200}, view, {1020, 200, 1280, 566}},
      {"in the bottom right corner", {1200, 650}, view, {1020, 334, 1280, 700}},
      {"a view reaching below the work area", {500, 700}, {0, 31, 1280, 900}, {500, 394, 760, 760}},
      {"a view too short for the menu, at the top of the screen", {100, 100}, {0, 0, 800, 200}, {100, 0, 360, 366}},
  };
  for (const Case& c : cases) ExpectRect(PlaceContextMenu(c.cursor, c.view, work), c.expected, c.what);
}

TEST(MenuPlacement, TheWheelSubmenuOpensOnTheSideThatStaysOnTheScreen) {
  const RECT list{144, 0, 382, 260};
  // The submenu is 144 by 80. It opens on the left when the second argument minus the third is at
  // least 144, as with 500 and 144 but not 143. With 1400 and 1300 there are only 100 pixels, so
  // it opens on the right.
  ExpectRect(PlaceWheelSubmenu(list, 500, 0), {0, 113, 144, 193}, "room on the left");
  ExpectRect(PlaceWheelSubmenu(list, 144, 0), {0, 113, 144, 193}, "just room on the left");
  ExpectRect(PlaceWheelSubmenu(list, 143, 0), {382, 113, 526, 193}, "no room: on the right");
  ExpectRect(PlaceWheelSubmenu(list, 1400, 1300), {382, 113, 526, 193}, "a second screen's left edge");
}
