/*
 * Reads the skin pictures and keeps one shared image per name, alpha kind and dpi.
 * SharedSkinPicture fills its cache on the first request: the base-dpi entry comes straight from
 * the file, and any other dpi comes from the base entry or the double-size file, resampled by area
 * when the size differs. LoadSkinPicture hands out a changeable copy of a cached entry.
 */
#include "main_view/skin_picture.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "app/app_paths.h"
#include "image/resample.h"

namespace main_view {
namespace {

std::shared_ptr<const image::FCObjImage> ReadSkinFile(const std::wstring& name, bool premultiplied) {
  auto picture = std::make_shared<image::FCObjImage>();
  const std::wstring path = app::GetExeFolder() + L"resources\\" + name;
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(path.c_str());
  // A missing or broken file stays an empty image, not read again.
  if (bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetWidth() != 0)
    (void)picture->CreateFromGdiplusBitmap(*bitmap, premultiplied ? PixelFormat32bppPARGB : PixelFormat32bppARGB);
  return picture;
}

// The picture at another size, averaged by area; its pixels are resampled as they are (premultiplied ones
// average correctly).
std::shared_ptr<const image::FCObjImage> Resized(const image::FCObjImage& from, int width, int height) {
  auto out = std::make_shared<image::FCObjImage>();
  // Only 32-bit images are copied row by row into the resampler's buffer; any other depth gives an
  // empty image.
  if (from.ColorBits() != 32) return out;
  image::BgraBuffer in, resized;
  in.Resize(from.Width(), from.Height());
  for (int y = 0; y < from.Height(); ++y)
    std::memcpy(in.Row(y), from.RowPointer(y), static_cast<size_t>(from.Width()) * 4);
  if (!image::Resample(in, width, height, image::ResampleFilter::kArea, resized) || !out->Create(width, -height, 32))
    return out;
  for (int y = 0; y < height; ++y) std::memcpy(out->RowPointer(y), resized.Row(y), static_cast<size_t>(width) * 4);
  return out;
}

}  // namespace

std::shared_ptr<const image::FCObjImage> SharedSkinPicture(const wchar_t* name, bool premultiplied, int dpi) {
  static std::map<std::tuple<std::wstring, bool, int>, std::shared_ptr<const image::FCObjImage>> cache;
  dpi = basic_lib::ValidDpi(dpi);
  // The slot reference stays valid through the recursive calls below, since inserting into a
  // std::map moves no existing node; an empty slot means the entry is not made yet.
  auto& slot = cache[{name, premultiplied, dpi}];
  if (slot) return slot;
  if (dpi == basic_lib::kBaseDpi) return slot = ReadSkinFile(name, premultiplied);
  const auto base = SharedSkinPicture(name, premultiplied);
  // With no readable base file, every other dpi of this name shares the same empty base image.
  if (!base->IsValid()) return slot = base;
  const int width = basic_lib::ScaleForDpi(base->Width(), dpi), height = basic_lib::ScaleForDpi(base->Height(), dpi);
  std::shared_ptr<const image::FCObjImage> art;
  if (basic_lib::ArtworkScaleForDpi(dpi) == 2)
    art = SharedSkinPicture(basic_lib::DoubleSizeName(name).c_str(), premultiplied);
  if (!art || !art->IsValid()) art = base;
  if (art->Width() == width && art->Height() == height) return slot = art;
  slot = Resized(*art, width, height);
  // A failed resample falls back to the base image at its 100 % size, so the entry is not empty
  // while the base image is valid.
  if (!slot->IsValid()) slot = base;
  return slot;
}

bool LoadSkinPicture(const wchar_t* name, bool premultiplied, image::FCObjImage& out, int dpi) {
  // Emptied first, so a false return leaves out empty.
  out.Destroy();
  const auto shared = SharedSkinPicture(name, premultiplied, dpi);
  if (!shared->IsValid()) return false;
  out.CopyFrom(*shared);
  return out.IsValid();
}

void CEffectFillCurrentAlpha::ApplyPixel(const image::FCObjImage& image, int x, int y, std::uint8_t* pixel) {
  // Integer arithmetic: an alpha of 255 at 33 % becomes 8415 / 100 = 84.
  pixel[3] = static_cast<std::uint8_t>(pixel[3] * percent_ / 100);
  FCEffectPremultipleAlpha::ApplyPixel(image, x, y, pixel);
}

}  // namespace main_view
