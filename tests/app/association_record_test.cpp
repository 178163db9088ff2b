// A settings visit's association choices: the JPEG family recorded together, the last state of a box
// kept once, the hand-over text in the map's order, and the record file user_assoc.ini as UTF-16 text
// that the profile functions read back, in folders with non-ASCII names.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/association_record.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace {

struct Choice {
  const wchar_t* extension;
  bool state;
};

std::wstring Recorded(const std::wstring& file, const wchar_t* key) {
  return test_support::ReadProfileValue(file, L"app", key);
}

}  // namespace

TEST(AssociationRecordTest, AVisitsChoicesGiveTheTextAndTheRecord) {
  struct Case {
    std::vector<Choice> choices;
    const wchar_t* text;
  };
  const Case cases[] = {
      {{{L"gif", false}, {L"jpg", true}, {L"png", true}}, L"|gif:0||jfif:1||jpe:1||jpeg:1||jpg:1||png:1|"},
      {{{L"png", true}, {L"png", false}}, L"|png:0|"},              // on and off again: the last state, once
      {{{L"bmp", false}, {L"bmp", true}, {L"bmp", false}, {L"bmp", true}}, L"|bmp:1|"},
      {{{L"JPEG", false}}, L"|jfif:0||jpe:0||jpeg:0||jpg:0|"},  // any member stands for the family, any case
      {{{L"jpg", false}, {L"jfif", true}}, L"|jfif:1||jpe:1||jpeg:1||jpg:1|"},
      {{{L"tiff", true}, {L"tif", false}}, L"|tif:0||tiff:1|"},     // the TIFF names are boxes of their own
      {{}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    test_support::TempDir dir(L"设置 选项");
    const std::wstring file = dir.File(L"user_assoc.ini");
    basic_lib::AssociationChanges changes;
    for (const Choice& choice : c.choices) app::RecordAssociationChoice(changes, choice.extension, choice.state, file);
    EXPECT_EQ(basic_lib::AssociationText(changes), c.text);
    // Every entry of the map is in the file with its state, and nothing else.
    std::size_t keys = 0;
    for (const auto& [extension, state] : changes) {
      EXPECT_EQ(Recorded(file, extension.c_str()), state ? L"1" : L"x") << extension;
      ++keys;
    }
    wchar_t names[512] = {};
    const DWORD n = GetPrivateProfileStringW(L"app", nullptr, L"", names, 512, file.c_str());
    std::size_t listed = 0;
    for (const wchar_t* name = names; name < names + n && *name; name += wcslen(name) + 1) ++listed;
    EXPECT_EQ(listed, keys);
  }
}

TEST(AssociationRecordTest, TheRecordIsUtf16WithAMarkAndKeepsWhatOthersWroteThere) {
  test_support::TempDir dir(L"图片 数据");
  const std::wstring file = dir.File(L"user_assoc.ini");
  basic_lib::AssociationChanges changes;
  app::RecordAssociationChoice(changes, L"png", true, file);
  const std::vector<std::uint8_t> bytes = test_support::ReadBytes(file);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(bytes[3], 0x00) << "UTF-16LE text after the mark";

  // A text outside the ANSI code page that another writer put there survives later choices.
  ASSERT_TRUE(WritePrivateProfileStringW(L"note", L"by", L"用户 ü", file.c_str()));
  app::RecordAssociationChoice(changes, L"gif", false, file);
  EXPECT_EQ(test_support::ReadProfileValue(file, L"note", L"by"), L"用户 ü");
  EXPECT_EQ(Recorded(file, L"png"), L"1");
  EXPECT_EQ(Recorded(file, L"gif"), L"x");
}
