#pragma once
// The small dialogs draw their whole window from the layout: the runner's frame styles come off and the
// window takes exactly the layout's size, centred on its owner again. UI thread only.
#include <windows.h>

#include "ui_toolkit/window.h"

namespace popup_dialog {

void MakeFrameless(const ui_toolkit::CWindowUI& dialog, HWND owner);

}  // namespace popup_dialog
