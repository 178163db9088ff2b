#pragma once
// A toolkit dialog as the screen shows it over the viewer's dark canvas: its shadow's premultiplied
// pixels blended over the canvas, then what the dialog paints, then any pop-ups it has open (a
// drop-down list) at their places. For screenshots and for checks of what a user sees.
#include <windows.h>

#include <initializer_list>

#include "tests/support/screenshot.h"
#include "ui_toolkit/window.h"

namespace popup_dialog_test {

inline constexpr int kPictureMargin = 28;  // canvas around the dialog; its client (0, 0) lands here

test_support::Pixels ComposeOverCanvas(const ui_toolkit::CWindowUI& dialog, std::initializer_list<HWND> popups = {});

}  // namespace popup_dialog_test
