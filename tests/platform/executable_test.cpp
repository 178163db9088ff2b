// The shipped Vistroma.exe carries its icon. Its headers, imports and version, like every shipped
// binary's, are checked in tests/installer/shipped_binaries_test.cpp.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/test_paths.h"

namespace {

std::wstring ViewerPath() { return test_support::DistDirectory() + L"Vistroma.exe"; }

}  // namespace

TEST(ViewerExecutable, CarriesApplicationIconWithLargeFrame) {
  HMODULE module = LoadLibraryExW(ViewerPath().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(128), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  const DWORD bytes = SizeofResource(module, group);
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
  ASSERT_NE(data, nullptr);
  ASSERT_GE(bytes, 6u);
  // GRPICONDIR: reserved, type 1, count, then 14-byte entries whose first byte is the width (0 means 256).
  const WORD count = *reinterpret_cast<const WORD*>(data + 4);
  ASSERT_GE(bytes, 6u + count * 14u);
  std::vector<int> widths;
  for (WORD i = 0; i < count; ++i) widths.push_back(data[6 + i * 14] == 0 ? 256 : data[6 + i * 14]);
  for (int want : {16, 32, 48, 256})
    EXPECT_NE(std::find(widths.begin(), widths.end(), want), widths.end()) << "no " << want << " px frame";
  FreeLibrary(module);
}
