#pragma once
// Where the main window's children go in a client area of W x H: the caption strip on top, the toolbar
// at the bottom (docked) or under the caption, the image view in between, the caption buttons at the
// top right and the menu bar left of them. The sizes and offsets of the window's own drawing are named
// here, and only here, at 96 dpi; the functions give them at a window's dpi. Plain arithmetic.
#include <windows.h>

#include "basic_lib/dpi_scale.h"

namespace main_view {

// The caption strip along the top: the logo, the title and the caption buttons.
inline constexpr int kCaptionHeight = 31;
// The rows of the strip that drag the window.
inline constexpr int kCaptionDragHeight = 30;

// The caption buttons are squares from this row to the strip's bottom, in slots counted from the right
// edge: slot n spans W - (n + 1) * kCaptionButtonSize to W - n * kCaptionButtonSize.
inline constexpr int kCaptionButtonTop = 1;
inline constexpr int kCaptionButtonSize = kCaptionHeight - kCaptionButtonTop;  // 30
enum class CaptionSlot { kClose, kMaximise, kMinimise, kMenuBar };
[[nodiscard]] RECT CaptionButtonRect(int client_width, CaptionSlot slot, int dpi = basic_lib::kBaseDpi);
// How many pictures (normal, hot, pressed) a caption button's strip holds.
inline constexpr int kCaptionButtonStates = 3;

// The logo at the strip's top left: the large form (mark and name) while no picture is shown, the small
// one (the mark alone) otherwise.
inline constexpr RECT kLargeLogoRect{9, 6, 9 + 95, 6 + 23};
inline constexpr RECT kSmallLogoRect{11, 6, 11 + 27, 6 + 23};

// The title (a static control) in the strip. Its height comes with its width from the title itself
// (view_render/title_info.cpp sends the same 29).
inline constexpr int kTitleTop = 1;
inline constexpr int kTitleHeight = 29;
// Where the title starts before its first width is known: just right of the large logo.
inline constexpr int kTitleInitialLeft = kLargeLogoRect.right + 1;  // 105
// Then the title text starts at the logo's width (on the screen) plus this from the client's left edge
// (the logo's own left offset is part of it).
inline constexpr int kTitleOffsetFromLogoWidth = 16;
[[nodiscard]] constexpr int TitleLeft(int logo_client_width, int dpi = basic_lib::kBaseDpi) {
  return logo_client_width + basic_lib::ScaleForDpi(kTitleOffsetFromLogoWidth, dpi);
}

// The toolbar, kToolbarHeight high, keeps kToolbarGap from the caption strip (on top) or from the bottom
// edge (docked); the image view takes the rest.
inline constexpr int kToolbarHeight = 60;
inline constexpr int kToolbarGap = 2;

// The window region keeps this much of the frame around the client area (painted as the canvas).
inline constexpr int kRegionFrameLeft = 1;
inline constexpr int kRegionFrameRight = 2;
inline constexpr int kRegionFrameBottom = 2;
// The region's rectangle in window coordinates, from the client area's offset in the window and its size.
[[nodiscard]] RECT WindowRegionRect(int client_left, int client_top, int client_width, int client_height);

struct MainLayout {
  RECT toolbar{}, view{}, close{}, maximise{}, minimise{}, menubar{};
};

[[nodiscard]] MainLayout ComputeMainLayout(int width, int height, bool toolbar_docked_at_bottom,
                                           int dpi = basic_lib::kBaseDpi);

// Where the picture is drawn in the image view's client rectangle: all of it while the toolbar is docked
// at the bottom, else less the view margin on the left, right and bottom.
[[nodiscard]] RECT ViewAreaIn(const RECT& client, bool toolbar_docked_at_bottom, int view_margin);

}  // namespace main_view
