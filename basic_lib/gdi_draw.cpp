/*
 * Implements the memory-DC path: the bitmap's size is read once, at construction, and DrawTo picks
 * AlphaBlend, BitBlt or StretchBlt from the mode and the two rectangles' sizes.
 */
#include "basic_lib/gdi_draw.h"

#include <cstdlib>

namespace basic_lib {

BitmapDc::BitmapDc(HDC compatible, HBITMAP bitmap) : dc_(CreateCompatibleDC(compatible)), select_(dc_.get(), bitmap) {
  BITMAP info{};
  if (bitmap && GetObjectW(bitmap, sizeof(info), &info)) {
    width_ = info.bmWidth;
    // A negative height marks a top-down bitmap; only its size is kept.
    height_ = std::abs(info.bmHeight);
  }
}

bool BitmapDc::DrawTo(HDC target, const RECT& dest, const RECT* source, BlitMode mode) const {
  if (!valid() || !target) return false;
  const RECT src = source ? *source : RECT{0, 0, width_, height_};
  const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
  const int sw = src.right - src.left, sh = src.bottom - src.top;
  if (mode == BlitMode::kBlend) {
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(target, dest.left, dest.top, dw, dh, dc(), src.left, src.top, sw, sh, blend) != FALSE;
  }
  // Equal positive sizes copy 1:1; a negative extent (a mirrored rectangle) or any size difference
  // goes to StretchBlt.
  if (dw == sw && dh == sh && dw > 0 && dh > 0)
    return BitBlt(target, dest.left, dest.top, dw, dh, dc(), src.left, src.top, SRCCOPY) != FALSE;
  const int previous = SetStretchBltMode(target, COLORONCOLOR);
  const BOOL drawn = StretchBlt(target, dest.left, dest.top, dw, dh, dc(), src.left, src.top, sw, sh, SRCCOPY);
  // Zero from SetStretchBltMode means it failed, so there is no earlier mode to put back.
  if (previous) SetStretchBltMode(target, previous);
  return drawn != FALSE;
}

bool DrawBitmap(HDC target, HBITMAP bitmap, const RECT& dest, const RECT* source, BlitMode mode) {
  if (!target || !bitmap) return false;
  const BitmapDc from(target, bitmap);
  return from.DrawTo(target, dest, source, mode);
}

}  // namespace basic_lib
