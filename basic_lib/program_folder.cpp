/*
 * Reads the executable's path into a buffer that doubles from MAX_PATH until the path fits, then
 * cuts it just after the last separator.
 */
#include "basic_lib/program_folder.h"

#include <windows.h>

#include <vector>

namespace basic_lib {

std::wstring ProgramFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    // A count equal to the buffer's size means the path was cut short.
    if (n < buffer.size()) {
      std::wstring path(buffer.data(), n);
      return path.substr(0, path.find_last_of(L"\\/") + 1);
    }
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);  // long paths
  }
}

}  // namespace basic_lib
