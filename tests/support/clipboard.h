#pragma once
// What another program finds on the clipboard: the DIB's header and the bytes after it, the files of a
// drop list, and the preferred drop effect.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

struct ClipboardContents {
  bool has_dib = false;
  BITMAPINFOHEADER header{};
  std::vector<std::uint8_t> rows;  // the block after the header, as placed
  std::vector<std::wstring> files;
  bool has_drop_effect = false;
  DWORD drop_effect = 0;

  // A 32-bit DIB's pixel at (x, y) of the picture as seen, 0xRRGGBB, whatever the rows' order.
  [[nodiscard]] std::uint32_t at(int x, int y) const;
};

bool EmptyTheClipboard();
[[nodiscard]] ClipboardContents ReadClipboard();

}  // namespace test_support
