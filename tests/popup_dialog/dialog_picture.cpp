/*
 * Builds the picture on a canvas the size of the dialog's client plus kPictureMargin on each side,
 * filled opaque 0xFF272727. The shadow is blended first, then the client capture is pasted opaque,
 * then each pop-up's capture at its screen place measured from the dialog's client origin. Pastes
 * are clipped to the canvas, so later layers cover earlier ones.
 */
#include "tests/popup_dialog/dialog_picture.h"

#include <algorithm>
#include <cstdint>

namespace popup_dialog_test {

test_support::Pixels ComposeOverCanvas(const ui_toolkit::CWindowUI& dialog, std::initializer_list<HWND> popups) {
  const test_support::Pixels client = test_support::CaptureClient(dialog.hwnd());
  POINT origin{0, 0};
  ClientToScreen(dialog.hwnd(), &origin);
  test_support::Pixels out;
  out.width = client.width + 2 * kPictureMargin;
  out.height = client.height + 2 * kPictureMargin;
  for (HWND popup : popups) {
    RECT r;
    GetWindowRect(popup, &r);
    // Only the height grows, to hold a pop-up reaching below the dialog; a pop-up past the right
    // edge is clipped instead.
    out.height = std::max<int>(out.height, r.bottom - origin.y + kPictureMargin * 2);
  }
  out.data.assign(static_cast<size_t>(out.width) * out.height, 0xFF272727u);
  if (const ui_toolkit::CShadowWindow* shadow = dialog.shadow(); shadow && shadow->surface()) {
    const ui_toolkit::CPicture& s = *shadow->surface();
    // Places the shadow so its inner edge meets the client: a shadow of size 10 starts at 28 - 10
    // = 18.
    const int off = kPictureMargin - shadow->size();
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) {
        const std::uint32_t src = s.pixels()[y * s.width() + x];
        std::uint32_t& dst = out.data[static_cast<size_t>(y + off) * out.width + x + off];
        // Premultiplied "over": each channel is source plus destination scaled by 255 minus source
        // alpha, capped at 255. With source alpha 0x80, inv is 127, and a canvas channel of 0x27
        // keeps 39 * 127 / 255 = 19.
        const std::uint32_t inv = 255 - (src >> 24);
        std::uint32_t result = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
          result |= std::min<std::uint32_t>(255, ((src >> shift) & 0xFF) + ((dst >> shift) & 0xFF) * inv / 255) << shift;
        dst = result;
      }
  }
  const auto paste = [&](const test_support::Pixels& picture, int left, int top) {
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        const int ox = x + left, oy = y + top;
        if (ox >= 0 && oy >= 0 && ox < out.width && oy < out.height)
          out.data[static_cast<size_t>(oy) * out.width + ox] = picture.at(x, y);
      }
  };
  paste(client, kPictureMargin, kPictureMargin);
  for (HWND popup : popups) {
    RECT r;
    GetWindowRect(popup, &r);
    paste(test_support::CaptureClient(popup), r.left - origin.x + kPictureMargin, r.top - origin.y + kPictureMargin);
  }
  return out;
}

}  // namespace popup_dialog_test
