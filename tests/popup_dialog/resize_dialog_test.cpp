// The resize dialog with real windows: its first texts, digits typed into its edits with the lock ticked
// or not, presets chosen from the drop-down, the save dialog's answers, the close codes, and a screenshot.
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "popup_dialog/resize_dialog.h"
#include "tests/popup_dialog/dialog_driver.h"
#include "tests/popup_dialog/dialog_fixture.h"
#include "tests/popup_dialog/dialog_picture.h"
#include "tests/support/files.h"
#include "tests/support/message_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/dialog_runner.h"
#include "ui_toolkit/toolkit.h"

using popup_dialog::DlgResizeImage2;
using popup_dialog::ResizeChoice;
using popup_dialog::SaveAsAnswer;
using popup_dialog_test::ClickControl;
using popup_dialog_test::Step;
using ui_toolkit::CControlUI;

namespace {

// Each dialog here edits a picture named C:\pics\photo.png; Show returns null when Create fails,
// so tests assert on it before use.
class ResizeDialogTest : public popup_dialog_test::DialogTest {
 protected:
  // A dialog shown without its modal loop, for a test that pumps the messages itself.
  std::unique_ptr<DlgResizeImage2> Show(int width, int height, popup_dialog::AskSaveAsFn ask = nullptr) {
    // The optional ask function stands in for the save dialog; null leaves the dialog's own
    // behaviour in place.
    auto dialog = std::make_unique<DlgResizeImage2>(owner_, width, height, L"C:\\pics\\photo.png", std::move(ask));
    if (!dialog->Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0)) return nullptr;
    // SW_SHOWNA shows the dialog without activating it; there is no modal loop, so the test must
    // pump messages itself.
    ShowWindow(dialog->hwnd(), SW_SHOWNA);
    return dialog;
  }
};

// Text fields are native edit windows held by the control; a missing control gives null.
HWND EditOf(const DlgResizeImage2& dialog, const wchar_t* name) {
  const CControlUI* c = dialog.FindControl(name);
  return c ? static_cast<HWND>(c->native_window) : nullptr;
}

std::wstring TextOf(const DlgResizeImage2& dialog, const wchar_t* name) {
  HWND edit = EditOf(dialog, name);
  if (!edit) return L"<none>";
  wchar_t text[64] = {};
  GetWindowTextW(edit, text, 64);
  return text;
}

// Replaces an edit's text as the keyboard does: everything selected, then each character typed (an empty
// text is a Backspace over the selection).
void Type(HWND edit, const std::wstring& text) {
  SetFocus(edit);
  // Selecting everything first means the typed text replaces the old value rather than adding to
  // it.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // With an empty text, one Backspace clears the selection, leaving the edit empty.
  if (text.empty()) SendMessageW(edit, WM_CHAR, VK_BACK, 0);
  for (const wchar_t ch : text) SendMessageW(edit, WM_CHAR, ch, 0);
}

// Clicks the lock only when its state differs, then pumps until the click has ticked or unticked
// it; an ASSERT here fails the caller's test.
void SetLock(DlgResizeImage2& dialog, bool locked) {
  CControlUI* lock = dialog.FindControl(L"lock");
  ASSERT_NE(lock, nullptr);
  if (lock->selected == locked) return;
  ClickControl(dialog.hwnd(), lock);
  ASSERT_TRUE(test_support::PumpUntil([&] { return lock->selected == locked; })) << "the click ticks the box";
}

// The four edit texts, compared as a whole so a failure prints all of them through the operator
// below.
struct Fields {
  std::wstring wide, height, wide_percent, height_percent;
  bool operator==(const Fields&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Fields& f) {
  return os << testing::PrintToString(f.wide) << " x " << testing::PrintToString(f.height) << ", "
            << testing::PrintToString(f.wide_percent) << "% x " << testing::PrintToString(f.height_percent) << "%";
}
Fields FieldsOf(const DlgResizeImage2& d) {
  return {TextOf(d, L"wide"), TextOf(d, L"height"), TextOf(d, L"wide_percent"), TextOf(d, L"height_percent")};
}

// True once the current resize dialog exists and its window is visible; script steps wait on it
// before acting.
bool DialogShown() {
  return DlgResizeImage2::Current() && DlgResizeImage2::Current()->hwnd() &&
         IsWindowVisible(DlgResizeImage2::Current()->hwnd());
}

}  // namespace

// Presets are 10, 25, 50 and 75 percent of each side, truncated: for 333 x 101, 10 percent gives
// 33X10 and 75 percent gives 249.75 and 75.75, shown as 249X75; a 0 x 0 picture gives 0X0
// throughout.
TEST_F(ResizeDialogTest, OpensWithThePicturesSizeAndThePresets) {
  struct Case {
    int width, height;
    Fields fields;
    std::vector<std::wstring> presets;
    const wchar_t* source_size;
  };
  const Case cases[] = {
      {4000, 3000, {L"4000", L"3000", L"100", L"100"}, {L"400X300", L"1000X750", L"2000X1500", L"3000X2250"},
       L"4000 × 3000 像素"},
      {333, 101, {L"333", L"101", L"100", L"100"}, {L"33X10", L"83X25", L"166X50", L"249X75"}, L"333 × 101 像素"},
      {0, 0, {L"0", L"0", L"100", L"100"}, {L"0X0", L"0X0", L"0X0", L"0X0"}, L"0 × 0 像素"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // Each case gets a fresh dialog, so no state carries over between cases.
    const auto dialog = Show(c.width, c.height);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FieldsOf(*dialog), c.fields);
    std::vector<std::wstring> presets;
    for (const wchar_t* item : {L"item1", L"item2", L"item3", L"item4"})
      presets.push_back(dialog->FindControl(item)->text);
    EXPECT_EQ(presets, c.presets);
    EXPECT_EQ(dialog->FindControl(L"source_size")->text, c.source_size);
  }
}

// The expected state lists the source width and height, the new width and height, then the two
// percents; with the lock ticked one side follows the other at the picture's ratio.
TEST_F(ResizeDialogTest, TypingFollowsTheLock) {
  enum class Input { kTyped, kPasted };  // pasted text skips the edits' digits-only filter
  struct Case {
    bool locked;
    const wchar_t* field;
    std::wstring text;
    Input input;
    Fields fields;
    popup_dialog::ResizeState state;
  };
  // Locked, 1999 wide gives 1999 x 3000 / 4000 = 1499.25, shown as 1499, with the percent shown as
  // 50; unlocked, the height and its percent stay at 3000 and 100.
  const Case cases[] = {
      {true, L"wide", L"2000", Input::kTyped, {L"2000", L"1500", L"50", L"50"}, {4000, 3000, 2000, 1500, 50, 50}},
      {true, L"wide", L"1999", Input::kTyped, {L"1999", L"1499", L"50", L"50"}, {4000, 3000, 1999, 1499, 50, 50}},
      {false, L"wide", L"1999", Input::kTyped, {L"1999", L"3000", L"50", L"100"}, {4000, 3000, 1999, 3000, 50, 100}},
      {false, L"wide_percent", L"50", Input::kTyped, {L"2000", L"3000", L"50", L"100"},
       {4000, 3000, 2000, 3000, 50, 100}},
      {true, L"height_percent", L"25", Input::kTyped, {L"1000", L"750", L"25", L"25"}, {4000, 3000, 1000, 750, 25, 25}},
      {true, L"height", L"", Input::kTyped, {L"0", L"0", L"0", L"0"}, {4000, 3000, 0, 0, 0, 0}},
      {false, L"height", L"", Input::kTyped, {L"4000", L"0", L"100", L"0"}, {4000, 3000, 4000, 0, 100, 0}},
      {true, L"wide", L"12ab", Input::kPasted, {L"12ab", L"9", L"0", L"0"}, {4000, 3000, 12, 9, 0, 0}},
      {true, L"wide", L"abc", Input::kPasted, {L"abc", L"0", L"0", L"0"}, {4000, 3000, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " '" << c.text << "' lock " << c.locked);
    const auto dialog = Show(4000, 3000);
    ASSERT_NE(dialog, nullptr);
    SetLock(*dialog, c.locked);
    HWND edit = EditOf(*dialog, c.field);
    ASSERT_NE(edit, nullptr);
    if (c.input == Input::kTyped) Type(edit, c.text);
    else SetWindowTextW(edit, c.text.c_str());
    EXPECT_EQ(FieldsOf(*dialog), c.fields);
    EXPECT_EQ(dialog->state(), c.state);
  }
}

// The lock is off and the sides already differ, yet each preset sets both sides and both percents
// together and leaves the lock unticked.
TEST_F(ResizeDialogTest, APresetScalesBothSidesWithTheLockOff) {
  const auto dialog = Show(4000, 3000);
  ASSERT_NE(dialog, nullptr);
  SetLock(*dialog, false);
  // With the lock off, height 10 leaves the width at 4000, so the sides' ratio no longer matches
  // the picture's.
  Type(EditOf(*dialog, L"height"), L"10");  // the sides differ before the preset
  CControlUI* combo = dialog->FindControl(L"recommend");
  ASSERT_NE(combo, nullptr);
  struct Case {
    int row;
    Fields fields;
  };
  const Case cases[] = {{1, {L"1000", L"750", L"25", L"25"}},
                        {3, {L"3000", L"2250", L"75", L"75"}},
                        {0, {L"400", L"300", L"10", L"10"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ClickControl(dialog->hwnd(), combo);
    // The drop-down is its own window and opens only after the click is processed, hence the pump
    // before reading its hwnd.
    ASSERT_TRUE(test_support::PumpUntil([&] { return dialog->dropdown() && dialog->dropdown()->IsOpen(); }));
    HWND drop = dialog->dropdown()->hwnd();
    popup_dialog_test::ClickAt(drop, {40, 1 + c.row * 30 + 15});  // a border pixel, then rows of 30
    // Pumping until the combo's index changes means the click on the list has been handled before
    // the fields are read.
    ASSERT_TRUE(test_support::PumpUntil([&] { return combo->selected_index == c.row; }));
    EXPECT_EQ(FieldsOf(*dialog), c.fields);
    EXPECT_FALSE(dialog->FindControl(L"lock")->selected);
  }
}

// Run blocks in its modal loop while a script of steps drives it; the fake ask function records
// each call and returns the case's answers in order.
TEST_F(ResizeDialogTest, RunReturnsTheSizeAndTheTargetOnceASaveNameIsChosen) {
  test_support::TempDir dir;
  const std::wstring current = dir.File(L"海边.png");
  // Creating 海边(1).jpg beside the picture makes the proposed save name skip to 海边(2).jpg.
  ASSERT_TRUE(test_support::Touch(dir.File(L"海边(1).jpg")));
  struct Case {
    const wchar_t* name;
    std::vector<std::optional<SaveAsAnswer>> answers;  // what the save dialog says each time it is asked
    const wchar_t* button;                              // each press; null for Esc
    int code;
    ResizeChoice choice;
  };
  const std::wstring copy = dir.File(L"copy");
  // The answer's number picks the extension when the name has none: 2 gives .png and 5 gives
  // .tiff, while a typed .jpg is kept; cancel, close and Esc all return 2 and leave the choice
  // untouched.
  const Case cases[] = {
      {L"png filter", {SaveAsAnswer{copy, 2}}, L"ok", 1, {2000, 1500, copy + L".png"}},
      {L"named jpg", {SaveAsAnswer{copy + L".jpg", 2}}, L"ok", 1, {2000, 1500, copy + L".jpg"}},
      {L"save dialog cancelled, then a name", {std::nullopt, SaveAsAnswer{copy, 5}}, L"ok", 1,
       {2000, 1500, copy + L".tiff"}},
      {L"cancel", {}, L"cancel", 2, {-1, -1, L"untouched"}},
      {L"close", {}, L"cls", 2, {-1, -1, L"untouched"}},
      {L"esc", {}, nullptr, 2, {-1, -1, L"untouched"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::wstring> proposed;
    std::vector<HWND> owners;
    size_t asked = 0;
    // After the listed answers run out it returns nullopt, as a cancelled save dialog would.
    const auto ask = [&](HWND owner, const std::wstring& name) -> std::optional<SaveAsAnswer> {
      owners.push_back(owner);
      proposed.push_back(name);
      return asked < c.answers.size() ? c.answers[asked++] : std::nullopt;
    };
    std::vector<Step> steps;
    steps.push_back({DialogShown, [] {
                       DlgResizeImage2& d = *DlgResizeImage2::Current();
                       // Typing 2000 with the lock on at first gives 2000 x 1500, the size every
                       // saved case expects.
                       Type(EditOf(d, L"wide"), L"2000");  // the lock is on at first
                     }});
    // One press per answer, so a cancelled save dialog is followed by a second press of ok; with
    // no answers there is a single press.
    const size_t presses = c.answers.empty() ? 1 : c.answers.size();
    for (size_t i = 0; i < presses; ++i)
      steps.push_back({[&, i] { return DialogShown() && asked == i; }, [&c] {
                         HWND d = DlgResizeImage2::Current()->hwnd();
                         if (c.button) ClickControl(d, DlgResizeImage2::Current()->FindControl(c.button));
                         else PostMessageW(d, WM_KEYDOWN, VK_ESCAPE, 0);
                       }});
    popup_dialog_test::StartScript(std::move(steps));

    ResizeChoice choice{-1, -1, L"untouched"};
    // choice starts from marker values so a run that saves nothing is shown to leave it as it was.
    EXPECT_EQ(DlgResizeImage2::Run(owner_, 4000, 3000, current, choice, ask), c.code);
    // Every scripted step must have run, or the run ended before the script reached it.
    EXPECT_EQ(popup_dialog_test::StepsLeft(), 0u);
    EXPECT_EQ(choice.width, c.choice.width);
    EXPECT_EQ(choice.height, c.choice.height);
    EXPECT_EQ(choice.target_path, c.choice.target_path);
    EXPECT_EQ(asked, c.answers.size());
    for (const std::wstring& name : proposed) EXPECT_EQ(name, dir.File(L"海边(2).jpg")) << "(1) exists";
    // The save dialog is asked with the resize dialog as owner, never the test's own window.
    for (HWND owner : owners) EXPECT_NE(owner, owner_) << "the save dialog sits over the resize dialog";
    EXPECT_EQ(DlgResizeImage2::Current(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
}

// The dialog is composed over the canvas with its edits, checked for orange buttons and typed
// digits, then composed again with the preset list open.
TEST_F(ResizeDialogTest, Screenshot) {
  const auto dialog = Show(4032, 3024);
  ASSERT_NE(dialog, nullptr);
  // 50 percent with the lock ticked gives 4032 / 2 = 2016 and 3024 / 2 = 1512.
  Type(EditOf(*dialog, L"wide_percent"), L"50");
  // Focus leaves the edit and the posted messages are pumped before the fields are read and the
  // dialog is pictured.
  SetFocus(dialog->hwnd());
  ASSERT_TRUE(test_support::PumpPosted());
  ASSERT_EQ(FieldsOf(*dialog), (Fields{L"2016", L"1512", L"50", L"50"}));

  // Orange here is red above 0xE0, green between 0x60 and 0xB0, and blue below 0x60.
  const auto is_orange = [](std::uint32_t p) {
    return ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0x60 && ((p >> 8) & 0xFF) < 0xB0 && (p & 0xFF) < 0x60;
  };
  const auto save = [](const wchar_t* file, const test_support::Pixels& picture) {
    const std::wstring path = test_support::ScreenshotPath(file);
    if (!path.empty()) {
      EXPECT_TRUE(test_support::SavePng(path, picture)) << file;
    }
  };
  constexpr int m = popup_dialog_test::kPictureMargin;
  // The edits are windows of their own, which the dialog's picture does not hold: they go over it.
  const test_support::Pixels picture = popup_dialog_test::ComposeOverCanvas(
      *dialog, {EditOf(*dialog, L"wide"), EditOf(*dialog, L"height"), EditOf(*dialog, L"wide_percent"),
                EditOf(*dialog, L"height_percent")});
  const ui_toolkit::Rect ok = dialog->FindControl(L"ok")->rect;
  const ui_toolkit::Rect lock = dialog->FindControl(L"lock")->rect;
  EXPECT_TRUE(is_orange(picture.at(m + ok.left + 10, m + (ok.top + ok.bottom) / 2))) << "the save button";
  EXPECT_TRUE(is_orange(picture.at(m + lock.left + 8, m + lock.top + 17))) << "the ticked lock";
  // The typed numbers are on the screen: dark ink inside the width field.
  const ui_toolkit::Rect wide = dialog->FindControl(L"wide")->rect;
  int ink = 0;
  // The scan is inset 8 pixels horizontally and 6 vertically inside the width field; over 20
  // pixels with a blue channel below 0x80 count as digits.
  for (int y = m + wide.top + 6; y < m + wide.bottom - 6; ++y)
    for (int x = m + wide.left + 8; x < m + wide.right - 8; ++x)
      if ((picture.at(x, y) & 0xFF) < 0x80) ++ink;
  EXPECT_GT(ink, 20) << "the width's digits";
  save(L"resize_box.png", picture);

  // The presets dropped down, the pointer on the third.
  CControlUI* combo = dialog->FindControl(L"recommend");
  ClickControl(dialog->hwnd(), combo);
  ASSERT_TRUE(test_support::PumpUntil([&] { return dialog->dropdown() && dialog->dropdown()->IsOpen(); }));
  HWND drop = dialog->dropdown()->hwnd();
  // The pointer rests on the third row: a border pixel, two rows of 30, then 15 into the row.
  PostMessageW(drop, WM_MOUSEMOVE, 0, MAKELPARAM(40, 1 + 2 * 30 + 15));
  ASSERT_TRUE(test_support::PumpPosted());
  const test_support::Pixels open = popup_dialog_test::ComposeOverCanvas(
      *dialog, {EditOf(*dialog, L"wide"), EditOf(*dialog, L"height"), EditOf(*dialog, L"wide_percent"),
                EditOf(*dialog, L"height_percent"), drop});
  const ui_toolkit::Rect c = combo->rect;
  int row_ink = 0;
  // Four rows of 30 starting one pixel below the combo; the drop-down window is added to the
  // composed picture because it is a window of its own.
  for (int y = m + c.bottom + 1; y < m + c.bottom + 1 + 4 * 30; ++y)
    for (int x = m + c.left + 8; x < m + c.left + 120; ++x)
      if ((open.at(x, y) & 0xFF) < 0x90) ++row_ink;
  EXPECT_GT(row_ink, 200) << "four preset rows under the drop-down";
  save(L"resize_box_presets.png", open);
}

namespace {

// The system save dialog over the resize dialog, once it is up.
HWND SaveDialog() {
  // The first visible window of this thread with the standard dialog class #32770 is taken to be
  // the save dialog.
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM out) {
        wchar_t cls[16] = {};
        GetClassNameW(hwnd, cls, 16);
        if (std::wstring(cls) != L"#32770" || !IsWindowVisible(hwnd)) return TRUE;
        *reinterpret_cast<HWND*>(out) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The file name field: a combo box in the system's dialog, a plain edit in some others.
HWND FileNameField(HWND dialog) {
  // cmb13 and edt1 are the file name control IDs from dlgs.h.
  HWND field = GetDlgItem(dialog, cmb13);
  return field ? field : GetDlgItem(dialog, edt1);
}

std::wstring WindowText(HWND hwnd) {
  wchar_t text[MAX_PATH] = {};
  GetWindowTextW(hwnd, text, MAX_PATH);
  return text;
}

}  // namespace

// Drives the real system save dialog: it checks the proposed name and the owner, then types a
// name, picks a filter row and presses OK.
TEST_F(ResizeDialogTest, TheSystemSaveDialogProposesTheNameAndAnswersWithTheChosenFilter) {
  test_support::TempDir dir;
  const std::wstring current = dir.File(L"海边.png");
  // Only 海边.png exists here, so the proposed name is 海边(1).jpg, unlike the earlier test where (1)
  // was taken.
  ASSERT_TRUE(test_support::Touch(current));
  struct Case {
    const wchar_t* typed;
    int filter_row;  // 0 JPEG, 1 PNG, 2 BMP, 3 GIF, 4 TIFF
    const wchar_t* target;
  };
  // Typed copy with the PNG row gives copy.png; a typed .jpg is kept whatever the row; copy with
  // row 0 gives copy.jpg.
  const Case cases[] = {{L"copy", 1, L"copy.png"}, {L"copy.jpg", 1, L"copy.jpg"}, {L"copy", 0, L"copy.jpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.typed << " row " << c.filter_row);
    std::wstring proposed, owner_ok;
    std::vector<Step> steps;
    steps.push_back({DialogShown, [] {
                       DlgResizeImage2& d = *DlgResizeImage2::Current();
                       ClickControl(d.hwnd(), d.FindControl(L"ok"));
                     }});
    steps.push_back({[] { return SaveDialog() && FileNameField(SaveDialog()); }, [&] {
                       HWND save = SaveDialog();
                       proposed = WindowText(FileNameField(save));
                       owner_ok = GetWindow(save, GW_OWNER) == DlgResizeImage2::Current()->hwnd() ? L"yes" : L"no";
                       SetWindowTextW(FileNameField(save), (dir.path() + c.typed).c_str());
                       HWND types = GetDlgItem(save, cmb1);
                       SendMessageW(types, CB_SETCURSEL, static_cast<WPARAM>(c.filter_row), 0);
                       // CB_SETCURSEL sent by a program does not notify the dialog, so the
                       // selection change is sent by hand as CBN_SELENDOK.
                       SendMessageW(save, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
                       // OK is posted, not sent, so this step returns before the save dialog
                       // closes and the resize dialog finishes its run.
                       PostMessageW(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                    reinterpret_cast<LPARAM>(GetDlgItem(save, IDOK)));
                     }});
    popup_dialog_test::StartScript(std::move(steps));

    ResizeChoice choice;
    // The size stays at the picture's own 640 x 480, since nothing is typed before the save.
    EXPECT_EQ(DlgResizeImage2::Run(owner_, 640, 480, current, choice), popup_dialog::kResizeOk);
    EXPECT_EQ(popup_dialog_test::StepsLeft(), 0u);
    EXPECT_NE(proposed.find(L"海边(1).jpg"), std::wstring::npos) << testing::PrintToString(proposed);
    EXPECT_EQ(owner_ok, L"yes");
    EXPECT_EQ(choice.target_path, dir.File(c.target));
    EXPECT_EQ(choice.width, 640);
    EXPECT_EQ(choice.height, 480);
  }
}
