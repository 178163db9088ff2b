#pragma once
// Opening a picture file and producing its pixels at the size the view needs.
//
// OpenImageFile reads only headers, shooting information and the colour profile, through the first
// back-end that takes the file: WIC (with libjpeg-turbo as its JPEG decoder), then GDI+, then the
// sibling library FreeImage.dll. A PNG too large for a full decode within the pixel budget goes to
// libpng alone, read a row at a time and reduced (png_source.h). The loader it returns is shared by the current picture and its
// background tasks; DecodeToSize, GetFullSource and GetScaledSource run on any thread. Pixels are always
// scaled first, then colour-managed and oriented, so those steps work on the small picture.
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/bgra_buffer.h"
#include "image/exif_info.h"
#include "image/pixel_budget.h"

namespace image {

class CWICImageLoader {
 public:
  Microsoft::WRL::ComPtr<IWICBitmapDecoder> decoder;  // null for the fallbacks and our own decoders
  Microsoft::WRL::ComPtr<IWICBitmapSource> source;
  CImageExifInfo info;
  std::vector<std::uint8_t> colour_context;  // the embedded ICC profile; empty when there is none

  // The whole picture in 32bppBGRA as stored (not oriented, not colour-managed), decoded once; the copy
  // holds its part of the pixel budget for as long as anyone shares it. Null when it cannot be read or does
  // not fit beside what is held.
  [[nodiscard]] std::shared_ptr<const BgraBuffer> FullPixels() const;

 private:
  mutable std::mutex lock_;
  mutable std::shared_ptr<const BgraBuffer> full_;  // with its hold on the budget, however long it is shared
};

// How the loader's decoder can reduce the picture while decoding it.
[[nodiscard]] DecodeScaling ScalingOf(const CWICImageLoader& loader);

struct OpenOptions {
  bool orientation_by_tag = false;  // only matters before Windows 8
  std::wstring freeimage_folder;    // where FreeImage.dll is looked for; empty: the program's folder
};

// Nothing when no back-end reads the file, or when the size it declares cannot be shown within the pixel
// budget (decided from its header, before any back-end allocates for it).
[[nodiscard]] std::shared_ptr<CWICImageLoader> OpenImageFile(const std::wstring& path, const OpenOptions& options = {});
// The source's size, swapped when the orientation turns the picture; (0, 0) without a source.
[[nodiscard]] std::pair<int, int> GetOrientedSize(const CWICImageLoader* loader);

// The picture oriented, colour-managed (unless told not to) and scaled to exactly width x height.
bool DecodeToPixels(const CWICImageLoader& loader, int width, int height, bool colour_manage, BgraBuffer& out);
// The same, premultiplied and composed over the background into a new screen bitmap; empty on failure.
[[nodiscard]] basic_lib::ScopedBitmap DecodeToSize(const CWICImageLoader& loader, int width, int height,
                                                   bool colour_manage, HBRUSH background);
// Premultiplies the pixels and composes them over the background into a new screen bitmap; empty on
// failure.
[[nodiscard]] basic_lib::ScopedBitmap ComposePixels(const BgraBuffer& pixels, HBRUSH background);
// Full size, oriented, 32bppBGRA in memory; null when the full size does not fit in the pixel budget.
[[nodiscard]] Microsoft::WRL::ComPtr<IWICBitmap> GetFullSource(const CWICImageLoader& loader, bool colour_manage);
// The full source without colour management at width x height (oriented sizes), high-quality cubic.
[[nodiscard]] Microsoft::WRL::ComPtr<IWICBitmap> GetScaledSource(const CWICImageLoader& loader, int width, int height);

// Copies a WIC source as 32bppBGRA; false when it cannot be read or does not fit in the pixel budget.
bool ReadSourcePixels(IWICBitmapSource* source, BgraBuffer& out);
// A WIC bitmap holding a copy of the pixels; null without a factory.
[[nodiscard]] Microsoft::WRL::ComPtr<IWICBitmap> MakeWicBitmap(const BgraBuffer& pixels);

}  // namespace image
