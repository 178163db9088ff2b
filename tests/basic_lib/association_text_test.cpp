// The association hand-over text: built from a change map in its order, and read back by the component
// from untrusted text, where only well-formed tokens count.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "basic_lib/association_text.h"

using basic_lib::AssociationChanges;
using basic_lib::AssociationText;
using basic_lib::ParseAssociationText;
using Tokens = std::vector<std::pair<std::wstring, bool>>;

TEST(AssociationTextTest, TheMapsOrdinalOrderWithEachTokenWrapped) {
  struct Case {
    AssociationChanges changes;
    const wchar_t* text;
  };
  const Case cases[] = {
      {{}, L""},
      {{{L"png", true}}, L"|png:1|"},
      {{{L"png", true}, {L"gif", false}, {L"bmp", true}}, L"|bmp:1||gif:0||png:1|"},
      // Ordinal order: digits before letters, a prefix before its longer names.
      {{{L"tiff", false}, {L"tif", true}, {L"3fr", true}}, L"|3fr:1||tif:1||tiff:0|"},
  };
  for (const Case& c : cases) EXPECT_EQ(AssociationText(c.changes), c.text);
}

TEST(AssociationTextTest, ParsingKeepsWellFormedTokensOnly) {
  struct Case {
    std::wstring text;
    Tokens tokens;
  };
  const Case cases[] = {
      {L"|gif:0||jfif:1||png:1|", {{L"gif", false}, {L"jfif", true}, {L"png", true}}},
      {L"|png:1|gif:0|", {{L"png", true}, {L"gif", false}}},  // one mark between two tokens is enough
      {L"|png:1||png:0|", {{L"png", true}, {L"png", false}}},  // in order: the later one wins when applied
      {L"", {}},
      {L"png:1", {}},                 // no marks
      {L"|png:1", {}},                // no closing mark
      {L"|png:2||png:||:1||png1|", {}},  // states other than 0 or 1, no state, no extension, no colon
      {L"|PNG:1||p.ng:1||png :1||../x:1||a\\b:1|", {}},  // upper case, dots, blanks, path characters
      {L"|png:1:1||png:10||png::1|", {}},
      {L"|abcdefghijklmnop:1||abcdefghijklmnopq:1|", {{L"abcdefghijklmnop", true}}},  // 16 fits, 17 does not
      {L"||||x|y|z:9|||jpg:0|", {{L"jpg", false}}},  // garbage around a good token
      {L"|图片:1||jpé:1|", {}},                        // letters outside a-z
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAssociationText(c.text), c.tokens) << testing::PrintToString(c.text);
}

TEST(AssociationTextTest, ParsingReadsABoundedLengthAndRoundTrips) {
  AssociationChanges changes{{L"gif", false}, {L"jpg", true}, {L"webp", true}};
  const Tokens expected{{L"gif", false}, {L"jpg", true}, {L"webp", true}};
  EXPECT_EQ(ParseAssociationText(AssociationText(changes)), expected);

  // A token that starts past the limit is never read, however long the text.
  std::wstring text(basic_lib::kMaxAssociationText - 3, L'|');
  text += L"|png:1|";
  EXPECT_TRUE(ParseAssociationText(text).empty());
  text = L"|bmp:1|" + text;
  EXPECT_EQ(ParseAssociationText(text), (Tokens{{L"bmp", true}}));
}
