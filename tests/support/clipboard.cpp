/*
 * Reads the clipboard as another program would: it opens it, copies the CF_DIB header and every
 * byte after it, lists the file names of a CF_HDROP, reads the preferred drop effect as a DWORD,
 * and closes it. at() then picks pixels out of the copied rows.
 */
#include "tests/support/clipboard.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>

namespace test_support {

std::uint32_t ClipboardContents::at(int x, int y) const {
  const int h = std::abs(header.biHeight);
  // A positive biHeight means the rows are stored bottom-up. In a 4 x 3 picture, (1, 0) is stored
  // row 2, at offset (2*4 + 1)*4 = 36.
  const int row = header.biHeight < 0 ? y : h - 1 - y;
  const size_t offset = (static_cast<size_t>(row) * header.biWidth + x) * 4;
  // A position outside the copied bytes gives 0.
  if (offset + 4 > rows.size()) return 0;
  std::uint32_t px = 0;
  std::memcpy(&px, &rows[offset], 4);
  return px & 0xFFFFFF;
}

bool EmptyTheClipboard() {
  if (!OpenClipboard(nullptr)) return false;
  const bool emptied = EmptyClipboard() != FALSE;
  CloseClipboard();
  return emptied;
}

ClipboardContents ReadClipboard() {
  ClipboardContents c;
  // If the clipboard cannot be opened, the contents come back empty, with has_dib and
  // has_drop_effect false.
  if (!OpenClipboard(nullptr)) return c;
  if (HANDLE dib = GetClipboardData(CF_DIB)) {
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
    const SIZE_T size = GlobalSize(dib);
    if (bytes && size >= sizeof(BITMAPINFOHEADER)) {
      std::memcpy(&c.header, bytes, sizeof(c.header));
      c.rows.assign(bytes + sizeof(c.header), bytes + size);
      c.has_dib = true;
    }
    if (bytes) GlobalUnlock(dib);
  }
  if (HANDLE drop = GetClipboardData(CF_HDROP)) {
    const auto hdrop = static_cast<HDROP>(drop);
    const UINT n = DragQueryFileW(hdrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      // The first call gives the name's length without its null; the buffer adds room for it and
      // is then cut to the length actually copied.
      std::wstring name(DragQueryFileW(hdrop, i, nullptr, 0) + 1, L'\0');
      name.resize(DragQueryFileW(hdrop, i, name.data(), static_cast<UINT>(name.size())));
      c.files.push_back(name);
    }
  }
  if (HANDLE effect = GetClipboardData(RegisterClipboardFormatW(CFSTR_PREFERREDDROPEFFECT))) {
    if (const auto* value = static_cast<const DWORD*>(GlobalLock(effect))) {
      c.has_drop_effect = true;
      c.drop_effect = *value;
      GlobalUnlock(effect);
    }
  }
  CloseClipboard();
  return c;
}

}  // namespace test_support
