/*
 * Manages FCObjImage's pixels, held either in a GDI DIB section or in an attached outside buffer,
 * and reached through a row table kept top to bottom whatever the storage order. Create makes the
 * DIB and the table. CopyFrom, CreatePremultiplied and the WIC and GDI+ readers fill it, TakeOver
 * moves it, and Draw hands the DIB to the blit helper. CMemDCScope and ComposeToBitmap paint an
 * image over a brush into a new screen-compatible bitmap.
 */
#include "image/obj_image.h"

#include <wrl/client.h>

#include <cstring>
#include <vector>

namespace image {

FCObjImage::~FCObjImage() { Destroy(); }

void FCObjImage::Destroy() {
  dib_.reset();
  rows_.reset();
  // IsValid tests this pointer, so clearing it marks the image empty. An attached buffer is not
  // freed; only the pointer goes.
  pixels_ = nullptr;
  width_ = height_ = bpp_ = signed_height_ = 0;
}

void FCObjImage::BuildRows() {
  const int stride = Stride();
  rows_ = std::make_unique<std::uint8_t*[]>(static_cast<size_t>(height_));
  // Row 0 is the top. For a bottom-up image (positive signed height) that is the last stored row,
  // so with height 3, rows_[0] is pixels_ + 2 * stride.
  for (int i = 0; i < height_; ++i)
    rows_[static_cast<size_t>(i)] = signed_height_ >= 0
                                        ? pixels_ + static_cast<std::ptrdiff_t>(height_ - 1 - i) * stride
                                        : pixels_ + static_cast<std::ptrdiff_t>(i) * stride;
}

bool FCObjImage::Create(int width, int signed_height, int bpp) {
  Destroy();
  if (signed_height == 0 || width <= 0 || (bpp != 8 && bpp != 24 && bpp != 32)) return false;
  // Negating INT32_MIN would overflow, so that height is refused before height_ is derived from
  // it.
  if (signed_height == INT32_MIN) return false;
  width_ = width;
  bpp_ = bpp;
  signed_height_ = signed_height;
  height_ = signed_height < 0 ? -signed_height : signed_height;
  // Header and, up to 8 bits, 256 colour entries, all zero.
  std::vector<std::uint8_t> info(bpp <= 8 ? 1080 : 56, 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  header->biHeight = signed_height;
  header->biPlanes = 1;
  header->biBitCount = static_cast<WORD>(bpp);
  header->biCompression = BI_RGB;
  void* bits = nullptr;
  dib_.reset(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib_ || !bits) {
    Destroy();
    return false;
  }
  pixels_ = static_cast<std::uint8_t*>(bits);
  BuildRows();
  return true;
}

FCObjImage& FCObjImage::CopyFrom(const FCObjImage& source) {
  if (&source == this) return *this;
  if (!source.IsValid()) {
    Destroy();
    return *this;
  }
  if (Create(source.width_, source.signed_height_, source.bpp_)) {
    // Lets pending GDI drawing into the source's DIB finish before its bits are read.
    GdiFlush();
    // Create was given the source's width, signed height and bpp. Both strides and storage orders
    // therefore match, and one block copy suffices.
    std::memcpy(pixels_, source.pixels_, static_cast<size_t>(source.Stride()) * source.height_);
    x_offset = source.x_offset;
    y_offset = source.y_offset;
  }
  return *this;
}

void FCObjImage::TakeOver(FCObjImage& source) {
  if (&source == this) return;
  // Destroying first means the swaps hand the source empty fields, not this image's old pixels.
  Destroy();
  std::swap(width_, source.width_);
  std::swap(height_, source.height_);
  std::swap(signed_height_, source.signed_height_);
  std::swap(bpp_, source.bpp_);
  std::swap(pixels_, source.pixels_);
  std::swap(rows_, source.rows_);
  std::swap(dib_, source.dib_);
}

bool FCObjImage::CreatePremultiplied(const BgraBuffer& pixels) {
  if (pixels.empty() || !Create(pixels.width, -pixels.height, 32)) return false;
  for (int y = 0; y < pixels.height; ++y) {
    const std::uint32_t* src = pixels.Row(y);
    auto* dst = reinterpret_cast<std::uint32_t*>(RowPointer(y));
    for (int x = 0; x < pixels.width; ++x) {
      const std::uint32_t p = src[x], a = p >> 24;
      // Opaque pixels are copied as they are, since multiplying by 255/255 leaves them unchanged.
      if (a == 255) {
        dst[x] = p;
        continue;
      }
      // Rounds to nearest. A channel of 200 at alpha 128 becomes (200 * 128 + 127) / 255 = 100,
      // and alpha 0 makes every channel 0.
      const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
      dst[x] = (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
    }
  }
  return true;
}

bool FCObjImage::AttachBuffer(int width, int height, void* pixels) {
  Destroy();
  if (width <= 0 || height <= 0 || !pixels) return false;
  width_ = width;
  height_ = height;
  bpp_ = 32;
  // The outside buffer is taken as top-down. No DIB is made, so Draw goes through a copy.
  signed_height_ = -height;
  pixels_ = static_cast<std::uint8_t*>(pixels);
  BuildRows();
  return true;
}

void FCObjImage::Draw(HDC dc, int left, int top, int right, int bottom, const RECT* source) const {
  if (!IsValid() || !dc) return;
  if (!dib_) {
    // Pixels someone else owns have no DIB to select: they are drawn through a copy that has one.
    FCObjImage copy;
    copy.CopyFrom(*this);
    copy.Draw(dc, left, top, right, bottom, source);
    return;
  }
  const RECT src = source ? *source : RECT{0, 0, width_, height_};
  // Blending relies on 32-bit pixels being premultiplied; 8- and 24-bit pixels are copied.
  basic_lib::DrawBitmap(dc, dib_.get(), RECT{left, top, right, bottom}, &src,
                        bpp_ == 32 ? basic_lib::BlitMode::kBlend : basic_lib::BlitMode::kCopy);
}

bool FCObjImage::CreateFromWicSource(IWICBitmapSource* source, const WICPixelFormatGUID& format) {
  Destroy();
  int bpp = 0;
  if (format == GUID_WICPixelFormat24bppBGR) bpp = 24;
  else if (format == GUID_WICPixelFormat32bppBGR || format == GUID_WICPixelFormat32bppBGRA ||
           format == GUID_WICPixelFormat32bppPBGRA)
    bpp = 32;
  if (!source || bpp == 0) return false;
  Microsoft::WRL::ComPtr<IWICBitmapSource> converted;
  if (FAILED(WICConvertBitmapSource(format, source, &converted))) return false;
  UINT w = 0, h = 0;
  if (FAILED(converted->GetSize(&w, &h)) || w < 1 || h == 0 || w > INT32_MAX / 32 || h > INT32_MAX / 2) return false;
  if (!Create(static_cast<int>(w), -static_cast<int>(h), bpp)) return false;
  const UINT stride = static_cast<UINT>(Stride());
  const unsigned long long total = static_cast<unsigned long long>(stride) * h;
  // CopyPixels takes a UINT buffer size, so a total above 32 bits is refused rather than
  // truncated.
  if (total > UINT32_MAX || FAILED(converted->CopyPixels(nullptr, stride, static_cast<UINT>(total), pixels_))) {
    Destroy();
    return false;
  }
  return true;
}

bool FCObjImage::CreateFromGdiplusBitmap(Gdiplus::Bitmap& bitmap, Gdiplus::PixelFormat format) {
  // The bit depth is read from bits 8 to 15 of the GDI+ pixel format value; Create refuses any but
  // 8, 24 and 32.
  const int bpp = static_cast<int>((format >> 8) & 0xFF);
  if (!Create(static_cast<int>(bitmap.GetWidth()), static_cast<int>(bitmap.GetHeight()), bpp)) return false;
  // GDI+ writes its top-down rows straight into the bottom-up DIB: the top row first, a negative step.
  Gdiplus::BitmapData data{};
  data.Width = static_cast<UINT>(width_);
  data.Height = static_cast<UINT>(height_);
  data.Stride = -Stride();
  data.PixelFormat = format;
  data.Scan0 = RowPointer(0);
  Gdiplus::Rect all(0, 0, width_, height_);
  // ImageLockModeUserInputBuf makes GDI+ write into the buffer named in data instead of one of its
  // own.
  if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, format, &data) ==
      Gdiplus::Ok)
    bitmap.UnlockBits(&data);
  return IsValid();
}

CMemDCScope::CMemDCScope(HBITMAP bitmap, HBRUSH fill) : mem_(nullptr, bitmap) {
  if (!mem_.dc()) return;
  old_font_ = GetCurrentObject(mem_.dc(), OBJ_FONT);
  SetBkMode(mem_.dc(), TRANSPARENT);
  SetStretchBltMode(mem_.dc(), COLORONCOLOR);
  if (fill && mem_.width() > 0) {
    RECT all{0, 0, mem_.width(), mem_.height()};
    FillRect(mem_.dc(), &all, fill);
  }
}

CMemDCScope::~CMemDCScope() {
  // The font goes back here; the bitmap and the DC with mem_.
  if (mem_.dc() && old_font_) SelectObject(mem_.dc(), old_font_);
}

basic_lib::ScopedBitmap ComposeToBitmap(const FCObjImage& image, HBRUSH background) {
  if (!image.IsValid()) return {};
  basic_lib::ScopedBitmap bitmap;
  {
    // The screen DC is released at the end of this block, once the compatible bitmap exists.
    const basic_lib::ScopedWindowDc screen(nullptr);
    bitmap.reset(CreateCompatibleBitmap(screen.get(), image.Width(), image.Height()));
  }
  if (!bitmap) return {};
  // The brush fills the bitmap first, so pixels with alpha below 255 show the background through
  // the blend.
  CMemDCScope scope(bitmap.get(), background);
  image.Draw(scope.dc(), 0, 0, image.Width(), image.Height());
  return bitmap;
}

}  // namespace image
