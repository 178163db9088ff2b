#pragma once
// The dots per inch a window is drawn at: GetDpiForWindow (Windows 10 1607 and later), else the
// device's LOGPIXELSX. 96 when neither answers.
#include <windows.h>

namespace basic_lib {

[[nodiscard]] int WindowDpi(HWND window);

}  // namespace basic_lib
