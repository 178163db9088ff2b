#pragma once
// The shown picture onto the clipboard: its full-size, upright, colour-managed pixels as a 32-bit
// top-down DIB (straight alpha) and, when the picture is a file that still exists, the file itself as a
// one-file drop list with "copy" as the preferred drop effect, so both image editors and the file
// manager can paste it.
#include <windows.h>

#include <string>

#include "image/image_effect.h"
#include "image/image_loader.h"

namespace image {

class FCEffectCopyToClipboard final : public FCImageEffect {
 public:
  // owner: the window that owns the clipboard's new contents (the system keeps data set with no owner
  // only on some versions).
  FCEffectCopyToClipboard(HWND owner, std::wstring path) : owner_(owner), path_(std::move(path)) {}
  [[nodiscard]] EffectKind ProcessKind() const override { return EffectKind::kWhole; }
  void ApplyWhole(FCObjImage& image, FCProgressObserver* observer) override;

 private:
  HWND owner_;
  std::wstring path_;
};

// Reads the loader's full source (oriented, colour-managed) and copies it with the effect above. The
// caller waits for the picture's tasks first.
void CopyImageToClipboard(HWND owner, const CWICImageLoader& loader, const std::wstring& path);

}  // namespace image
