#pragma once
// CBufferedView: the view's off-screen buffer, a screen-compatible bitmap selected into a memory DC,
// with a second bitmap kept for shifting the content when the picture is panned. UI thread only.
#include <windows.h>

#include "basic_lib/gdi_draw.h"
#include "basic_lib/scoped_handle.h"

namespace view_render {

class CBufferedView {
 public:
  CBufferedView(int width, int height);
  CBufferedView(const CBufferedView&) = delete;
  CBufferedView& operator=(const CBufferedView&) = delete;
  ~CBufferedView() = default;

  [[nodiscard]] HDC dc() const { return front_.dc(); }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] HBITMAP bitmap() const { return back_.get(); }
  // Moves the content by (dx, dy) through the scratch bitmap; the uncovered strips keep old pixels.
  void Shift(int dx, int dy);

 private:
  int width_, height_;
  basic_lib::ScopedBitmap back_;
  basic_lib::ScopedBitmap scratch_;
  basic_lib::BitmapDc front_;  // back_ selected; after the bitmaps, so it lets go of back_ before it goes
};

}  // namespace view_render
