/*
 * Places the image view's items and cuts the arrow picture, using only each function's arguments.
 * Offsets pass through ScaleForDpi and are then centred in the client or item size, so the same
 * numbers work at any dpi.
 */
#include "main_view/view_item_geometry.h"

#include <algorithm>

namespace main_view {

WelcomePlacement PlaceWelcome(SIZE client, SIZE slogan, SIZE button, int dpi) {
  const auto px = [dpi](int v) { return basic_lib::ScaleForDpi(v, dpi); };
  WelcomePlacement p;
  const int left = (client.cx - slogan.cx) / 2;
  // Taking 52 from the height before halving lifts the slogan 26 pixels above true centre. For a
  // client 600 high and a slogan 100 high, top = (600 - 100 - 52) / 2 = 224 instead of 250.
  const int top = (client.cy - slogan.cy - px(52)) / 2;
  p.slogan = {left, top, left + slogan.cx, top + slogan.cy};
  // The button is placed from the slogan's final rectangle: 7 pixels right of its left edge and 87
  // below its bottom.
  const int bx = left + px(7), by = p.slogan.bottom + px(87);
  p.button = {bx, by, bx + button.cx, by + button.cy};
  return p;
}

RECT CentredTip(SIZE client, int dpi) {
  const int width = basic_lib::ScaleForDpi(kTipWidth, dpi), height = basic_lib::ScaleForDpi(kTipHeight, dpi);
  const int left = (client.cx - width) / 2, top = (client.cy - height) / 2;
  return {left, top, left + width, top + height};
}

std::array<Band, 3> ArrowBands(int p, int h) {
  // b is the count of middle rows drawn unscaled, and e is the height of the stretched top band.
  // For p = 60 and h = 200: b = 50 and e = 75, giving the bands 0..5 onto 0..75, 5..55 onto
  // 75..125 and 55..60 onto 125..200.
  const int b = p - 10;
  // When h is smaller than b, e is negative and the destination ends come out reversed. The
  // painter skips such bands.
  const int e = (h - b) / 2;
  return {{{0, 5, 0, e}, {5, p - 5, e, e + b}, {p - 5, p, e + b, h}}};
}

RECT FitFrame(int w, int h, int side) {
  int fw = side, fh = side;
  // The side is kept unless the item is narrower or shorter than it. Then the square takes the
  // smaller item dimension, never less than 1. For w = 20, h = 40 and side = 32, the result is 20
  // by 20 at (0, 10).
  if (w < side || h < side) {
    const int limit = std::min(w, h);
    fw = fh = std::max(1, limit);
  }
  const int left = (w - fw) / 2, top = (h - fh) / 2;
  return {left, top, left + fw, top + fh};
}

}  // namespace main_view
