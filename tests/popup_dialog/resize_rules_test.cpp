// The resize dialog's arithmetic: presets, edits with and without the aspect lock, typed text that is not
// a plain number, and the name proposed for the resized copy.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "image/format_table.h"
#include "popup_dialog/resize_rules.h"

using popup_dialog::ApplyResizeEdit;
using popup_dialog::ApplyResizePreset;
using popup_dialog::FieldWrite;
using popup_dialog::InitialResizeState;
using popup_dialog::ResizeField;
using popup_dialog::ResizeState;

namespace {

// Short names for the four dialog fields, so each case in the tables below fits on one line.
constexpr ResizeField kW = ResizeField::kWidth, kH = ResizeField::kHeight, kPW = ResizeField::kWidthPercent,
                      kPH = ResizeField::kHeightPercent;

}  // namespace

TEST(ResizeRules, PresetFactorsAndTexts) {
  struct Case {
    int index;
    double factor;
    const wchar_t* text_4000x3000;
    const wchar_t* text_333x101;
  };
  const Case cases[] = {
      {-1, 0.0, L"0X0", L"0X0"},           {0, 0.1, L"400X300", L"33X10"},      {1, 0.25, L"1000X750", L"83X25"},
      {2, 0.5, L"2000X1500", L"166X50"},   {3, 0.75, L"3000X2250", L"249X75"},  {4, 0.0, L"0X0", L"0X0"},
  };
  for (const Case& c : cases) {
    // The factor is compared exactly, so it must be the same double the code computes for that
    // index.
    EXPECT_EQ(popup_dialog::ResizePresetFactor(c.index), c.factor) << c.index;
    EXPECT_EQ(popup_dialog::ResizePresetText(4000, 3000, c.index), c.text_4000x3000) << c.index;
    EXPECT_EQ(popup_dialog::ResizePresetText(333, 101, c.index), c.text_333x101) << c.index;
  }
}

// ApplyResizePreset keeps W0 and H0 and ignores the edited width, height and percentages. It sets
// both sides to the preset's factor times the original and both percentages to the factor times
// 100. Index 7 is out of range and zeroes every derived field.
TEST(ResizeRules, APresetScalesBothSidesFromThePicturesSize) {
  // After some edits W, H and the percentages differ; a preset starts from W0 and H0 again.
  const ResizeState edited{4000, 3000, 123, 2999, 3, 100};
  struct Case {
    int index;
    ResizeState expected;
  };
  const Case cases[] = {
      {0, {4000, 3000, 400, 300, 10, 10}},     {1, {4000, 3000, 1000, 750, 25, 25}},
      {2, {4000, 3000, 2000, 1500, 50, 50}},   {3, {4000, 3000, 3000, 2250, 75, 75}},
      {7, {4000, 3000, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplyResizePreset(edited, c.index), c.expected) << c.index;
  // The starting state shows the order of ResizeState's six members in these tables: original
  // width and height, current width and height, then the width and height percentages.
  EXPECT_EQ(InitialResizeState(4000, 3000), (ResizeState{4000, 3000, 4000, 3000, 100, 100}));
}

// Every case starts from the untouched 4000x3000 state and checks both the new state and the
// ordered texts written back into fields. The edited field appears among the writes only when its
// text was empty, and then it is reset to "0" first. With the lock, the edited side's counterpart
// is written first, then the partner percentage, then the partner size.
TEST(ResizeRules, EditsWithAndWithoutTheLock) {
  const ResizeState start = InitialResizeState(4000, 3000);
  struct Case {
    ResizeField field;
    const wchar_t* text;
    bool locked;
    ResizeState expected;
    std::vector<FieldWrite> writes;
  };
  // Worked case, height "1" with the lock: 1 / 3000 = 0.03 %, which rounds to 0. The width is 4000
  // × 1 / 3000 = 1.33, truncated to 1. So the partner size comes from the pixel ratio, not from
  // the rounded percentage. For "33" in the width percentage: 4000 × 33 / 100 = 1320 and 3000 × 33
  // / 100 = 990.
  const Case cases[] = {
      {kW, L"2000", true, {4000, 3000, 2000, 1500, 50, 50}, {{kPW, L"50"}, {kPH, L"50"}, {kH, L"1500"}}},
      // 49.975 % rounds up; 1499.25 pixels truncate.
      {kW, L"1999", true, {4000, 3000, 1999, 1499, 50, 50}, {{kPW, L"50"}, {kPH, L"50"}, {kH, L"1499"}}},
      {kW, L"1999", false, {4000, 3000, 1999, 3000, 50, 100}, {{kPW, L"50"}}},
      // On a half (exactly 12.5 % and 37.5 %) the percentage rounds away from zero; just under it, down.
      {kW, L"500", false, {4000, 3000, 500, 3000, 13, 100}, {{kPW, L"13"}}},
      {kW, L"499", false, {4000, 3000, 499, 3000, 12, 100}, {{kPW, L"12"}}},
      {kW, L"1500", false, {4000, 3000, 1500, 3000, 38, 100}, {{kPW, L"38"}}},
      {kW, L"8000", true, {4000, 3000, 8000, 6000, 200, 200}, {{kPW, L"200"}, {kPH, L"200"}, {kH, L"6000"}}},
      {kW, L"", true, {4000, 3000, 0, 0, 0, 0}, {{kW, L"0"}, {kPW, L"0"}, {kPH, L"0"}, {kH, L"0"}}},
      {kH, L"1500", true, {4000, 3000, 2000, 1500, 50, 50}, {{kPH, L"50"}, {kPW, L"50"}, {kW, L"2000"}}},
      {kH, L"1", true, {4000, 3000, 1, 1, 0, 0}, {{kPH, L"0"}, {kPW, L"0"}, {kW, L"1"}}},
      {kH, L"", false, {4000, 3000, 4000, 0, 100, 0}, {{kH, L"0"}, {kPH, L"0"}}},
      {kH, L"", true, {4000, 3000, 0, 0, 0, 0}, {{kH, L"0"}, {kPH, L"0"}, {kPW, L"0"}, {kW, L"0"}}},
      {kPW, L"50", false, {4000, 3000, 2000, 3000, 50, 100}, {{kW, L"2000"}}},
      {kPW, L"33", true, {4000, 3000, 1320, 990, 33, 33}, {{kW, L"1320"}, {kPH, L"33"}, {kH, L"990"}}},
      // The partner field gets the typed text itself.
      {kPW, L"050", true, {4000, 3000, 2000, 1500, 50, 50}, {{kW, L"2000"}, {kPH, L"050"}, {kH, L"1500"}}},
      {kPW, L"", true, {4000, 3000, 0, 0, 0, 0}, {{kPW, L"0"}, {kW, L"0"}, {kPH, L"0"}, {kH, L"0"}}},
      {kPH, L"10", false, {4000, 3000, 4000, 300, 100, 10}, {{kH, L"300"}}},
      {kPH, L"150", true, {4000, 3000, 6000, 4500, 150, 150}, {{kH, L"4500"}, {kPW, L"150"}, {kW, L"6000"}}},
  };
  for (const Case& c : cases) {
    // The field enum is printed as its integer; the trace only has to tell the cases apart.
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.field) << " '" << c.text << "' lock " << c.locked);
    const popup_dialog::ResizeEdit edit = ApplyResizeEdit(start, c.field, c.text, c.locked);
    EXPECT_EQ(edit.state, c.expected);
    // The writes are compared as a whole vector, so both their order and the exact text of each
    // one are checked.
    EXPECT_EQ(edit.writes, c.writes);
  }
}

// ParseFieldNumber reads leading decimal digits only. Text starting with anything else, a sign or
// a space included, gives 0. Letters after the digits are dropped. Values past INT_MAX saturate at
// INT_MAX instead of wrapping.
TEST(ResizeRules, TypedTextThatIsNoPlainNumberFailsQuietly) {
  struct Case {
    const wchar_t* text;
    int value;
  };
  const Case cases[] = {
      {L"", 0},           {L"0", 0},          {L"12", 12},         {L"12px", 12},
      {L"x12", 0},        {L"-5", 0},         {L" 7", 0},          {L"2147483647", INT_MAX},
      {L"2147483648", INT_MAX},               {L"99999999999999999999999", INT_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(popup_dialog::ParseFieldNumber(c.text), c.value) << c.text;

  // Huge values and a picture without pixels stay inside int and never divide by zero.
  const ResizeState big = InitialResizeState(60000, 40000);
  const auto huge_width = ApplyResizeEdit(big, kW, L"99999999999", true);
  // Worked numbers: the width saturates at INT_MAX. The height is INT_MAX × 40000 / 60000 =
  // 1431655764.67, truncated to 1431655764. The percentage is INT_MAX × 100 / 60000 = 3579139.41,
  // truncated to 3579139. The intermediate products exceed int, yet the results come out exact.
  EXPECT_EQ(huge_width.state, (ResizeState{60000, 40000, INT_MAX, 1431655764, 3579139, 3579139}));
  const auto huge_percent = ApplyResizeEdit(big, kPH, L"99999999999", true);
  // A percentage this large saturates at INT_MAX, and both pixel sizes derived from it (60000 ×
  // INT_MAX / 100 and more) clamp to INT_MAX as well.
  EXPECT_EQ(huge_percent.state, (ResizeState{60000, 40000, INT_MAX, INT_MAX, INT_MAX, INT_MAX}));
  const ResizeState empty = InitialResizeState(0, 0);
  // With a zero original size there is no ratio. A typed width leaves the height and both
  // percentages at 0 rather than dividing by zero. A percentage typed into the height field sets
  // both percentages while the pixels stay 0.
  EXPECT_EQ(ApplyResizeEdit(empty, kW, L"100", true).state, (ResizeState{0, 0, 100, 0, 0, 0}));
  EXPECT_EQ(ApplyResizeEdit(empty, kPH, L"50", true).state, (ResizeState{0, 0, 0, 0, 50, 50}));
}

// The proposed name drops the last extension of the file name. Only a dot after the last backslash
// counts, so "p.d" is kept and "a.tar.gz" becomes "a.tar". It then appends "(n).jpg" with the
// lowest n from 1 whose path the callback reports free. It asks at most up to 98: when 1 to 98 are
// taken it returns 99 unasked, even if that name exists too.
TEST(ResizeRules, ProposedNameTakesTheFirstFreeNumber) {
  struct Case {
    const wchar_t* current;
    std::set<std::wstring> existing;
    std::wstring expected;
  };
  // Names 1 to 99 are all taken. Removing 98 shows the search reaches the last slot it asks about.
  std::set<std::wstring> all_taken;
  for (int i = 1; i <= 99; ++i) all_taken.insert(L"C:\\p\\a(" + std::to_wstring(i) + L").jpg");
  std::set<std::wstring> all_but_98 = all_taken;
  all_but_98.erase(L"C:\\p\\a(98).jpg");
  const Case cases[] = {
      {L"C:\\p\\a.png", {}, L"C:\\p\\a(1).jpg"},
      {L"C:\\p\\a.png", {L"C:\\p\\a(1).jpg", L"C:\\p\\a(2).jpg"}, L"C:\\p\\a(3).jpg"},
      {L"C:\\p\\a.png", {L"C:\\p\\a(2).jpg"}, L"C:\\p\\a(1).jpg"},
      {L"C:\\p\\a.png", all_but_98, L"C:\\p\\a(98).jpg"},
      {L"C:\\p\\a.png", all_taken, L"C:\\p\\a(99).jpg"},
      {L"C:\\p\\a.tar.gz", {}, L"C:\\p\\a.tar(1).jpg"},
      {L"C:\\p.d\\photo", {}, L"C:\\p.d\\photo(1).jpg"},
      {L"", {}, L"(1).jpg"},
  };
  for (const Case& c : cases) {
    int asked = 0;
    // The callback counts its calls, so the test can check the search stops after at most 98
    // lookups.
    const std::wstring name = popup_dialog::ProposedSaveName(c.current, [&](const std::wstring& n) {
      ++asked;
      return c.existing.count(n) != 0;
    });
    EXPECT_EQ(name, c.expected) << c.current;
    EXPECT_LE(asked, 98) << "the 99th name is taken without asking";
  }
}

// FinishSaveAsName keeps a typed extension it can write and otherwise appends the chosen filter's
// extension. Here filter 1 gives ".jpg", 2 gives ".png" and 5 gives ".tiff". ".webp" is not kept
// as the target, so ".tiff" follows it.
TEST(ResizeRules, TheChosenFilterCompletesANameWithoutAWritableExtension) {
  struct Case {
    const wchar_t* typed;
    int filter;
    const wchar_t* target;
  };
  const Case cases[] = {{L"C:\\p\\copy", 2, L"C:\\p\\copy.png"},
                        {L"C:\\p\\copy.jpg", 2, L"C:\\p\\copy.jpg"},
                        {L"C:\\p\\copy", 1, L"C:\\p\\copy.jpg"},
                        {L"C:\\p\\copy.webp", 5, L"C:\\p\\copy.webp.tiff"}};
  for (const Case& c : cases) EXPECT_EQ(image::FinishSaveAsName(c.typed, c.filter), c.target) << c.typed;
}
