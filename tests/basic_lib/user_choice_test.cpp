// The user's current choice for an extension, read from the shell's UserChoice key as the settings
// dialog reads it to check its boxes. The keys are written by the test itself and removed afterwards.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>

#include "basic_lib/association_changes.h"

namespace {

constexpr wchar_t kFileExts[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

// The tests use the made-up extensions "vzqa" and "vzqb", which no program of the prefix knows.
class UserChoiceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const wchar_t* extension : {L".vzqa", L".vzqb"})
      SHDeleteKeyW(HKEY_CURRENT_USER, (kFileExts + std::wstring(extension)).c_str());
  }
  static void Choose(const std::wstring& extension, const std::wstring& prog_id) {
    const std::wstring key = kFileExts + (L"." + extension) + L"\\UserChoice";
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"ProgId", REG_SZ, prog_id.c_str(),
                              static_cast<DWORD>((prog_id.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
};

}  // namespace

TEST_F(UserChoiceTest, TheViewersIdentifierInAnyCaseIsItsChoiceAndNothingElse) {
  EXPECT_EQ(basic_lib::ViewerProgId(L"png"), L"Vistroma.png");
  EXPECT_FALSE(basic_lib::IsUserChoiceViewer(L"vzqa")) << "no key at all";
  struct Case {
    const wchar_t* prog_id;
    bool viewer;
  };
  const Case cases[] = {
      {L"Vistroma.vzqa", true},
      {L"VISTROMA.VZQA", true},
      {L"Vistroma.vzqb", false},  // another extension's
      {L"Vistroma.Image", false},
      {L"Vistroma.vzqa ", false},
      {L"", false},
      {L"OtherViewer.vzqa", false},
  };
  for (const Case& c : cases) {
    Choose(L"vzqa", c.prog_id);
    EXPECT_EQ(basic_lib::IsUserChoiceViewer(L"vzqa"), c.viewer) << testing::PrintToString(std::wstring(c.prog_id));
  }
  // A value longer than the 260 bytes read is not the viewer's, and is read without harm.
  Choose(L"vzqb", L"Vistroma.vzqb" + std::wstring(200, L'x'));
  EXPECT_FALSE(basic_lib::IsUserChoiceViewer(L"vzqb"));
}
