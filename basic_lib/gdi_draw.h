#pragma once
// Drawing a bitmap onto a DC, the one way the program does it: the bitmap selected into a memory DC
// compatible with the target, then copied, stretched or alpha-blended from there. UI thread or any
// thread that owns the DCs it is given.
#include <windows.h>

#include "basic_lib/scoped_handle.h"

namespace basic_lib {

enum class BlitMode {
  kCopy,   // SRCCOPY; a stretch uses COLORONCOLOR, and the target's stretch mode is put back
  kBlend,  // per-pixel alpha over the target (a premultiplied 32-bit source), AlphaBlend
};

// A bitmap selected into a memory DC compatible with another DC (null: the screen), to draw into or
// from; the previous bitmap goes back and the DC is deleted on scope exit. The bitmap stays the caller's.
class BitmapDc {
 public:
  BitmapDc(HDC compatible, HBITMAP bitmap);
  BitmapDc(const BitmapDc&) = delete;
  BitmapDc& operator=(const BitmapDc&) = delete;
  ~BitmapDc() = default;

  [[nodiscard]] HDC dc() const { return dc_.get(); }
  // False when no DC could be made or the bitmap could not be selected into it.
  [[nodiscard]] bool valid() const { return dc_.valid() && select_.selected(); }
  explicit operator bool() const { return valid(); }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  // Draws the source rectangle of the bitmap (the whole bitmap when null) over dest on the target,
  // stretched when the sizes differ. False when nothing was drawn.
  bool DrawTo(HDC target, const RECT& dest, const RECT* source = nullptr, BlitMode mode = BlitMode::kCopy) const;

 private:
  ScopedMemoryDc dc_;
  ScopedSelectObject select_;  // after dc_: put back before the DC goes
  int width_ = 0, height_ = 0;
};

// The same in one call, for a bitmap drawn once: a memory DC compatible with the target for the call.
bool DrawBitmap(HDC target, HBITMAP bitmap, const RECT& dest, const RECT* source = nullptr,
                BlitMode mode = BlitMode::kCopy);

}  // namespace basic_lib
