#include "image/first_picture_warmup.h"

#include <windows.h>
#include <objbase.h>

#include "image/format_table.h"
#include "image/thumbnail_cache.h"

namespace image {

CFirstPictureWarmup::CFirstPictureWarmup(const std::wstring& path) {
  // The view takes the thumbnail first for the types it can write (the cache is its source for those).
  if (path.empty() || !IsWritableType(ClassifyImagePath(path)) ||
      GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
    return;
  thread_ = std::thread([path] {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    (void)RequestShellThumbnail(path, kLargeThumbnail, ThumbnailMode::kExtractLargeSize);
    if (SUCCEEDED(com)) CoUninitialize();
  });
}

CFirstPictureWarmup::~CFirstPictureWarmup() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace image
