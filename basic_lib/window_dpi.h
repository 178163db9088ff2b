#pragma once
// The dots per inch a window is drawn at: GetDpiForWindow (Windows 10 1607 and later), else the
// device's LOGPIXELSX. 96 when neither answers.
#include <windows.h>

#include <optional>

namespace basic_lib {

[[nodiscard]] int WindowDpi(HWND window);

struct DpiChange {
  int dpi = 0;
  RECT suggested{};
};
// The new density and the suggested window rectangle of a WM_DPICHANGED; nothing for a message without a
// rectangle or with values no system sends.
[[nodiscard]] std::optional<DpiChange> ReadDpiChanged(WPARAM wp, LPARAM lp);

}  // namespace basic_lib
