/*
 * Draws a control tree with GDI+ and blended bitmap copies, shifting client coordinates by
 * ctx.origin and scaling the layout's 96-dpi sizes to ctx.dpi. PaintControl works in layers. First
 * it fills the background colour, then draws the background picture, the state picture and the
 * border. Next comes the control's own content, or otherwise its text and foreground picture.
 * Children are drawn last, in two passes. Pictures come from CToolkit's dpi cache. Fonts come from
 * the layout's Font list, falling back to FontSpec defaults.
 */
#include "ui_toolkit/painter.h"

#include "basic_lib/gdi_draw.h"
#include "basic_lib/gdiplus.h"
#include "ui_toolkit/nine_grid.h"

namespace ui_toolkit {
namespace {

// The Argb value is passed unchanged as the GDI+ ARGB value.
Gdiplus::Color ToColor(Argb c) { return Gdiplus::Color(static_cast<Gdiplus::ARGB>(c)); }

Gdiplus::Rect ToDevice(const PaintContext& ctx, const Rect& r) {
  // Only the position moves by the origin; width and height stay the same.
  return Gdiplus::Rect(r.left + ctx.origin.x, r.top + ctx.origin.y, r.width(), r.height());
}

void Fill(const PaintContext& ctx, const Rect& r, Argb colour) {
  // An alpha byte of 0 means fully transparent, so a colour such as 0x00FF0000 draws nothing.
  if ((colour >> 24) == 0 || r.empty()) return;
  Gdiplus::Graphics g(ctx.dc);
  Gdiplus::SolidBrush brush(ToColor(colour));
  g.FillRectangle(&brush, ToDevice(ctx, r));
}

// The picture that shows the control's present state, falling back to its normal picture.
const ImageSpec& StateImage(const CControlUI& c) {
  const auto pick = [](const ImageSpec& wanted, const ImageSpec& fallback) -> const ImageSpec& {
    return wanted.file.empty() ? fallback : wanted;
  };
  // Being disabled outranks selection, pressing and hover.
  if (!c.IsEnabledInTree()) return pick(c.disabled_image, c.normal_image);
  if (c.IsSelectable() && c.selected) {
    // When the hot picture for the selected state is missing, this falls back to the selected
    // picture, then to the normal one.
    if (c.runtime_state & kStateHot) return pick(c.selected_hot_image, pick(c.selected_image, c.normal_image));
    return pick(c.selected_image, c.normal_image);
  }
  // When there is no pushed picture, a pressed control shows its hot picture, and failing that its
  // normal one.
  if (c.runtime_state & kStatePushed) return pick(c.pushed_image, pick(c.hot_image, c.normal_image));
  if (c.runtime_state & kStateHot) return pick(c.hot_image, c.normal_image);
  return c.normal_image;
}

Argb StateTextColour(const CControlUI& c) {
  if (!c.IsEnabledInTree()) return c.disabled_text_colour;
  // A text colour of 0 counts as unset, so the check falls through to the next state and finally
  // to text_colour.
  if (c.IsSelectable() && c.selected && c.selected_text_colour) return c.selected_text_colour;
  if ((c.runtime_state & kStatePushed) && c.pushed_text_colour) return c.pushed_text_colour;
  if ((c.runtime_state & kStateHot) && c.hot_text_colour) return c.hot_text_colour;
  return c.text_colour;
}

std::wstring FaceText(const CControlUI& c) {
  if (c.kind() == ControlKind::kCombo) {
    const auto& items = c.children();
    // A combo shows the selected item's text; an index outside the children, such as -1, falls
    // back to the combo's own text.
    if (c.selected_index >= 0 && c.selected_index < static_cast<int>(items.size())) return items[c.selected_index]->text;
  }
  return c.text;
}

bool Intersects(const Rect& a, const RECT& b) {
  // The edges are half-open, so rectangles that only touch do not count as overlapping.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

void PaintImage(const PaintContext& ctx, const ImageSpec& image, const Rect& bounds) {
  if (image.file.empty()) return;
  // The picture comes at the window's scale, so the cell, the place and the corners the layout gives at
  // 100 % all scale by the same rule.
  const CPicture* picture = CToolkit::Get().Picture(image.file, ctx.source, ctx.dpi);
  if (!picture) return;
  // The source cell is given at 100 % and scaled like everything else; with no cell, the whole
  // picture is used.
  Rect src = image.source ? ScaleForDpi(*image.source, ctx.dpi) : Rect{0, 0, picture->width(), picture->height()};
  // A cell running past the picture is cut back to it; one that ends empty or starts at a negative
  // position draws nothing.
  src.right = std::min(src.right, picture->width());
  src.bottom = std::min(src.bottom, picture->height());
  if (src.empty() || src.left < 0 || src.top < 0) return;
  Rect dst = bounds;
  if (image.dest) {
    const Rect d = ScaleForDpi(*image.dest, ctx.dpi);
    // dest is an offset from the bounds' top-left corner: bounds left 100 with dest left 4 draws
    // from x 104.
    dst = {bounds.left + d.left, bounds.top + d.top, bounds.left + d.right, bounds.top + d.bottom};
  }
  if (dst.empty()) return;
  const basic_lib::BitmapDc from(ctx.dc, picture->bitmap());
  const auto part = [&](const Rect& d, const Rect& s) {
    if (d.empty() || s.empty()) return;
    const RECT source{s.left, s.top, s.right, s.bottom};
    const RECT dest{d.left + ctx.origin.x, d.top + ctx.origin.y, d.right + ctx.origin.x, d.bottom + ctx.origin.y};
    from.DrawTo(ctx.dc, dest, &source, basic_lib::BlitMode::kBlend);
  };
  if (!image.corner) {
    part(dst, src);
    return;
  }
  // The corner sizes are scaled to the dpi too, and each part NineGrid returns is drawn on its
  // own.
  for (const NineGridPart& p : NineGrid(src, dst, ScaleForDpi(*image.corner, ctx.dpi))) part(p.dest, p.source);
}

void PaintText(const PaintContext& ctx, const CControlUI& c, const std::wstring& text, Argb colour) {
  if (text.empty() || (colour >> 24) == 0) return;
  const FontSpec fallback;
  const FontSpec* font_def = ctx.layout ? ctx.layout->FindFont(c.font) : nullptr;
  // The font is looked up by the control's font id, then the layout's first font is tried, then
  // the FontSpec defaults.
  if (!font_def) font_def = ctx.layout && !ctx.layout->fonts.empty() ? &ctx.layout->fonts.front() : &fallback;

  Gdiplus::Graphics g(ctx.dc);
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  int style = Gdiplus::FontStyleRegular;
  if (font_def->bold) style |= Gdiplus::FontStyleBold;
  if (font_def->italic) style |= Gdiplus::FontStyleItalic;
  if (font_def->underline) style |= Gdiplus::FontStyleUnderline;
  Gdiplus::FontFamily family(font_def->face.c_str());
  // A face the system lacks falls back to the generic sans serif one rather than drawing nothing.
  const Gdiplus::FontFamily* use = family.GetLastStatus() == Gdiplus::Ok ? &family : Gdiplus::FontFamily::GenericSansSerif();
  // The size is in pixels, scaled to the window's dpi.
  Gdiplus::Font font(use, static_cast<Gdiplus::REAL>(basic_lib::ScaleForDpi(font_def->size, ctx.dpi)), style,
                     Gdiplus::UnitPixel);

  Gdiplus::StringFormat format;
  format.SetAlignment(c.align == HorizontalAlign::kLeft    ? Gdiplus::StringAlignmentNear
                      : c.align == HorizontalAlign::kRight ? Gdiplus::StringAlignmentFar
                                                           : Gdiplus::StringAlignmentCenter);
  format.SetLineAlignment(c.valign == VerticalAlign::kTop      ? Gdiplus::StringAlignmentNear
                          : c.valign == VerticalAlign::kBottom ? Gdiplus::StringAlignmentFar
                                                               : Gdiplus::StringAlignmentCenter);
  // Text stays on one line unless word_wrap is set, and text that does not fit is cut with an
  // ellipsis.
  if (!c.word_wrap) format.SetFormatFlags(Gdiplus::StringFormatFlagsNoWrap);
  format.SetTrimming(Gdiplus::StringTrimmingEllipsisCharacter);
  const Rect pad = ScaleForDpi(c.text_padding, ctx.dpi);
  // The padding, scaled for dpi, shrinks the control's rectangle from each side.
  const Rect r{c.rect.left + pad.left, c.rect.top + pad.top, c.rect.right - pad.right, c.rect.bottom - pad.bottom};
  const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(r.left + ctx.origin.x),
                              static_cast<Gdiplus::REAL>(r.top + ctx.origin.y), static_cast<Gdiplus::REAL>(r.width()),
                              static_cast<Gdiplus::REAL>(r.height()));
  Gdiplus::SolidBrush brush(ToColor(colour));
  g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, layout, &format, &brush);
}

void PaintWindowBackground(const PaintContext& ctx, int width, int height) {
  const Rect all{0, 0, width, height};
  // The background colour fills the whole client area first, and the picture is drawn over it.
  Fill(ctx, all, ctx.layout->window.back_colour);
  PaintImage(ctx, ctx.layout->window.back_image, all);
}

void PaintControl(const PaintContext& ctx, const CControlUI& c) {
  // This check also skips the whole subtree, because the children are only drawn further down.
  if (!c.visible || c.rect.empty() || !Intersects(c.rect, ctx.clip)) return;
  Argb back = c.back_colour;
  // List elements swap in their selected or hot background colour when one is set; selection wins
  // over hover.
  if (c.kind() == ControlKind::kListElement) {
    if (c.selected && c.selected_back_colour) back = c.selected_back_colour;
    else if ((c.runtime_state & kStateHot) && c.hot_back_colour) back = c.hot_back_colour;
  }
  Fill(ctx, c.rect, back);
  PaintImage(ctx, c.back_image, c.rect);
  PaintImage(ctx, StateImage(c), c.rect);
  // A border is drawn only when its width is positive and its colour has some alpha.
  if (c.border_size > 0 && (c.border_colour >> 24)) {
    Gdiplus::Graphics g(ctx.dc);
    const int border = basic_lib::ScaleForDpi(c.border_size, ctx.dpi);
    Gdiplus::Pen pen(ToColor(c.border_colour), static_cast<Gdiplus::REAL>(border));
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    // The inset pen and the one-pixel shrink of right and bottom keep the stroke inside the
    // control's rectangle.
    g.DrawRectangle(&pen, ToDevice(ctx, Rect{c.rect.left, c.rect.top, c.rect.right - 1, c.rect.bottom - 1}));
  }
  if (!c.PaintContent(ctx)) {
    // Edit controls get no painted text here, because their native windows draw it.
    if (c.kind() != ControlKind::kEdit) PaintText(ctx, c, FaceText(c), StateTextColour(c));
    PaintImage(ctx, c.foreground_image, c.rect);
  }

  if (c.kind() == ControlKind::kCombo) return;  // its elements are the drop-down's rows
  for (int pass = 0; pass < 2; ++pass)  // the flow first, floating controls over it
    for (const auto& child : c.children()) {
      // Pass 0 draws the controls in the flow and pass 1 the floating ones, so floating controls
      // always end up on top.
      if (child->is_float != (pass == 1)) continue;
      // A tab layout paints only the child it currently shows.
      if (c.kind() == ControlKind::kTabLayout && !c.ShowsChild(child.get())) continue;
      PaintControl(ctx, *child);
    }
}

}  // namespace ui_toolkit
