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

namespace {

// The resource's bytes in a program loaded as data; empty when it has none.
std::string ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type) {
  HRSRC found = FindResourceW(module, name, type);
  if (!found) return {};
  const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  return data ? std::string(data, SizeofResource(module, found)) : std::string();
}

// A PNG's width and height from its IHDR chunk (big-endian, at bytes 16 and 20).
std::pair<int, int> PngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return {0, 0};
  const auto be32 = [&](size_t at) {
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  return {static_cast<int>(be32(16)), static_cast<int>(be32(20))};
}

}  // namespace

TEST(ShippedPrograms, DeclareWindows10AndPerMonitorDpiAwareness) {
  const std::wstring programs[] = {ViewerPath(), test_support::DistDirectory() + L"Kestrun.exe",
                                   test_support::TestBinDirectory() + L"VistromaTray.exe"};
  for (const std::wstring& path : programs) {
    SCOPED_TRACE(testing::Message() << path);
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    const std::string manifest = ResourceBytes(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    FreeLibrary(module);
    EXPECT_NE(manifest.find("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"), std::string::npos) << "no Windows 10 entry";
    EXPECT_NE(manifest.find(">PerMonitorV2<"), std::string::npos) << "no per-monitor v2 awareness";
    // Systems before Windows 10 1607 read only the older element.
    EXPECT_NE(manifest.find(">true/pm<"), std::string::npos) << "no per-monitor fallback";
  }
}

TEST(ShippedPrograms, CaptionButtonsCarryDoubleSizePictures) {
  HMODULE module =
      LoadLibraryExW(ViewerPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  for (int id : {154, 155, 157, 166}) {  // restore, close, minimise, maximise; the double size at id + 1000
    const auto single = PngSize(ResourceBytes(module, MAKEINTRESOURCEW(id), L"PNG"));
    const auto twice = PngSize(ResourceBytes(module, MAKEINTRESOURCEW(id + 1000), L"PNG"));
    EXPECT_GT(single.first, 0) << id;
    EXPECT_EQ(twice.first, 2 * single.first) << id;
    EXPECT_EQ(twice.second, 2 * single.second) << id;
  }
  FreeLibrary(module);
}
