/*
 * Copies a bitmap's pixels into a caller's buffer of width times height 32-bit values, then marks
 * each one opaque.
 */
#include "basic_lib/dib_info.h"

#include "basic_lib/scoped_handle.h"

namespace basic_lib {

bool ReadOpaqueRows(HBITMAP bitmap, int width, int height, std::uint32_t* out) {
  BITMAPINFO bi = TopDownDibInfo(width, height);
  const int rows =
      GetDIBits(ScopedWindowDc(nullptr).get(), bitmap, 0, static_cast<UINT>(height), out, &bi, DIB_RGB_COLORS);
  // A partial copy fails the call, before any alpha is set.
  if (rows != height) return false;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) out[i] |= 0xFF000000u;
  return true;
}

}  // namespace basic_lib
