// The settings window's numeric fields: what a typed, emptied or pasted text stores.
#include <gtest/gtest.h>

#include <string>

#include "popup_dialog/setting_rules.h"

// Both rules read leading digits and clamp: zoom to 4–32 with empty giving 8, and quality to 0–100
// with empty giving 80. Text without leading digits, a minus sign included, reads as 0, so zoom
// takes its floor of 4. "12ab" reads as 12.
TEST(SettingRules, NumericFieldsClampWhatIsTyped) {
  struct Case {
    const wchar_t* text;
    int zoom;     // "num_multiple"
    int quality;  // "edt_quality"
  };
  const Case cases[] = {
      {L"2", 4, 2},           {L"5", 5, 5},          {L"31", 31, 31},     {L"32", 32, 32},
      {L"500", 32, 100},      {L"0", 4, 0},          {L"100", 32, 100},   {L"150", 32, 100},
      {L"", 8, 80},           {L"99", 32, 99},       {L"1", 4, 1},        {L"007", 7, 7},
      {L"12ab", 12, 12},      {L"abc", 4, 0},        {L"-5", 4, 0},       {L"99999999999999999999", 32, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    EXPECT_EQ(popup_dialog::MaxZoomFromText(c.text), c.zoom);
    EXPECT_EQ(popup_dialog::JpegQualityFromText(c.text), c.quality);
  }
}

TEST(SettingRules, FileTypePageNamesItsBoxesByExtension) {
  // Boxes are named by lowercase extension. "JPG", "jpeg" and the page's other controls are not
  // association boxes.
  EXPECT_TRUE(popup_dialog::IsAssociationBox(L"jpg"));
  EXPECT_TRUE(popup_dialog::IsAssociationBox(L"exr"));
  for (const wchar_t* other : {L"all", L"sys_panel", L"JPG", L"jpeg", L"", L"loop"})
    EXPECT_FALSE(popup_dialog::IsAssociationBox(other)) << other;
}
