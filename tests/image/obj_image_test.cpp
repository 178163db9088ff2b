// FCObjImage on real DIB sections, WIC sources and GDI+ bitmaps.
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "basic_lib/gdiplus.h"
#include "image/obj_image.h"

using image::FCObjImage;
using Microsoft::WRL::ComPtr;

namespace {

// Reads the whole bitmap back as a top-down 32-bit DIB and returns pixel (x, y) as 0xRRGGBB. The
// one-pixel header size is replaced once GetObjectW has given the real size.
std::uint32_t PixelAt(HDC dc, HBITMAP bitmap, int x, int y) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = 1;
  bi.bmiHeader.biHeight = 1;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  std::vector<std::uint32_t> rows(static_cast<size_t>(info.bmWidth) * info.bmHeight);
  bi.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks GetDIBits for top-down rows, so y counts from the top, as the tests'
  // expectations do.
  bi.bmiHeader.biHeight = -info.bmHeight;
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), rows.data(), &bi, DIB_RGB_COLORS);
  return rows[static_cast<size_t>(y) * info.bmWidth + x] & 0xFFFFFF;
}

}  // namespace

// Each bad shape is tried right after a good 4 x 4 image exists. A failed Create must leave the
// image empty (width and bits 0), not keep the old one. Zero or negative sizes, 16 bits and 1 bit
// are all refused.
TEST(ObjImage, CreateRejectsBadShapesAndSetsStrides) {
  FCObjImage img;
  for (const auto& [w, h, bpp] : {std::tuple{0, 10, 32}, std::tuple{10, 0, 32}, std::tuple{10, 10, 16},
                                  std::tuple{-3, 10, 24}, std::tuple{10, 10, 1}}) {
    ASSERT_TRUE(img.Create(4, 4, 32));
    EXPECT_FALSE(img.Create(w, h, bpp)) << w << "x" << h << "x" << bpp;
    EXPECT_FALSE(img.IsValid());
    EXPECT_EQ(img.Width(), 0);
    EXPECT_EQ(img.ColorBits(), 0);
  }
  // Rows are padded to whole 4-byte words. For example, 3 px at 24 bits is 9 bytes, rounded up to
  // 12; 5 px at 8 bits is 5, rounded to 8; 7 px at 32 bits is already 28.
  for (const auto& [w, bpp, stride] : {std::tuple{3, 24, 12}, std::tuple{1, 24, 4}, std::tuple{5, 8, 8},
                                       std::tuple{7, 32, 28}, std::tuple{4, 8, 4}}) {
    ASSERT_TRUE(img.Create(w, 2, bpp));
    EXPECT_EQ(img.Stride(), stride) << w << " px " << bpp << " bpp";
  }
}

// A positive height stores rows bottom-up and a negative one top-down. Height() reports 5 either
// way, and RowPointer hides the order.
TEST(ObjImage, RowZeroIsTheTopInBothStorageOrders) {
  FCObjImage bottom_up, top_down;
  ASSERT_TRUE(bottom_up.Create(3, 5, 24));
  ASSERT_TRUE(top_down.Create(3, -5, 24));
  EXPECT_EQ(bottom_up.Height(), 5);
  EXPECT_EQ(top_down.Height(), 5);
  // Bottom-up with a 12-byte stride: row 0, the top, is the last stored row, 4 strides in.
  EXPECT_EQ(bottom_up.RowPointer(0), bottom_up.Pixels() + 4 * 12);
  EXPECT_EQ(bottom_up.RowPointer(4), bottom_up.Pixels());
  EXPECT_EQ(top_down.RowPointer(0), top_down.Pixels());
  EXPECT_EQ(top_down.RowPointer(1), top_down.Pixels() + 12);

  // Drawn, row 0 is the top of the picture either way.
  for (FCObjImage* img : {&bottom_up, &top_down}) {
    // 12 bytes a row times 5 rows clears the whole buffer.
    std::memset(img->Pixels(), 0, 12 * 5);
    // A 24-bit pixel is stored B, G, R, so byte 2 of the first pixel is its red.
    img->RowPointer(0)[2] = 0xFF;  // red, top-left
    HDC screen = GetDC(nullptr);
    HBITMAP target = CreateCompatibleBitmap(screen, 3, 5);
    {
      // The scope closes before PixelAt reads the target, so the drawing is done by then.
      image::CMemDCScope scope(target);
      img->Draw(scope.dc(), 0, 0, 3, 5);
    }
    EXPECT_EQ(PixelAt(screen, target, 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelAt(screen, target, 0, 4), 0u);
    DeleteObject(target);
    ReleaseDC(nullptr, screen);
  }
}

// CopyFrom gets its own buffer and keeps the offsets and the sign of the height. TakeOver moves
// the buffer itself and leaves the source invalid.
TEST(ObjImage, CopyTakeOverAndAttach) {
  FCObjImage source, copy;
  ASSERT_TRUE(source.Create(2, 3, 32));
  source.x_offset = 5;
  source.y_offset = -7;
  source.RowPointer(1)[0] = 42;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.SignedHeight(), 3) << "the storage order is kept";
  EXPECT_EQ(copy.x_offset, 5);
  EXPECT_EQ(copy.y_offset, -7);
  EXPECT_EQ(copy.RowPointer(1)[0], 42);
  EXPECT_NE(copy.Pixels(), source.Pixels());
  copy.CopyFrom(copy);
  EXPECT_EQ(copy.RowPointer(1)[0], 42) << "a copy of itself changes nothing";
  FCObjImage empty;
  copy.CopyFrom(empty);
  EXPECT_FALSE(copy.IsValid());

  FCObjImage keeper;
  std::uint8_t* pixels = source.Pixels();
  keeper.TakeOver(source);
  EXPECT_FALSE(source.IsValid());
  EXPECT_EQ(keeper.Pixels(), pixels);
  EXPECT_EQ(keeper.Width(), 2);

  // A 4 x 3 image of 32 bits has a 16-byte stride. An attached buffer counts as top-down, so row 2
  // starts 32 bytes in.
  std::vector<std::uint32_t> outside(4 * 3, 0xABCDEF01u);
  {
    FCObjImage view;
    ASSERT_TRUE(view.AttachBuffer(4, 3, outside.data()));
    EXPECT_EQ(view.ColorBits(), 32);
    EXPECT_EQ(view.SignedHeight(), -3);
    EXPECT_EQ(view.RowPointer(2), reinterpret_cast<std::uint8_t*>(outside.data()) + 2 * 16);
    view.Destroy();
  }
  EXPECT_EQ(outside[11], 0xABCDEF01u) << "the outside memory is never freed";
}

TEST(ObjImage, DrawBlendsThirtyTwoBitsAndRestoresTheStretchMode) {
  HDC screen = GetDC(nullptr);
  HBITMAP target = CreateCompatibleBitmap(screen, 4, 4);
  FCObjImage clear, opaque;
  ASSERT_TRUE(clear.Create(4, 4, 32));
  std::memset(clear.Pixels(), 0, 64);  // alpha 0 everywhere
  ASSERT_TRUE(opaque.Create(2, 2, 24));
  std::memset(opaque.Pixels(), 0x80, static_cast<size_t>(opaque.Stride()) * 2);
  {
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    // The first check needs the target already green where the transparent image is drawn. The
    // brush is deleted once the scope has been made.
    image::CMemDCScope scope(target, green);
    DeleteObject(green);
    clear.Draw(scope.dc(), 0, 0, 4, 4);
    // Every alpha is 0, so the blend leaves the destination as it was.
    EXPECT_EQ(PixelAt(scope.dc(), target, 1, 1), 0x00C800u) << "a transparent image leaves the destination";
    SetStretchBltMode(scope.dc(), HALFTONE);
    // 0x80 in every byte of the 24-bit image is grey 0x808080, stretched from 2 x 2 to 4 x 4. The
    // mode set before Draw must still hold after it.
    opaque.Draw(scope.dc(), 0, 0, 4, 4);
    EXPECT_EQ(GetStretchBltMode(scope.dc()), HALFTONE);
    EXPECT_EQ(PixelAt(scope.dc(), target, 3, 3), 0x808080u);
  }
  DeleteObject(target);
  ReleaseDC(nullptr, screen);
}

TEST(ObjImage, FromWicSourceAndGdiplus) {
  ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  {
    ComPtr<IWICImagingFactory> factory;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_PPV_ARGS(&factory)));
    // Memory order is B, G, R, A, so 0xFF0000FF is opaque blue and 0xFFFF0000 opaque red. The
    // stride is 3 px times 4 bytes.
    std::uint32_t pixels[6] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80808080, 0x00000000, 0xFFFFFFFF};
    ComPtr<IWICBitmap> bitmap;
    ASSERT_HRESULT_SUCCEEDED(factory->CreateBitmapFromMemory(3, 2, GUID_WICPixelFormat32bppBGRA, 12, sizeof(pixels),
                                                             reinterpret_cast<BYTE*>(pixels), &bitmap));
    FCObjImage img;
    // Only some target formats are accepted. Gray and RGBA fail and leave the image invalid; PBGRA
    // and 24-bit BGR succeed.
    EXPECT_FALSE(img.CreateFromWicSource(bitmap.Get(), GUID_WICPixelFormat8bppGray));
    EXPECT_FALSE(img.CreateFromWicSource(bitmap.Get(), GUID_WICPixelFormat32bppRGBA));
    EXPECT_FALSE(img.IsValid());
    ASSERT_TRUE(img.CreateFromWicSource(bitmap.Get(), GUID_WICPixelFormat32bppPBGRA));
    EXPECT_EQ(img.SignedHeight(), -2);
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(img.RowPointer(0) + 4), 0xFF00FF00u);
    // Row 1, pixel 0 is 0x80808080. Premultiplying scales each colour by alpha: 128 × 128 / 255 ≈
    // 64, that is 0x40.
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(img.RowPointer(1)), 0x80404040u) << "premultiplied";
    ASSERT_TRUE(img.CreateFromWicSource(bitmap.Get(), GUID_WICPixelFormat24bppBGR));
    EXPECT_EQ(img.ColorBits(), 24);
    // Row 0, pixel 2 is red; at 3 bytes a pixel it starts at byte 6, and its red is byte 8.
    EXPECT_EQ(img.RowPointer(0)[6 + 2], 0xFF);
  }
  CoUninitialize();

  basic_lib::ScopedGdiplus gdiplus;
  Gdiplus::Bitmap bitmap(2, 3, PixelFormat32bppARGB);
  bitmap.SetPixel(0, 0, Gdiplus::Color(255, 255, 0, 0));
  bitmap.SetPixel(1, 2, Gdiplus::Color(128, 0, 0, 255));
  FCObjImage img;
  ASSERT_TRUE(img.CreateFromGdiplusBitmap(bitmap, PixelFormat32bppPARGB));
  EXPECT_EQ(img.SignedHeight(), 3) << "bottom-up";
  EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(img.RowPointer(0)), 0xFFFF0000u) << "GDI+'s top row is row 0";
  // Pixel (1, 2) is blue at alpha 128. Premultiplied as PARGB, its blue becomes 0x80.
  EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(img.RowPointer(2) + 4), 0x80000080u);

  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FCObjImage transparent;
  ASSERT_TRUE(transparent.Create(3, 3, 32));
  std::memset(transparent.Pixels(), 0, 36);
  const basic_lib::ScopedBitmap composed = image::ComposeToBitmap(transparent, blue);
  ASSERT_TRUE(composed);
  HDC screen = GetDC(nullptr);
  // The image is fully transparent, so the composed bitmap shows the blue brush (0x0000FF as
  // 0xRRGGBB).
  EXPECT_EQ(PixelAt(screen, composed.get(), 2, 2), 0x0000FFu) << "the background shows through";
  ReleaseDC(nullptr, screen);
  DeleteObject(blue);
}

TEST(ObjImage, AFailedComposeLeavesTheBitmapItWouldHaveReplaced) {
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  FCObjImage small;
  ASSERT_TRUE(small.Create(2, 2, 32));
  std::memset(small.Pixels(), 0, 16);
  basic_lib::ScopedBitmap shown = image::ComposeToBitmap(small, green);
  ASSERT_TRUE(shown);
  const HBITMAP before = shown.get();

  // A picture whose screen bitmap cannot be made: wider than any bitmap may be (its pixels are never read).
  std::uint32_t pixel = 0;
  FCObjImage too_wide;
  ASSERT_TRUE(too_wide.AttachBuffer(0x8000000, 1, &pixel));
  // The made bitmap replaces the shown one only when it converts to true. A failed compose moves
  // nothing, so the old handle stays owned by `shown`.
  if (basic_lib::ScopedBitmap made = image::ComposeToBitmap(too_wide, green)) shown = std::move(made);
  FCObjImage empty;
  if (basic_lib::ScopedBitmap made = image::ComposeToBitmap(empty, green)) shown = std::move(made);

  EXPECT_EQ(shown.get(), before) << "nothing replaced it";
  // GetObjectType reports OBJ_BITMAP only for a handle that still exists.
  EXPECT_EQ(GetObjectType(before), static_cast<DWORD>(OBJ_BITMAP)) << "and it was not deleted";
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(PixelAt(screen, shown.get(), 1, 1), 0x00C800u) << "its pixels are still there";
  ReleaseDC(nullptr, screen);
  DeleteObject(green);
}
