/*
 * Keeps the view's off-screen picture in a screen-compatible bitmap and pans it by copying the
 * whole buffer into a scratch bitmap, made on the first shift, then back at the offset.
 */
#include "view_render/buffered_view.h"

namespace view_render {
namespace {

HBITMAP ScreenBitmap(int width, int height) {
  const basic_lib::ScopedWindowDc screen(nullptr);
  // A zero or negative side becomes 1, so a bitmap is still made.
  return CreateCompatibleBitmap(screen.get(), width > 0 ? width : 1, height > 0 ? height : 1);
}

}  // namespace

CBufferedView::CBufferedView(int width, int height)
    : width_(width), height_(height), back_(ScreenBitmap(width, height)), front_(nullptr, back_.get()) {}

void CBufferedView::Shift(int dx, int dy) {
  if (!scratch_) scratch_.reset(ScreenBitmap(width_, height_));
  if (!scratch_) return;
  const basic_lib::BitmapDc other(nullptr, scratch_.get());
  if (!other) return;
  const RECT whole{0, 0, width_, height_};
  // Copying out first means the move back reads only pixels that have not yet been overwritten.
  front_.DrawTo(other.dc(), whole, &whole);
  other.DrawTo(dc(), RECT{dx, dy, dx + width_, dy + height_}, &whole);
}

}  // namespace view_render
