// Layout texts that name a language pack's text: the reference form, and its resolution when a layout is
// parsed.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "ui_toolkit/layout_document.h"
#include "ui_toolkit/text_reference.h"

using namespace ui_toolkit;

TEST(TextReference, OnlyTheReferenceFormNamesAText) {
  // 64 characters is the longest section or key accepted; 65 is refused.
  const std::wstring long_part(64, L'K'), too_long(65, L'K');
  const struct {
    std::wstring value;
    std::optional<TextReference> expected;
  } cases[] = {
      {L"lang:LAYOUT_CONTEXT_MENU/1", TextReference{L"LAYOUT_CONTEXT_MENU", L"1"}},
      {L"lang:LAYOUT_COMMON/CLOSE", TextReference{L"LAYOUT_COMMON", L"CLOSE"}},
      {L"lang:app/NAME", TextReference{L"app", L"NAME"}},
      {L"lang:" + long_part + L"/" + long_part, TextReference{long_part, long_part}},
      // Everything else is a text to show as written.
      {L"lang:" + too_long + L"/1", std::nullopt},
      {L"lang:S/" + too_long, std::nullopt},
      {L"打开图片", std::nullopt},
      {L"", std::nullopt},
      {L"lang:", std::nullopt},
      {L"lang:S", std::nullopt},
      {L"lang:S/", std::nullopt},
      {L"lang:/1", std::nullopt},
      {L"lang:S/1/2", std::nullopt},
      {L"lang:S /1", std::nullopt},
      {L"lang:S/1 ", std::nullopt},
      {L" lang:S/1", std::nullopt},
      {L"LANG:S/1", std::nullopt},
      {L"language:S/1", std::nullopt},
      {L"lang:S-1/2", std::nullopt},
      {L"lang:S/ü", std::nullopt},
      {L"Mode: lang:S/1", std::nullopt},
  };
  // Accepted forms are lang: then a section, one slash and a key, built from the letters, digits
  // and underscores the cases use; spaces, other letter case, extra slashes, hyphens or non-ASCII
  // letters leave plain text.
  for (const auto& c : cases) EXPECT_EQ(ParseTextReference(c.value), c.expected) << testing::PrintToString(c.value);

  // Only text and tooltip name texts, in any letter case; other attributes, a longer name and the
  // empty name do not.
  for (const wchar_t* name : {L"text", L"tooltip", L"Text", L"TOOLTIP"}) EXPECT_TRUE(IsTextAttribute(name)) << name;
  for (const wchar_t* name : {L"name", L"group", L"bkimage", L"caption", L"texts", L""})
    EXPECT_FALSE(IsTextAttribute(name)) << name;
}

namespace {

// Like the layout test's helper, but with a text source handed to ParseLayout.
LayoutDocument Parse(const std::string& xml, const TextSource& texts) {
  LayoutDocument doc;
  EXPECT_TRUE(ParseLayout({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()}, doc, texts)) << xml;
  return doc;
}

// known resolves both of its attributes; missing names an absent key; plain has an ordinary text
// and a malformed tooltip reference; the last label holds the reference form in its name and group
// only.
constexpr char kLayout[] = R"(<Window size="200,100">
  <VerticalLayout>
    <Label name="known" text="lang:MENU/1" tooltip="lang:COMMON/CLOSE"/>
    <Label name="missing" text="lang:MENU/99"/>
    <Label name="plain" text="1:1显示图片" tooltip="lang:MENU/"/>
    <Label name="lang:MENU/1" group="lang:MENU/1"/>
  </VerticalLayout>
</Window>)";

}  // namespace

TEST(TextReference, ALayoutShowsThePacksTextsAndReportsTheMissingOnes) {
  const std::map<std::pair<std::wstring, std::wstring>, std::wstring> pack = {
      {{L"MENU", L"1"}, L"Open picture"}, {{L"COMMON", L"CLOSE"}, L"Close"}};
  std::vector<std::pair<std::wstring, std::wstring>> asked;
  // Records every lookup in order, so the test can check which references were asked for, and
  // returns empty for keys the pack lacks.
  const TextSource texts = [&](const std::wstring& section, const std::wstring& key) {
    asked.emplace_back(section, key);
    const auto it = pack.find({section, key});
    return it == pack.end() ? std::wstring() : it->second;
  };
  LayoutDocument doc = Parse(kLayout, texts);
  CControlUI& root = *doc.root;
  EXPECT_EQ(root.Find(L"known")->text, L"Open picture");
  EXPECT_EQ(root.Find(L"known")->tooltip, L"Close");
  // Attribute reads back the resolved text, not the reference.
  EXPECT_EQ(root.Find(L"known")->Attribute(L"text"), L"Open picture");
  EXPECT_EQ(root.Find(L"missing")->text, L"") << "an unresolved reference shows nothing, not its name";
  EXPECT_EQ(root.Find(L"plain")->text, L"1:1显示图片");
  EXPECT_EQ(root.Find(L"plain")->tooltip, L"lang:MENU/");
  ASSERT_NE(root.Find(L"lang:MENU/1"), nullptr) << "names and groups are never looked up";
  EXPECT_EQ(root.Find(L"lang:MENU/1")->group, L"lang:MENU/1");
  // Three lookups in document order; the malformed tooltip, the name and the group are never
  // asked.
  EXPECT_EQ(asked, (std::vector<std::pair<std::wstring, std::wstring>>{
                       {L"MENU", L"1"}, {L"COMMON", L"CLOSE"}, {L"MENU", L"99"}}));
  // Only the missing reference is reported, as Tag.attribute=value, since the source gave an empty
  // text for it.
  EXPECT_EQ(doc.bad_attributes, std::vector<std::wstring>{L"Label.text=lang:MENU/99"});

  // Without a source every reference is missing, and the layout still loads.
  doc = Parse(kLayout, nullptr);
  EXPECT_EQ(doc.root->Find(L"known")->text, L"");
  EXPECT_EQ(doc.root->Find(L"known")->tooltip, L"");
  EXPECT_EQ(doc.root->Find(L"plain")->text, L"1:1显示图片");
  EXPECT_EQ(doc.bad_attributes.size(), 3u);
}
