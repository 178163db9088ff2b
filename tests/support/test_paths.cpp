/*
 * Builds the test folders from the running program's own path, so the working folder never
 * matters; dist and packages hang off it by compile-time relative paths.
 */
#include "tests/support/test_paths.h"

#include <windows.h>

#include <vector>

namespace test_support {

std::wstring TestBinDirectory() {
  std::vector<wchar_t> buffer(32768);
  const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  std::wstring path(buffer.data(), n);
  // With no separator, find_last_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring DistDirectory() { return TestBinDirectory() + VISTROMA_DIST_FROM_TESTS + L"\\"; }

std::wstring PackagesDirectory() { return TestBinDirectory() + VISTROMA_PACKAGES_FROM_TESTS + L"\\"; }

}  // namespace test_support
