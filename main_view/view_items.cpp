/*
 * Implements the view's state items. Each constructor sets the item's id and flags. Each Paint
 * draws inside the item's own rectangle with the origin at its top-left. The timed items advance
 * their state in OnTimer and invalidate their rectangle in the view window, which gets the view to
 * repaint them.
 */
#include "main_view/view_items.h"

#include <algorithm>

#include "basic_lib/dpi_scale.h"
#include "basic_lib/gdiplus.h"
#include "image/effect_mirror.h"
#include "main_view/skin_picture.h"
#include "main_view/view_item_geometry.h"

namespace main_view {
namespace {

constexpr COLORREF kLoadErrorText = RGB(105, 105, 105);

}  // namespace

CTurnPageItem::CTurnPageItem(HWND view, bool right) : view_(view), right_(right) {
  id = right ? kItemArrowRight : kItemArrowLeft;
  LoadPicture();
  state &= ~widget_window::kItemVisible;  // until the folder list says there is a neighbour
}

void CTurnPageItem::LoadPicture() {
  // Records the dpi the picture was made at, so OnTimer can tell when the item's dpi has changed
  // and reload.
  picture_dpi_ = dpi;
  LoadSkinPicture(L"turn_page_indicator.png", false, picture_, dpi);
  if (right_) {
    image::FCEffectMirror mirror;
    // The mirror runs in place on the freshly loaded file, so every reload makes the right arrow
    // again.
    image::RunEffect(mirror, picture_, nullptr);
  }
}

void CTurnPageItem::Fade(int step) {
  // Restarting with a new sign reverses the fade from the current opacity. At 10 per 10 ms tick, a
  // full fade takes ten ticks.
  StopTimer();
  step_ = step;
  StartTimer(10);
}

void CTurnPageItem::OnTimer() {
  // The opacity is clamped to 0..100 and the timer stops at either end. From 0 with step +10, the
  // tenth tick reaches 100 and stops.
  opacity_ = std::clamp(opacity_ + step_, 0, 100);
  if (opacity_ == 0 || opacity_ == 100) StopTimer();
  if (picture_dpi_ != dpi) LoadPicture();
  if (picture_.IsValid()) {
    // The working copy is rebuilt from the straight-alpha picture on every tick, so successive
    // fades do not compound on each other.
    working_.Destroy();
    working_.CopyFrom(picture_);
    CEffectFillCurrentAlpha fade(opacity_);
    image::RunEffect(fade, working_, nullptr);
  }
  InvalidateRect(view_, &rect, FALSE);
}

void CTurnPageItem::Paint(HDC dc) {
  // Before the first tick working_ is empty, and at opacity 0 there is nothing to show.
  if (opacity_ == 0 || !working_.IsValid()) return;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  for (const Band& band : ArrowBands(working_.Height(), h)) {
    // Skips empty or reversed bands. These occur when the item is shorter than the picture's
    // unscaled middle.
    if (band.dst_bottom <= band.dst_top || band.src_bottom <= band.src_top) continue;
    const RECT source{0, band.src_top, working_.Width(), band.src_bottom};
    working_.Draw(dc, 0, band.dst_top, w, band.dst_bottom, &source);
  }
}

CLoadingGifItem::CLoadingGifItem(HWND view, int dpi) : view_(view) {
  id = kItemLoading;
  state &= ~widget_window::kItemEnabled;
  // The sprite is a strip of square frames whose side is its height.
  sprite_ = SharedSkinPicture(L"loading.png", true, dpi);
  frame_ = {0, 0, sprite_->Height(), sprite_->Height()};
  StartTimer(100);
}

void CLoadingGifItem::OnTimer() {
  const int side = frame_.right - frame_.left;
  // Steps one square right and wraps once past the strip's width. In a 240×40 strip the frames
  // start at 0, 40 and so on up to 200; the next one, 240..280, goes back to 0. A partial square
  // at the end is never shown.
  OffsetRect(&frame_, side, 0);
  if (frame_.right > sprite_->Width()) frame_ = {0, 0, side, side};
  InvalidateRect(view_, &rect, FALSE);
}

void CLoadingGifItem::Paint(HDC dc) {
  if (!sprite_->IsValid()) return;
  // FitFrame shrinks the square, keeping it square, when the item is smaller than one frame, and
  // centres it.
  const RECT at = FitFrame(rect.right - rect.left, rect.bottom - rect.top, frame_.right - frame_.left);
  sprite_->Draw(dc, at.left, at.top, at.right, at.bottom, &frame_);
}

CLoadErrorItem::CLoadErrorItem(std::wstring name, std::wstring error, int dpi)
    : name_(std::move(name)), error_(std::move(error)) {
  id = kItemLoadError;
  state &= ~widget_window::kItemEnabled;
  LOGFONTW lf{};
  GetObjectW(widget_window::DefaultWidgetFont(), sizeof(lf), &lf);
  // A negative lfHeight asks for character height. 12 points is 120/720 of an inch, so at 96 dpi
  // this is -16 pixels.
  lf.lfHeight = -MulDiv(120, basic_lib::ValidDpi(dpi), 720);  // 12 points
  lf.lfQuality = CLEARTYPE_QUALITY;
  font_.reset(CreateFontIndirectW(&lf));
}

void CLoadErrorItem::Paint(HDC dc) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  basic_lib::ScopedSelectObject font(dc, font_.get());
  SetTextColor(dc, kLoadErrorText);
  SetBkMode(dc, TRANSPARENT);
  std::wstring name = name_;
  // The name is bottom-aligned in the upper half and the error top-aligned in the lower half, so
  // they meet at the middle. Text too wide ends in an ellipsis.
  RECT upper{0, 0, w, h / 2}, lower{0, h / 2, w, h};
  DrawTextW(dc, name.data(), static_cast<int>(name.size()), &upper,
            DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  DrawTextW(dc, error_.data(), static_cast<int>(error_.size()), &lower,
            DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

CTipItem::CTipItem(std::wstring tip)
    : background_(SharedSkinPicture(L"not_exist_bg.png", true)), tip_(std::move(tip)) {}

void CTipItem::Paint(HDC dc) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  // The background is stretched over the whole item.
  if (background_->IsValid()) background_->Draw(dc, 0, 0, w, h);
  Gdiplus::Graphics g(dc);
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  Gdiplus::FontFamily family(L"微软雅黑");
  // Falls back to the generic sans-serif family when the named family cannot be made. The size is
  // 18 pixels scaled to the item's dpi.
  Gdiplus::Font font(family.GetLastStatus() == Gdiplus::Ok ? &family : Gdiplus::FontFamily::GenericSansSerif(),
                     static_cast<Gdiplus::REAL>(basic_lib::ScaleForDpi(18, dpi)), Gdiplus::FontStyleRegular,
                     Gdiplus::UnitPixel);
  Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  const Gdiplus::RectF box(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
  g.DrawString(tip_.c_str(), static_cast<INT>(tip_.size()), &font, box, &format, &white);
}

CWelcomeSlogonItem::CWelcomeSlogonItem(int dpi) {
  id = kItemSlogan;
  LoadSkinPicture(L"home_slogan.png", true, picture, dpi);
  // The rectangle carries the picture's size, which the layout reads back as the slogan's size.
  rect = {0, 0, picture.Width(), picture.Height()};
}

CWelcomeOpenItem::CWelcomeOpenItem(int dpi) {
  id = kItemOpenButton;
  sheet = SharedSkinPicture(L"home_open.png", true, dpi);
  const SIZE size = face_size();
  // As with the slogan, the layout reads the button's size from this rectangle.
  rect = {0, 0, size.cx, size.cy};
}

// The sheet holds three faces across its width, so one face is a third of it.
SIZE CWelcomeOpenItem::face_size() const { return {sheet->Width() / 3, sheet->Height()}; }

void CWelcomeOpenItem::Paint(HDC dc) {
  if (!sheet->IsValid()) return;
  const SIZE size = face_size();
  // Pressed wins over hover. Face 1 cuts the cell from x = size.cx to 2 × size.cx.
  const int face = Is(widget_window::kItemPressed) ? 2 : Is(widget_window::kItemHover) ? 1 : 0;
  const RECT cell{face * size.cx, 0, (face + 1) * size.cx, size.cy};
  sheet->Draw(dc, 0, 0, size.cx, size.cy, &cell);
}

}  // namespace main_view
