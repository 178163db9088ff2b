#pragma once
// CCurrentPicture: the picture on screen, one per process, made by the view services and handed to those
// who work for it. It holds the shown path, the decoded-image source of that file, the task queue every
// background job for the picture runs on, and the preview a rotation leaves until the file itself catches
// up. Opening another picture ends the old one's work first; tasks keep their own shared reference to the
// loader, so it outlives the switch while they run.
//
// Every open and reset starts a new generation. Work for a picture carries the generation it was made
// for, and its result is delivered only while that generation is current: a late fit frame, a preload
// or an open interrupted by a newer one (a hand-off arriving while the platform pumps sent messages) can
// never show or name a picture that is no longer the current one.
// UI thread only.
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>

#include "image/image_loader.h"
#include "basic_lib/async_task.h"

namespace image {

// What a rotation did to the file.
enum class RotateWrite {
  kNone,     // only the view and the orientation in memory turned
  kWritten,  // the file holds the new orientation
  kFailed,   // writing it back failed; the file is as it was
};

class CCurrentPicture {
 public:
  CCurrentPicture() = default;
  CCurrentPicture(const CCurrentPicture&) = delete;
  CCurrentPicture& operator=(const CCurrentPicture&) = delete;
  ~CCurrentPicture();

  // Told of every opened picture: path, shooting information (null without a loader), oriented size.
  using PictureObserver = std::function<void(const std::wstring&, const CImageExifInfo*, int, int)>;
  void SetPictureObserver(PictureObserver observer) { observer_ = std::move(observer); }
  void SetOpenOptions(const OpenOptions& options) { options_ = options; }
  // How a file is opened: OpenImageFile unless a test hands in another.
  using Opener = std::function<std::shared_ptr<CWICImageLoader>(const std::wstring&, const OpenOptions&)>;
  void SetOpener(Opener opener) { opener_ = std::move(opener); }

  // False when a newer open or reset ran while this one was reading the file: its state stands, and
  // this open's result is dropped.
  bool Open(const std::wstring& path);
  void Reset();
  // Changes with every open and reset.
  [[nodiscard]] unsigned generation() const { return generation_; }
  [[nodiscard]] basic_lib::CAsyncTaskQueue& GetQueue();
  [[nodiscard]] const std::wstring& GetPath() const { return path_; }
  [[nodiscard]] std::shared_ptr<CWICImageLoader> GetLoader() const { return loader_; }

  [[nodiscard]] bool IsAnimated() const;
  [[nodiscard]] bool IsLongPicture() const;

  // Keeps the wider of the handed-over bitmaps as the preview.
  void SetPreview(HBITMAP bitmap);
  // The shown file let go: the picture's tasks are cancelled and its loader, shared with them, drops the
  // decoder that holds the file open.
  void ReleaseFile();
  // The shown file read again into a new loader (after it was replaced).
  void Reopen();
  [[nodiscard]] bool HasPreview() const { return preview_flag_ != 0; }
  [[nodiscard]] IWICBitmapSource* GetPreview() const { return preview_.Get(); }

  // Saves the shown picture as target (a JPEG at jpeg_quality), once no task of the picture runs. A save
  // over the shown file reopens it, so pixels and orientation are the file's again. False when nothing
  // was written: the target is as it was.
  bool SaveAs(const std::wstring& target, int jpeg_quality);
  // A quarter turn of the shown picture: the orientation advances and the preview turns with it. With
  // write_back a writable file takes the new orientation, a JPEG in its tag alone when it has one; the
  // picture's tasks are cancelled first, so the view makes its frames again.
  RotateWrite Rotate(bool clockwise, bool write_back);

  // Waits until no task of the picture runs, then lets copy put the file at the path on the clipboard.
  void CopyToClipboard(const std::function<void(const std::wstring&)>& copy);

 private:
  std::wstring path_;
  unsigned generation_ = 0;
  std::shared_ptr<CWICImageLoader> loader_;
  std::unique_ptr<basic_lib::CAsyncTaskQueue> queue_;
  int preview_flag_ = 0;
  Microsoft::WRL::ComPtr<IWICBitmapSource> preview_;
  OpenOptions options_;
  Opener opener_;
  PictureObserver observer_;
};

// A WIC bitmap of a GDI bitmap with its alpha ignored; the platform's conversion where it works, else a
// copy through GetDIBits.
[[nodiscard]] Microsoft::WRL::ComPtr<IWICBitmap> WicBitmapFromHbitmap(HBITMAP bitmap);

}  // namespace image
