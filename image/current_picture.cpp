#include "image/current_picture.h"

#include <shlwapi.h>
#include <versionhelpers.h>

#include <vector>

#include "basic_lib/dib_info.h"
#include "basic_lib/text_case.h"
#include "image/format_table.h"
#include "image/orientation.h"
#include "image/picture_writer.h"
#include "image/save_image.h"
#include "image/wic_factory.h"

namespace image {

using Microsoft::WRL::ComPtr;

namespace {

// A rotation that cannot live in a JPEG's tag re-encodes the picture this close to lossless.
constexpr int kRotateSaveQuality = 95;

}  // namespace

CCurrentPicture::~CCurrentPicture() { Reset(); }

basic_lib::CAsyncTaskQueue& CCurrentPicture::GetQueue() {
  if (!queue_) queue_ = std::make_unique<basic_lib::CAsyncTaskQueue>();
  return *queue_;
}

bool CCurrentPicture::Open(const std::wstring& path) {
  const unsigned generation = ++generation_;
  GetQueue().CancelAll();
  path_ = path;
  loader_.reset();
  preview_flag_ = 0;
  preview_.Reset();
  std::wstring opened = path;
  std::shared_ptr<CWICImageLoader> loader;
  if (!opened.empty() && PathFileExistsW(opened.c_str())) {
    wchar_t canonical[MAX_PATH] = {};
    if (opened.size() < MAX_PATH && PathCanonicalizeW(canonical, opened.c_str())) opened = canonical;
    loader = opener_ ? opener_(opened, options_) : OpenImageFile(opened, options_);
  }
  // Reading the file may have let a newer open run (the platform delivers sent messages while some of
  // its calls wait); that one's path, loader and title stand.
  if (generation != generation_) return false;
  path_ = std::move(opened);
  loader_ = std::move(loader);
  const auto [w, h] = GetOrientedSize(loader_.get());
  if (observer_) observer_(path_, loader_ ? &loader_->info : nullptr, w, h);
  return true;
}

void CCurrentPicture::Reset() {
  ++generation_;
  if (queue_) queue_->CancelAll();
  preview_flag_ = 0;
  preview_.Reset();
  loader_.reset();
  queue_.reset();  // waits for a running task
}

bool CCurrentPicture::IsAnimated() const {
  if (!loader_ || !loader_->decoder) return false;
  GUID container{};
  UINT frames = 0;
  return SUCCEEDED(loader_->decoder->GetContainerFormat(&container)) && container == GUID_ContainerFormatGif &&
         SUCCEEDED(loader_->decoder->GetFrameCount(&frames)) && frames > 1;
}

bool CCurrentPicture::IsLongPicture() const {
  const auto [w, h] = GetOrientedSize(loader_.get());
  return w < 1280 && 4LL * w < h;
}

ComPtr<IWICBitmap> WicBitmapFromHbitmap(HBITMAP bitmap) {
  ComPtr<IWICBitmap> out;
  IWICImagingFactory* factory = ImagingFactory();
  BITMAP info{};
  if (!factory || !bitmap || !GetObjectW(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight == 0)
    return out;
  const int w = info.bmWidth, h = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  if (SUCCEEDED(factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &out))) {
    UINT ow = 0, oh = 0;
    if (SUCCEEDED(out->GetSize(&ow, &oh)) && static_cast<int>(ow) == w && static_cast<int>(oh) == h) return out;
    out.Reset();
  }
  // The rows through GDI, top-down, alpha made opaque.
  std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h);
  if (!basic_lib::ReadOpaqueRows(bitmap, w, h, pixels.data())) return out;
  factory->CreateBitmapFromMemory(static_cast<UINT>(w), static_cast<UINT>(h), GUID_WICPixelFormat32bppBGRA,
                                  static_cast<UINT>(w) * 4, static_cast<UINT>(pixels.size() * 4),
                                  reinterpret_cast<BYTE*>(pixels.data()), &out);
  return out;
}

void CCurrentPicture::SetPreview(HBITMAP bitmap) {
  preview_flag_ = 1;
  BITMAP info{};
  if (!bitmap || !GetObjectW(bitmap, sizeof(info), &info)) return;
  UINT current = 0, height = 0;
  if (preview_ && SUCCEEDED(preview_->GetSize(&current, &height)) && static_cast<LONG>(current) >= info.bmWidth) return;
  if (ComPtr<IWICBitmap> made = WicBitmapFromHbitmap(bitmap)) preview_ = made;
}

void CCurrentPicture::Reopen() {
  if (path_.empty()) return;
  if (auto loader = opener_ ? opener_(path_, options_) : OpenImageFile(path_, options_)) loader_ = std::move(loader);
}

bool CCurrentPicture::SaveAs(const std::wstring& target, int jpeg_quality) {
  if (!loader_ || target.empty()) return false;
  // No worker may read the file or the loader while the file is replaced.
  GetQueue().WaitRunning();
  const bool same = basic_lib::EqualsNoCase(target, path_);
  if (!same) return SavePicture(*loader_, path_, target, jpeg_quality);
  // Over the shown file: the new bytes are made from the file as it is, then the file is let go, so
  // that nothing of ours holds it open while it is replaced, and read again.
  std::vector<std::uint8_t> bytes;
  if (!EncodePicture(*loader_, path_, ClassifyImagePath(target), jpeg_quality, bytes)) return false;
  ReleaseFile();
  const bool written = WriteFileReplacing(target, bytes);
  Reopen();
  return written;
}

void CCurrentPicture::ReleaseFile() {
  // Tasks of the picture that have not started never will, and none runs: the loader they share can
  // lose its decoder under them. Those made later read the reopened loader.
  GetQueue().CancelAll();
  GetQueue().WaitRunning();
  if (!loader_) return;
  loader_->decoder.Reset();
  loader_->source.Reset();
}

RotateWrite CCurrentPicture::Rotate(bool clockwise, bool write_back) {
  if (!loader_) return RotateWrite::kNone;
  // Workers read the orientation while they decode.
  GetQueue().WaitRunning();
  const std::uint32_t quarter = clockwise ? 1 : 3;
  if (preview_) {
    // The preview shows the picture as it stood: it turns with it, so the first frame after the turn is right.
    BgraBuffer pixels;
    if (ReadSourcePixels(preview_.Get(), pixels)) {
      ApplyTransform(pixels, quarter, pixels);
      if (ComPtr<IWICBitmap> turned = MakeWicBitmap(pixels)) preview_ = turned;
    }
  }
  const int orientation = NextOrientation(loader_->info.orientation, clockwise);
  loader_->info.orientation = orientation;
  const ImageFileType type = ClassifyImagePath(path_);
  if (!write_back || !IsWritableType(type)) return RotateWrite::kNone;
  // No task of ours may start reading the file while it is replaced; the view makes new ones after the turn.
  GetQueue().CancelAll();
  GetQueue().WaitRunning();
  // A JPEG keeps its pixels: only the tag changes, in a copy that replaces the file.
  if (type == IMG_JPG && IsWindows8OrGreater() &&
      WriteOrientationInPlace(path_, static_cast<std::uint16_t>(orientation)))
    return RotateWrite::kWritten;
  if (SaveAs(path_, kRotateSaveQuality)) return RotateWrite::kWritten;
  // The file was read again as it still is: the turn stays, in memory.
  if (loader_) loader_->info.orientation = orientation;
  return RotateWrite::kFailed;
}

void CCurrentPicture::CopyToClipboard(const std::function<void(const std::wstring&)>& copy) {
  if (!loader_) return;
  GetQueue().WaitRunning();
  if (copy) copy(path_);
}

}  // namespace image
