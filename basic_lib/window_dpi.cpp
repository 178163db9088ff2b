/*
 * Returns a window's DPI, using the function looked up once and cached in a static, and falls back
 * to the window's device context. It also reads a WM_DPICHANGED, which carries the DPI in WPARAM
 * and a pointer to the suggested rectangle in LPARAM.
 */
#include "basic_lib/window_dpi.h"

#include "basic_lib/dpi_scale.h"
#include "basic_lib/scoped_handle.h"

namespace basic_lib {

int WindowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up, not linked: the program still starts on a system without it.
  static const auto get_dpi_for_window = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  // An answer of 0 falls through to the device context.
  if (get_dpi_for_window && window)
    if (const UINT dpi = get_dpi_for_window(window); dpi > 0) return static_cast<int>(dpi);
  const ScopedWindowDc dc(window);
  // Without a device context, ValidDpi is handed 0.
  return ValidDpi(dc ? GetDeviceCaps(dc.get(), LOGPIXELSX) : 0);
}

std::optional<DpiChange> ReadDpiChanged(WPARAM wp, LPARAM lp) {
  // A null LPARAM has no rectangle to read.
  if (!lp) return std::nullopt;
  const DpiChange change{HIWORD(wp), *reinterpret_cast<const RECT*>(lp)};
  if (!IsPlausibleDpiChange(change.dpi, change.suggested)) return std::nullopt;
  return change;
}

}  // namespace basic_lib
