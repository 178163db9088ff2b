/*
 * Paints a label's text with GDI+ so it stays anti-aliased on both ordinary and layered windows.
 * PaintContent picks a font through MakeFont and a colour by whether the control is enabled in its
 * tree, then hands the box to DrawText. On a layered window the text is first drawn into an owned
 * premultiplied picture, which is then blended onto the device context. Otherwise it is drawn
 * straight onto the context. AlignmentFromText turns layout text into the alignment used there.
 */
#include "popup_dialog/label2.h"

#include <memory>

#include "basic_lib/gdi_draw.h"
#include "basic_lib/gdiplus.h"
#include "basic_lib/text_case.h"
#include "ui_toolkit/painter.h"
#include "ui_toolkit/picture.h"

namespace popup_dialog {
namespace {

using ui_toolkit::HorizontalAlign;

// Falls back in order: the layout's font at index, then the font selected into ctx.dc, then a
// generic sans serif of 12 pixels scaled for ctx.dpi.
std::unique_ptr<Gdiplus::Font> MakeFont(const ui_toolkit::PaintContext& ctx, int index) {
  const ui_toolkit::FontSpec* font_def = ctx.layout ? ctx.layout->FindFont(index) : nullptr;
  if (!font_def) {
    // No font of the layout: the one selected into the device context.
    auto font = std::make_unique<Gdiplus::Font>(ctx.dc, static_cast<HFONT>(GetCurrentObject(ctx.dc, OBJ_FONT)));
    if (font->GetLastStatus() == Gdiplus::Ok) return font;
    return std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(),
                                           static_cast<Gdiplus::REAL>(basic_lib::ScaleForDpi(12, ctx.dpi)),
                                           Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  }
  // Style bits add up, so a bold italic font gets Bold|Italic. A face name GDI+ cannot find falls
  // back to the generic sans serif at the same pixel size.
  int style = Gdiplus::FontStyleRegular;
  if (font_def->bold) style |= Gdiplus::FontStyleBold;
  if (font_def->italic) style |= Gdiplus::FontStyleItalic;
  if (font_def->underline) style |= Gdiplus::FontStyleUnderline;
  Gdiplus::FontFamily family(font_def->face.c_str());
  const Gdiplus::FontFamily* use =
      family.GetLastStatus() == Gdiplus::Ok ? &family : Gdiplus::FontFamily::GenericSansSerif();
  return std::make_unique<Gdiplus::Font>(
      use, static_cast<Gdiplus::REAL>(basic_lib::ScaleForDpi(font_def->size, ctx.dpi)), style, Gdiplus::UnitPixel);
}

void DrawText(Gdiplus::Graphics& g, const std::wstring& text, const Gdiplus::Font& font, Gdiplus::RectF box,
              HorizontalAlign align, ui_toolkit::Argb colour) {
  g.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
  g.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  Gdiplus::StringFormat format;
  // Text is always centred vertically in the box, and any alignment other than left or right
  // centres it horizontally too.
  format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
  format.SetAlignment(align == HorizontalAlign::kLeft    ? Gdiplus::StringAlignmentNear
                      : align == HorizontalAlign::kRight ? Gdiplus::StringAlignmentFar
                                                         : Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush brush{Gdiplus::Color(static_cast<Gdiplus::ARGB>(colour))};
  g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, box, &format, &brush);
}

}  // namespace

// Compared without case, so "Left" and "RIGHT" match; empty or unknown text gives centre.
HorizontalAlign AlignmentFromText(std::wstring_view alignment) {
  if (basic_lib::EqualsNoCase(alignment, L"left")) return HorizontalAlign::kLeft;
  if (basic_lib::EqualsNoCase(alignment, L"right")) return HorizontalAlign::kRight;
  return HorizontalAlign::kCenter;
}

CLabelUI2::CLabelUI2() : CControlUI(ui_toolkit::ControlKind::kLabel, L"Label2") {}

bool CLabelUI2::PaintContent(const ui_toolkit::PaintContext& ctx) const {
  const int w = rect.width(), h = rect.height();
  // Having nothing to draw still counts as a successful paint: every path returns true.
  if (text.empty() || w <= 0 || h <= 0) return true;
  const std::unique_ptr<Gdiplus::Font> font = MakeFont(ctx, this->font);
  const ui_toolkit::Argb colour = IsEnabledInTree() ? text_colour : disabled_text_colour;
  // The control's rectangle is offset by the paint origin, so x and y are positions on ctx.dc.
  const int x = rect.left + ctx.origin.x, y = rect.top + ctx.origin.y;
  if (!ctx.layered) {
    Gdiplus::Graphics g(ctx.dc);
    DrawText(g, text, *font, Gdiplus::RectF(static_cast<Gdiplus::REAL>(x), static_cast<Gdiplus::REAL>(y),
                                            static_cast<Gdiplus::REAL>(w), static_cast<Gdiplus::REAL>(h)),
             align, colour);
    return true;
  }
  // GDI+ drawing through an HDC drops alpha; draw into premultiplied memory it owns the format of.
  const auto layer = ui_toolkit::CPicture::Create(w, h);
  // If the picture cannot be made, the text is skipped for this paint.
  if (!layer) return true;
  {
    // Wraps the picture's pixels with a row stride of w * 4 bytes. The inner scope ends the
    // Graphics and Bitmap, so all drawing is in the pixels before they are blended below.
    Gdiplus::Bitmap bitmap(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE*>(layer->pixels()));
    Gdiplus::Graphics g(&bitmap);
    DrawText(g, text, *font, Gdiplus::RectF(0, 0, static_cast<Gdiplus::REAL>(w), static_cast<Gdiplus::REAL>(h)), align,
             colour);
  }
  const RECT source{0, 0, w, h};
  basic_lib::DrawBitmap(ctx.dc, layer->bitmap(), RECT{x, y, x + w, y + h}, &source, basic_lib::BlitMode::kBlend);
  return true;
}

}  // namespace popup_dialog
