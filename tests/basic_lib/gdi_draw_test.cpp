// The one bitmap blit: copied, stretched and alpha-blended onto real DCs, and the owners it stands on.
#include "basic_lib/gdi_draw.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "basic_lib/dib_info.h"
#include "basic_lib/scoped_handle.h"

using namespace basic_lib;

namespace {

// A top-down 32-bit DIB section filled with one value.
ScopedBitmap Dib(int w, int h, std::uint32_t fill, std::uint32_t** bits_out = nullptr) {
  // Pixels are filled only when CreateDIBSection gave memory; bits_out lets the caller change
  // single pixels afterwards.
  BITMAPINFO bi = TopDownDibInfo(w, h);
  void* bits = nullptr;
  ScopedBitmap dib(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bits) {
    auto* p = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < w * h; ++i) p[i] = fill;
    if (bits_out) *bits_out = p;
  }
  return dib;
}

// Reads the bitmap back as top-down 32-bit pixels through GetDIBits with the screen DC.
std::vector<std::uint32_t> Read(HBITMAP bitmap, int w, int h) {
  std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
  BITMAPINFO bi = TopDownDibInfo(w, h);
  GetDIBits(ScopedWindowDc(nullptr).get(), bitmap, 0, static_cast<UINT>(h), px.data(), &bi, DIB_RGB_COLORS);
  // Clears the top byte so results compare as 0xRRGGBB colour only.
  for (auto& p : px) p &= 0xFFFFFF;
  return px;
}

}  // namespace

TEST(GdiDraw, CopiesAndStretchesAndPutsTheStretchModeBack) {
  std::uint32_t* source_bits = nullptr;
  const ScopedBitmap source = Dib(2, 1, 0x00FF0000u, &source_bits);
  ASSERT_TRUE(source);
  // Memory holds each pixel as 0x00RRGGBB, so pixel 0 is red and pixel 1 blue.
  source_bits[1] = 0x000000FFu;  // red, blue
  const ScopedBitmap target = Dib(4, 2, 0);
  {
    // BitmapDc keeps the target selected into a memory DC until the end of this block.
    const BitmapDc into(nullptr, target.get());
    ASSERT_TRUE(into);
    // HALFTONE is set first so the next checks can show DrawBitmap puts the caller's mode back.
    SetStretchBltMode(into.dc(), HALFTONE);
    EXPECT_TRUE(DrawBitmap(into.dc(), source.get(), RECT{0, 0, 4, 2}));
    EXPECT_EQ(GetStretchBltMode(into.dc()), HALFTONE);
  }
  // Stretching 2x1 to 4x2 copies each source pixel into a 2x2 block with no smoothing, even though
  // the DC was set to HALFTONE.
  EXPECT_EQ(Read(target.get(), 4, 2), (std::vector<std::uint32_t>{0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF, 0xFF0000,
                                                                  0xFF0000, 0x0000FF, 0x0000FF}));
  {
    const BitmapDc into(nullptr, target.get());
    const RECT blue{1, 0, 2, 1};
    // With a source rectangle, only that part of the bitmap is drawn, here one pixel onto one
    // pixel.
    EXPECT_TRUE(DrawBitmap(into.dc(), source.get(), RECT{3, 1, 4, 2}, &blue)) << "a part, unstretched";
    const RECT red{0, 0, 1, 1};
    EXPECT_TRUE(DrawBitmap(into.dc(), source.get(), RECT{2, 1, 3, 2}, &red));
  }
  // Index 6 is row 1, column 2: red replaced the blue the stretch left there.
  EXPECT_EQ(Read(target.get(), 4, 2)[6], 0xFF0000u);
  EXPECT_EQ(Read(target.get(), 4, 2)[7], 0x0000FFu);
}

TEST(GdiDraw, BlendsPremultipliedPixels) {
  const ScopedBitmap clear = Dib(2, 2, 0x00000000u);
  const ScopedBitmap half = Dib(2, 2, 0x80008000u);  // green at half coverage, premultiplied
  const ScopedBitmap target = Dib(2, 2, 0x00FF0000u);
  {
    const BitmapDc into(nullptr, target.get());
    // A fully transparent source blended over the target leaves it unchanged.
    EXPECT_TRUE(DrawBitmap(into.dc(), clear.get(), RECT{0, 0, 2, 2}, nullptr, BlitMode::kBlend));
  }
  EXPECT_EQ(Read(target.get(), 2, 2)[0], 0xFF0000u) << "nothing covers the red";
  {
    const BitmapDc into(nullptr, target.get());
    // from selects the half-covered bitmap into a DC made for into's device.
    const BitmapDc from(into.dc(), half.get());
    EXPECT_EQ(from.width(), 2);
    EXPECT_EQ(from.height(), 2);
    EXPECT_TRUE(from.DrawTo(into.dc(), RECT{0, 0, 2, 2}, nullptr, BlitMode::kBlend));
  }
  const std::uint32_t mixed = Read(target.get(), 2, 2)[3];
  // Premultiplied blending gives red * (1 - 128/255), about 0x7F, plus the 0x80 green; 2 allows
  // for rounding.
  EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 0x7F, 2) << "half the red left";
  EXPECT_NEAR(static_cast<int>((mixed >> 8) & 0xFF), 0x80, 2) << "half the green over it";
}

TEST(GdiDraw, NothingToDrawFromOrOnto) {
  const ScopedBitmap target = Dib(2, 2, 0);
  const BitmapDc into(nullptr, target.get());
  // A null bitmap or a null DC makes DrawBitmap return false.
  EXPECT_FALSE(DrawBitmap(into.dc(), nullptr, RECT{0, 0, 2, 2}));
  EXPECT_FALSE(DrawBitmap(nullptr, target.get(), RECT{0, 0, 2, 2}));
  // A BitmapDc over no bitmap tests false, and its DrawTo refuses.
  const BitmapDc nothing(nullptr, nullptr);
  EXPECT_FALSE(nothing) << "no bitmap selected";
  EXPECT_FALSE(nothing.DrawTo(into.dc(), RECT{0, 0, 2, 2}));
}

TEST(ScopedOwners, WindowDcModuleAndRegion) {
  {
    ScopedWindowDc screen(nullptr);
    ASSERT_TRUE(screen);
    EXPECT_GT(GetDeviceCaps(screen.get(), LOGPIXELSY), 0);
    // Moving hands the DC over and leaves the source empty.
    ScopedWindowDc moved = std::move(screen);
    EXPECT_FALSE(screen);
    EXPECT_TRUE(moved);
  }
  {
    const ScopedModule module(LoadLibraryW(L"version.dll"));
    ASSERT_TRUE(module);
    // Finding an export shows the owned module handle is live.
    EXPECT_NE(GetProcAddress(module.get(), "GetFileVersionInfoSizeW"), nullptr);
  }
  ScopedRegion region(CreateRectRgn(0, 0, 4, 4));
  ASSERT_TRUE(region);
  const HRGN raw = region.get();
  // reset deletes the region, after which GetObjectType returns 0 for the old handle.
  region.reset();
  EXPECT_EQ(GetObjectType(raw), 0u) << "deleted";
}
