#pragma once
// Where the buttons of the toolbar and of the menu bar go in their window's client width. The toolbar's
// centre group is not evenly packed: its first button sits 65 pixels left of the group's plain start,
// the next eleven items each open a 12-pixel gap (counted for every item, whatever its group), and the
// thirteenth opens none. Plain arithmetic.
#include <windows.h>

#include <span>
#include <vector>

#include "basic_lib/dpi_scale.h"

#include "main_view/main_messages.h"

namespace main_view {

// The group bits of a widget item.
enum ButtonGroup : int { kGroupLeft = 0x01, kGroupCentre = 0x02, kGroupRight = 0x04 };

inline constexpr int kToolbarButtonSize = 34;
inline constexpr int kToolbarButtonTop = 13;
inline constexpr int kMenubarButtonSize = 30;
// The left group starts this far from the left edge, the right group ends this far from the right one.
inline constexpr int kButtonEdgeMargin = 10;

// The centre cursor's move before item k (counting from 1) is placed.
[[nodiscard]] constexpr int ToolbarCentreStep(int k) { return k == 1 ? -65 : (k <= 12 ? 12 : 0); }

// The toolbar's buttons in insertion order (which the layout's gaps count): the command, the face's
// column in "toolbar.png", the tooltip's key in the language file's "TOOLBAR" section, the group.
struct ToolbarButtonSpec {
  WORD command;
  int column;
  int tooltip;
  int group;
};
inline constexpr int kFitFaceColumn = 0, kActualFaceColumn = 12;
inline constexpr ToolbarButtonSpec kToolbarButtons[] = {
    {ID_FIT_ACTUAL, kFitFaceColumn, 3, kGroupCentre}, {ID_RESIZE, 8, 12, kGroupCentre},
    {ID_ZOOM_IN, 1, 5, kGroupCentre},                 {ID_ZOOM_OUT, 2, 6, kGroupCentre},
    {ID_PREVIOUS, 3, 7, kGroupCentre},                {ID_NEXT, 4, 8, kGroupCentre},
    {ID_ROTATE_LEFT, 5, 9, kGroupCentre},             {ID_ROTATE_RIGHT, 6, 10, kGroupCentre},
    {ID_DELETE, 7, 11, kGroupCentre},                 {ID_ENHANCE, 9, 13, kGroupCentre},
    {ID_INFO, 10, 1, kGroupRight},                    {ID_LOCATION, 11, 2, kGroupLeft},
    {ID_CONVERT, 13, 18, kGroupCentre},
};

// One rectangle per item, in the order of the groups given; the sizes above scaled to the window's dpi.
[[nodiscard]] std::vector<RECT> ToolbarButtonRects(int client_width, std::span<const int> groups,
                                                   int dpi = basic_lib::kBaseDpi);
// The rectangle of one of kToolbarButtons in a toolbar of that width; empty for another command.
[[nodiscard]] RECT ToolbarButtonRect(int client_width, WORD command, int dpi = basic_lib::kBaseDpi);
[[nodiscard]] std::vector<RECT> MenubarButtonRects(int client_width, std::span<const int> groups,
                                                   int dpi = basic_lib::kBaseDpi);

}  // namespace main_view
