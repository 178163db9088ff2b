#pragma once
// Geometry for screens of any pixel density. Layouts, artwork and code state their sizes at 96 dots per
// inch (100 %); these scale them to a window's dots per inch. One rounding rule everywhere: to the nearest
// pixel, halves away from zero, so a shape and its mirror image stay the same size. Pure arithmetic.
#include <windows.h>

#include <string>
#include <string_view>

namespace basic_lib {

inline constexpr int kBaseDpi = 96;

// A dpi of 0 or less (a failed query) counts as 96.
[[nodiscard]] constexpr int ValidDpi(int dpi) { return dpi > 0 ? dpi : kBaseDpi; }

[[nodiscard]] constexpr int ScaleForDpi(int value, int dpi) {
  const long long product = static_cast<long long>(value) * ValidDpi(dpi);
  const long long half = kBaseDpi / 2;
  return static_cast<int>(product >= 0 ? (product + half) / kBaseDpi : -((-product + half) / kBaseDpi));
}

// Each edge is scaled on its own, so rectangles that share an edge at 100 % still share it.
[[nodiscard]] constexpr RECT ScaleForDpi(const RECT& r, int dpi) {
  return {ScaleForDpi(r.left, dpi), ScaleForDpi(r.top, dpi), ScaleForDpi(r.right, dpi), ScaleForDpi(r.bottom, dpi)};
}

[[nodiscard]] constexpr SIZE ScaleForDpi(const SIZE& s, int dpi) {
  return {ScaleForDpi(s.cx, dpi), ScaleForDpi(s.cy, dpi)};
}

// What a WM_DPICHANGED may carry: a density from a quarter of 96 to ten times it and a suggested window
// of 1 to 32767 pixels each way; anything else is no message a system sends, and is ignored.
[[nodiscard]] constexpr bool IsPlausibleDpiChange(int dpi, const RECT& suggested) {
  const long long w = static_cast<long long>(suggested.right) - suggested.left;
  const long long h = static_cast<long long>(suggested.bottom) - suggested.top;
  return dpi >= kBaseDpi / 4 && dpi <= kBaseDpi * 10 && w >= 1 && h >= 1 && w <= 32767 && h <= 32767;
}

// Which artwork suits a density: 1 (the 100 % pictures) up to 96 dpi, 2 (the double-size ones) above,
// which are drawn 1:1 at 200 % and reduced below it.
[[nodiscard]] constexpr int ArtworkScaleForDpi(int dpi) { return ValidDpi(dpi) > kBaseDpi ? 2 : 1; }
// The double-size picture's file beside a 100 % one: "images/btn.png" -> "images/btn@2x.png".
[[nodiscard]] std::wstring DoubleSizeName(std::wstring_view file);

}  // namespace basic_lib
