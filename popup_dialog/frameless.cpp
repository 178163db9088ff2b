/*
 * Removes the dialog's system frame styles, then resizes it to its layout size scaled for its DPI
 * and centres it on the owner again.
 */
#include "popup_dialog/frameless.h"

#include "ui_toolkit/dialog_runner.h"

namespace popup_dialog {

void MakeFrameless(const ui_toolkit::CWindowUI& dialog, HWND owner) {
  HWND hwnd = dialog.hwnd();
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  SetWindowLongPtrW(hwnd, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME | WS_BORDER |
                                                                     WS_DLGFRAME));
  const ui_toolkit::Size size = ui_toolkit::ScaleForDpi(dialog.layout().window.size, dialog.dpi());
  // SWP_FRAMECHANGED makes Windows recompute the non-client area, so the removed styles take
  // effect before the resize.
  SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  ui_toolkit::CentreOnOwner(hwnd, owner);
}

}  // namespace popup_dialog
