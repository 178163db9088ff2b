#include "image/clipboard_copy.h"

#include <shlobj.h>

#include <cstring>
#include <cwchar>

#include "basic_lib/scoped_handle.h"

namespace image {
namespace {

// A movable global block the clipboard takes over once SetClipboardData succeeds; freed otherwise.
class GlobalBlock {
 public:
  GlobalBlock(UINT flags, SIZE_T size) : memory_(GlobalAlloc(flags, size)) {}
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  ~GlobalBlock() {
    if (memory_) GlobalFree(memory_);
  }
  [[nodiscard]] HGLOBAL get() const { return memory_; }
  void HandTo(UINT format) {
    if (memory_ && SetClipboardData(format, memory_)) memory_ = nullptr;
  }

 private:
  HGLOBAL memory_;
};

class ClipboardScope {
 public:
  // Another program may hold the clipboard for a moment (a clipboard manager reading what it got): it
  // is asked again for half a second before the copy gives up.
  explicit ClipboardScope(HWND owner) {
    for (int attempt = 0; attempt < 20 && !open_; ++attempt) {
      if (attempt) Sleep(25);
      open_ = OpenClipboard(owner) != FALSE;
    }
  }
  ClipboardScope(const ClipboardScope&) = delete;
  ClipboardScope& operator=(const ClipboardScope&) = delete;
  ~ClipboardScope() {
    if (open_) CloseClipboard();
  }
  [[nodiscard]] bool open() const { return open_; }

 private:
  bool open_ = false;
};

void ShowTooLarge() {
  wchar_t caption[64];
  swprintf(caption, 64, L"错误码 : %d", static_cast<int>(GetLastError()));
  MessageBoxW(nullptr, L"图片过大, 放入剪切板失败。请重试！", caption, MB_OK | MB_ICONERROR);
}

// The 40-byte header and the rows as stored; empty when the memory cannot be had.
bool FillDib(GlobalBlock& block, const FCObjImage& image, size_t rows_bytes) {
  void* memory = block.get() ? GlobalLock(block.get()) : nullptr;
  if (!memory) return false;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = image.Width();
  header.biHeight = image.SignedHeight();
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(image.ColorBits());
  std::memcpy(memory, &header, sizeof(header));
  auto* rows = static_cast<std::uint8_t*>(memory) + sizeof(header);
  // SignedHeight tells the storage order; the rows lie in memory in that order from Pixels() on.
  std::memcpy(rows, image.Pixels(), rows_bytes);
  GlobalUnlock(block.get());
  return true;
}

void PlaceFileDrop(const std::wstring& path) {
  const size_t bytes = sizeof(DROPFILES) + sizeof(wchar_t) * (path.size() + 2);
  GlobalBlock files(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  auto* drop = files.get() ? static_cast<DROPFILES*>(GlobalLock(files.get())) : nullptr;
  if (!drop) return;
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<std::uint8_t*>(drop) + sizeof(DROPFILES), path.c_str(), sizeof(wchar_t) * path.size());
  GlobalUnlock(files.get());
  files.HandTo(CF_HDROP);

  GlobalBlock effect(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DWORD));
  auto* value = effect.get() ? static_cast<DWORD*>(GlobalLock(effect.get())) : nullptr;
  if (!value) return;
  *value = DROPEFFECT_COPY;
  GlobalUnlock(effect.get());
  effect.HandTo(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT));
}

}  // namespace

void FCEffectCopyToClipboard::ApplyWhole(FCObjImage& image, FCProgressObserver* /*observer*/) {
  const size_t rows_bytes = static_cast<size_t>(image.Stride()) * image.Height();
  GlobalBlock dib(GMEM_MOVEABLE, rows_bytes + sizeof(BITMAPINFOHEADER));
  if (!FillDib(dib, image, rows_bytes)) {
    ShowTooLarge();
    return;
  }
  ClipboardScope clipboard(owner_);
  if (!clipboard.open()) return;
  EmptyClipboard();
  dib.HandTo(CF_DIB);
  const DWORD attributes = path_.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) PlaceFileDrop(path_);
}

void CopyImageToClipboard(HWND owner, const CWICImageLoader& loader, const std::wstring& path) {
  const auto source = GetFullSource(loader, true);
  BgraBuffer pixels;
  FCObjImage image;
  if (!source) return;
  if (!ReadSourcePixels(source.Get(), pixels) || !image.AttachBuffer(pixels.width, pixels.height, pixels.pixels.data())) {
    ShowTooLarge();  // a readable source whose pixels cannot be held: memory ran out at this size
    return;
  }
  FCEffectCopyToClipboard copy(owner, path);
  RunEffect(copy, image, nullptr);
}

}  // namespace image
