/*
 * Computes button rectangles for the toolbar and the menu bar. Left-group buttons run from the
 * left margin, right-group buttons end at the right margin, and the rest are centred. Each group's
 * cursor advances one button size per item, in list order.
 */
#include "main_view/toolbar_layout.h"

#include <algorithm>

namespace main_view {
namespace {

struct Cursors {
  int left, centre, right;
  int& For(int group) { return (group & kGroupLeft) ? left : (group & kGroupRight) ? right : centre; }
};

// For example, with width 400, size 24 and five centre items, the centre group starts at (400 -
// 120) / 2 = 140.
Cursors StartCursors(int width, std::span<const int> groups, int size, int margin) {
  const auto count = [&](int bit) {
    return static_cast<int>(std::count_if(groups.begin(), groups.end(), [&](int g) {
      // An item counts in the group that places it: left wins over right, right over centre.
      const int placed = (g & kGroupLeft) ? kGroupLeft : (g & kGroupRight) ? kGroupRight : kGroupCentre;
      return placed == bit;
    }));
  };
  // Integer division truncating toward zero, also for a window narrower than the group.
  return {margin, (width - size * count(kGroupCentre)) / 2, width - size * count(kGroupRight) - margin};
}

}  // namespace

std::vector<RECT> ToolbarButtonRects(int width, std::span<const int> groups, int dpi) {
  const auto px = [dpi](int v) { return basic_lib::ScaleForDpi(v, dpi); };
  const int size = px(kToolbarButtonSize), top = px(kToolbarButtonTop);
  Cursors cursors = StartCursors(width, groups, size, px(kButtonEdgeMargin));
  std::vector<RECT> rects;
  rects.reserve(groups.size());
  int k = 1;
  for (int group : groups) {
    // The centre cursor gets ToolbarCentreStep for every item, whatever its group, with k the
    // item's 1-based position in the whole list.
    cursors.centre += px(ToolbarCentreStep(k++));
    int& x = cursors.For(group);
    rects.push_back({x, top, x + size, top + size});
    x += size;
  }
  return rects;
}

RECT ToolbarButtonRect(int width, WORD command, int dpi) {
  std::vector<int> groups;
  for (const ToolbarButtonSpec& b : kToolbarButtons) groups.push_back(b.group);
  const std::vector<RECT> rects = ToolbarButtonRects(width, groups, dpi);
  for (size_t i = 0; i < rects.size(); ++i)
    if (kToolbarButtons[i].command == command) return rects[i];
  // A command not in the table gives an empty rectangle.
  return {};
}

std::vector<RECT> MenubarButtonRects(int width, std::span<const int> groups, int dpi) {
  const int size = basic_lib::ScaleForDpi(kMenubarButtonSize, dpi);
  Cursors cursors = StartCursors(width, groups, size, basic_lib::ScaleForDpi(kButtonEdgeMargin, dpi));
  std::vector<RECT> rects;
  rects.reserve(groups.size());
  for (int group : groups) {
    int& x = cursors.For(group);
    // Menu-bar buttons sit at the top edge, with no extra centre steps.
    rects.push_back({x, 0, x + size, size});
    x += size;
  }
  return rects;
}

}  // namespace main_view
