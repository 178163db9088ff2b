/*
 * Writes the UTF-16LE mark only into a file this call creates.
 */
#include "basic_lib/unicode_ini.h"

#include <windows.h>

#include "basic_lib/scoped_handle.h"

namespace basic_lib {

bool EnsureUnicodeIni(const std::wstring& path) {
  const ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                          nullptr));
  // CREATE_NEW fails on an existing file; that still counts as success when the path is there.
  if (!file) return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  // FF FE marks UTF-16 little-endian.
  static constexpr unsigned char kByteOrderMark[] = {0xFF, 0xFE};
  DWORD written = 0;
  return WriteFile(file.get(), kByteOrderMark, sizeof(kByteOrderMark), &written, nullptr) && written == 2;
}

}  // namespace basic_lib
