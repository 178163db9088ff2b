// The conversion plug-in called as the program calls graph\Tollven.dll: with the source, the target, the
// JPEG quality and the orientation; and nothing at all when the library or its export is missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "popup_dialog/format_converter.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

using popup_dialog::CallConvertPlugin;

namespace {

// Reads the file's bytes as UTF-16 code units; integer division drops a trailing odd byte, so 10
// bytes give 5 characters.
std::wstring ReadWide(const std::wstring& path) {
  const std::string bytes = test_support::ReadText(path);
  return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
}

// True for any path with attributes, so a folder counts as existing as well as a file.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

TEST(FormatConverter, CallsThePluginWithTheSourceTargetQualityAndOrientation) {
  test_support::TempDir temp;
  const std::wstring folder = test_support::TestBinDirectory() + L"convert_plugin\\";
  ASSERT_TRUE(Exists(folder + L"graph\\Tollven.dll"));
  struct Case {
    int quality, orientation;
    const wchar_t* expected;
  };
  // The plugin writes the quality, a bar, the orientation and a bar, then the source path, which
  // is appended to this prefix below; an orientation of -1 comes through as the text "-1".
  const Case cases[] = {{90, 6, L"90|6|"}, {100, -1, L"100|-1|"}, {1, 1, L"1|1|"}};
  int n = 0;
  for (const Case& c : cases) {
    const std::wstring source = temp.File(L"照片.png");
    // Each case gets its own numbered target, out0.jpg to out2.jpg, so the text read back can only
    // come from that case's call.
    const std::wstring target = temp.File(L"out" + std::to_wstring(n++) + L".jpg");
    EXPECT_TRUE(CallConvertPlugin(folder, source, target, c.quality, c.orientation));
    EXPECT_EQ(ReadWide(target), c.expected + source);
  }
}

TEST(FormatConverter, AMissingLibraryOrExportDoesNothing) {
  test_support::TempDir temp;
  const std::wstring target = temp.File(L"out.jpg");
  // The bare temporary folder is the missing-library case; the second folder holds the library
  // without its export. Both must return false and leave the target unwritten.
  for (const std::wstring& folder : {temp.path(), test_support::TestBinDirectory() + L"convert_plugin_no_export\\"}) {
    EXPECT_FALSE(CallConvertPlugin(folder, temp.File(L"a.png"), target, 90, 1)) << folder;
    EXPECT_FALSE(Exists(target)) << folder;
  }
  // Checked after the loop, this confirms the second folder tests a missing export rather than a
  // missing library.
  ASSERT_TRUE(Exists(test_support::TestBinDirectory() + L"convert_plugin_no_export\\graph\\Tollven.dll"))
      << "the library is there; only its export is missing";
}
