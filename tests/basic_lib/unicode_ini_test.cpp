// INI files created as UTF-16LE keep text outside the ANSI code page through the profile functions, and an
// existing file is never replaced.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "basic_lib/unicode_ini.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

using test_support::ReadProfileValue;

TEST(UnicodeIniTest, ANewFileKeepsNonAnsiTextAndAnExistingOneIsLeftAlone) {
  test_support::TempDir dir(L"配置 ini");
  const std::wstring file = dir.File(L"设置.ini");
  ASSERT_TRUE(basic_lib::EnsureUnicodeIni(file));
  EXPECT_EQ(test_support::ReadBytes(file), (std::vector<std::uint8_t>{0xFF, 0xFE}));

  const std::wstring values[] = {L"中文 café", L"Ελληνικά", L"plain"};
  for (const std::wstring& value : values) {
    ASSERT_TRUE(WritePrivateProfileStringW(L"app", L"value", value.c_str(), file.c_str()));
    EXPECT_EQ(ReadProfileValue(file, L"app", L"value"), value);
  }
  const std::vector<std::uint8_t> written = test_support::ReadBytes(file);
  ASSERT_GE(written.size(), 2u);
  EXPECT_EQ(written[0], 0xFF);
  EXPECT_EQ(written[1], 0xFE);

  // Called again (another writer, a later save): the file and its keys stay as they are.
  EXPECT_TRUE(basic_lib::EnsureUnicodeIni(file));
  EXPECT_EQ(test_support::ReadBytes(file), written);
  EXPECT_EQ(ReadProfileValue(file, L"app", L"value"), L"plain");

  // A folder that does not exist: no file, and false.
  EXPECT_FALSE(basic_lib::EnsureUnicodeIni(dir.File(L"缺少\\a.ini")));
}
