// The format-conversion box run modally and answered with the mouse and Esc: the list it drops down for a
// picture, what Run returns, where the list opens and when it closes, what drags the box, and screenshots.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "popup_dialog/convert_box.h"
#include "popup_dialog/convert_targets.h"
#include "tests/popup_dialog/dialog_driver.h"
#include "tests/popup_dialog/dialog_fixture.h"
#include "tests/popup_dialog/dialog_picture.h"
#include "tests/support/message_pump.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/dialog_runner.h"
#include "ui_toolkit/toolkit.h"

using popup_dialog::CConvertMsgBox;
using popup_dialog::CListWnd;
using popup_dialog_test::ClickControl;
using popup_dialog_test::Step;
using ui_toolkit::CControlUI;

namespace {

// The row texts the list is expected to show, one per target format.
const std::wstring kJpeg = L"JPEG格式 (*.jpg)", kPng = L"PNG格式 (*.png)", kTiff = L"TIFF格式 (*.tiff)",
                   kBmp = L"BMP格式 (*.bmp)";

// Adds nothing to DialogTest; its owner_ window owns every box here.
class ConvertBoxTest : public popup_dialog_test::DialogTest {};

// Null once Run has returned, as the first test checks after every case.
CConvertMsgBox* Box() { return CConvertMsgBox::Current(); }
// These predicates are polled by script steps before the box or its list may exist, so each checks
// every pointer on the way.
bool BoxShown() { return Box() && Box()->hwnd() && IsWindowVisible(Box()->hwnd()); }
bool ListShown() { return BoxShown() && Box()->list() && Box()->list()->IsShown(); }
// Assumes a current box; it is only called from steps whose condition has seen one.
CControlUI* BoxControl(const wchar_t* name) { return Box()->FindControl(name); }

// The texts of the rows under the list's "list" control, in order; empty when that control is
// missing.
std::vector<std::wstring> RowTexts(const CListWnd& list) {
  std::vector<std::wstring> texts;
  if (const CControlUI* rows = list.FindControl(L"list"))
    for (const auto& row : rows->children()) texts.push_back(row->text);
  return texts;
}

// What the script saw of the open list.
struct Seen {
  // Filled inside script steps while the list is open and compared only after Run returns, when
  // the box is gone.
  std::vector<std::wstring> rows;
  RECT list{};
  RECT expected_list{};  // under "dropList", as wide as it
  std::wstring face;     // "dropList"'s text after the choice
  // True only if the list was already hidden when the step saw the choice.
  bool list_hidden_after_choice = false;
  // True when dropList's selected flag was cleared by the choice.
  bool button_released = false;
};

}  // namespace

// Each case scripts opening the list, clicking a row, observing the result and then ending the
// box; Run receives the name after the last backslash and the targets for the full path.
TEST_F(ConvertBoxTest, RunReturnsTheCodeAndTheChosenTarget) {
  // row: the list row clicked, -1 for none; button: what ends the box (null for Esc).
  struct Case {
    const wchar_t* path;
    int row;
    const wchar_t* button;
    int code;
    std::vector<std::wstring> rows;
    std::wstring chosen;
    int list_height;
  };
  // The rows leave out the source's own format (the upper-case JPG case included), and a row
  // chosen before cls or Esc still reaches chosen. list_height is 32 per row plus 2 for the
  // border: 3 rows give 98, 4 give 130. The bmp case clicks no row and expects chosen emptied.
  const Case cases[] = {
      {L"C:\\pics\\sunset.png", 1, L"right_btn", 1, {kJpeg, kTiff, kBmp}, kTiff, 98},
      {L"C:\\pics\\sunset.webp", 3, L"right_btn", 1, {kJpeg, kPng, kTiff, kBmp}, kBmp, 130},
      {L"C:\\pics\\sunset.webp", 0, L"left_btn", 2, {kJpeg, kPng, kTiff, kBmp}, kJpeg, 130},
      {L"C:\\pics\\sunset.JPG", 2, L"cls", 8, {kPng, kTiff, kBmp}, kBmp, 98},
      {L"C:\\pics\\sunset.tif", 0, nullptr, 8, {kJpeg, kPng, kBmp}, kJpeg, 98},
      {L"C:\\pics\\sunset.bmp", -1, L"right_btn", 1, {}, L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.path << " row " << c.row);
    Seen seen;
    std::vector<Step> steps;
    // Only cases with a row open the list; the bmp case goes straight to the ending step.
    if (c.row >= 0) {
      steps.push_back({BoxShown, [] { ClickControl(Box()->hwnd(), BoxControl(L"dropList")); }});
      steps.push_back({ListShown, [&] {
                         CListWnd& list = *Box()->list();
                         seen.rows = RowTexts(list);
                         GetWindowRect(list.hwnd(), &seen.list);
                         const CControlUI* button = BoxControl(L"dropList");
                         RECT box;
                         GetWindowRect(Box()->hwnd(), &box);
                         // The expected list lies directly under dropList and is exactly as wide:
                         // the control's box-relative rect is added to the box's window origin to
                         // get screen coordinates.
                         seen.expected_list = {box.left + button->rect.left, box.top + button->rect.bottom,
                                               box.left + button->rect.right,
                                               box.top + button->rect.bottom + c.list_height};
                         const CControlUI* rows = list.FindControl(L"list");
                         // The bounds check keeps an out-of-range row from being clicked; a
                         // mismatch then shows in the rows comparison instead.
                         if (rows && c.row < static_cast<int>(rows->children().size()))
                           ClickControl(list.hwnd(), rows->children()[static_cast<size_t>(c.row)].get());
                       }});
      // Waits until the click has set selected_index, then records the button's face, whether the
      // list hid and whether the button was released.
      steps.push_back({[] { return BoxShown() && Box()->selected_index() >= 0; }, [&] {
                         seen.face = BoxControl(L"dropList")->text;
                         seen.list_hidden_after_choice = !Box()->list()->IsShown();
                         seen.button_released = !BoxControl(L"dropList")->selected;
                       }});
    }
    // A null button means Esc, posted as WM_KEYDOWN so the modal loop handles it.
    const wchar_t* button = c.button;
    steps.push_back({BoxShown, [button] {
                       if (button) ClickControl(Box()->hwnd(), BoxControl(button));
                       else PostMessageW(Box()->hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
                     }});
    popup_dialog_test::StartScript(std::move(steps));

    // Starts as "stale" so that a Run which never writes chosen is caught; even the bmp case
    // expects it emptied.
    std::wstring chosen = L"stale";
    const std::wstring name = c.path;
    EXPECT_EQ(CConvertMsgBox::Run(owner_, name.substr(name.rfind(L'\\') + 1), popup_dialog::ConvertTargetsFor(c.path),
                                  chosen),
              c.code);
    // Every step must have fired; a condition that never became true leaves steps behind and the
    // case did not run as written.
    EXPECT_EQ(popup_dialog_test::StepsLeft(), 0u);
    EXPECT_EQ(chosen, c.chosen);
    EXPECT_EQ(CConvertMsgBox::Current(), nullptr);
    // The owner must be enabled again once the modal run is over.
    EXPECT_TRUE(IsWindowEnabled(owner_));
    if (c.row >= 0) {
      EXPECT_EQ(seen.rows, c.rows);
      EXPECT_EQ(seen.list.left, seen.expected_list.left);
      EXPECT_EQ(seen.list.top, seen.expected_list.top);
      EXPECT_EQ(seen.list.right, seen.expected_list.right);
      EXPECT_EQ(seen.list.bottom, seen.expected_list.bottom) << "32 per row and the border";
      EXPECT_EQ(seen.face, c.chosen) << "the button shows the choice";
      EXPECT_TRUE(seen.list_hidden_after_choice);
      EXPECT_TRUE(seen.button_released);
    }
  }
}

// The box is shown modelessly here, and PumpUntil drives messages directly instead of a script.
TEST_F(ConvertBoxTest, TheListClosesOnAFramePressOnFocusLossAndOnTheButtonClickedAgain) {
  CConvertMsgBox box(owner_, L"sunset.webp", popup_dialog::ConvertTargetsFor(L"sunset.webp"));
  ASSERT_NE(box.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
  ShowWindow(box.hwnd(), SW_SHOW);
  CControlUI* button = box.FindControl(L"dropList");
  ASSERT_NE(button, nullptr);
  // open clicks dropList and pumps until the list exists and shows; closed waits until the list is
  // hidden and the button's selected flag is cleared as well.
  const auto open = [&] {
    ClickControl(box.hwnd(), button);
    return test_support::PumpUntil([&] { return box.list() && box.list()->IsShown(); });
  };
  const auto closed = [&] {
    return test_support::PumpUntil([&] { return !box.list()->IsShown() && !button->selected; });
  };

  ASSERT_TRUE(open());
  EXPECT_TRUE(button->selected);
  // Any press outside the client area; with HTCAPTION the default handling would start a real drag.
  SendMessageW(box.hwnd(), WM_NCLBUTTONDOWN, HTNOWHERE, 0);
  EXPECT_TRUE(closed()) << "a press on the box's frame";

  ASSERT_TRUE(open());
  SendMessageW(box.hwnd(), WM_KILLFOCUS, 0, 0);
  EXPECT_TRUE(closed()) << "the focus gone elsewhere";
  EXPECT_EQ(box.selected_index(), -1) << "losing the focus chooses nothing";

  ASSERT_TRUE(open());
  ClickControl(box.hwnd(), button);
  EXPECT_TRUE(closed()) << "the button clicked again";
  // Closing without a choice leaves the button showing the layout's prompt text, not a row.
  const std::wstring prompt = app::GetLanguageString(L"LAYOUT_CONVERT_BOX", L"4");  // the layout's own text
  ASSERT_FALSE(prompt.empty());
  EXPECT_EQ(button->text, prompt);

  // With no targets at all the click still arrives and selects the button, but no list window is
  // made.
  CConvertMsgBox nothing_to_offer(owner_, L"sunset.webp", {});
  ASSERT_NE(nothing_to_offer.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
  ShowWindow(nothing_to_offer.hwnd(), SW_SHOWNA);
  ClickControl(nothing_to_offer.hwnd(), nothing_to_offer.FindControl(L"dropList"));
  ASSERT_TRUE(test_support::PumpPosted());
  EXPECT_TRUE(nothing_to_offer.FindControl(L"dropList")->selected) << "the click arrived";
  EXPECT_EQ(nothing_to_offer.list(), nullptr) << "no empty list";
}

// WM_NCHITTEST takes screen coordinates; hit_at probes 4 pixels in from a control's left edge at
// its vertical middle, and dx shifts the probe sideways.
TEST_F(ConvertBoxTest, TheNameAndCombosAreClientTheRestDragsTheBox) {
  CConvertMsgBox box(owner_, L"一张很长的图片名字.png", popup_dialog::ConvertTargetsFor(L"a.png"));
  ASSERT_NE(box.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
  ShowWindow(box.hwnd(), SW_SHOWNA);
  const CControlUI* name = box.FindControl(L"filename");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, L"一张很长的图片名字.png");
  EXPECT_EQ(name->tooltip, name->text);

  // A combo anywhere in the box counts as client area, whatever its layout says.
  CControlUI* combo = box.AddControl(box.layout().root.get(),
                                     std::make_unique<CControlUI>(ui_toolkit::ControlKind::kCombo, L"Combo"));
  // Placed at x 200 to 260 and y 5 to 35 in the box's client coordinates.
  box.SetPos(combo, {200, 5, 260, 35});

  const auto hit_at = [&](const CControlUI* c, int dx = 0) {
    POINT pt{c->rect.left + 4 + dx, (c->rect.top + c->rect.bottom) / 2};
    ClientToScreen(box.hwnd(), &pt);
    return SendMessageW(box.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  };
  const CControlUI* title = box.FindControl(L"title");
  EXPECT_EQ(hit_at(name), HTCLIENT);
  // 200 pixels past the name's start is still client, so the whole row counts, not just the text.
  EXPECT_EQ(hit_at(name, 200), HTCLIENT) << "the name's whole row";
  EXPECT_EQ(hit_at(combo), HTCLIENT);
  EXPECT_EQ(hit_at(box.FindControl(L"dropList")), HTCLIENT);
  EXPECT_EQ(hit_at(box.FindControl(L"right_btn")), HTCLIENT);
  EXPECT_EQ(hit_at(title), HTCAPTION);
  // 40 pixels left of the name falls back to the caption, which drags the box.
  EXPECT_EQ(hit_at(name, -40), HTCAPTION) << "the caption before the name";
}

TEST_F(ConvertBoxTest, Screenshots) {
  CConvertMsgBox box(owner_, L"IMG_20240518_海边日落.png", popup_dialog::ConvertTargetsFor(L"a.png"));
  ASSERT_NE(box.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
  ShowWindow(box.hwnd(), SW_SHOWNA);
  const auto save = [](const wchar_t* file, const test_support::Pixels& picture) {
    const std::wstring path = test_support::ScreenshotPath(file);
    if (!path.empty()) {
      EXPECT_TRUE(test_support::SavePng(path, picture)) << file;
    }
  };
  // Reads the pixel as 0xRRGGBB: red above 0xE0, green between 0x60 and 0xB0, blue below 0x60.
  const auto is_orange = [](std::uint32_t p) {
    return ((p >> 16) & 0xFF) > 0xE0 && ((p >> 8) & 0xFF) > 0x60 && ((p >> 8) & 0xFF) < 0xB0 && (p & 0xFF) < 0x60;
  };
  constexpr int m = popup_dialog_test::kPictureMargin;

  CControlUI* button = box.FindControl(L"dropList");
  const ui_toolkit::Rect b = button->rect;
  test_support::Pixels closed = popup_dialog_test::ComposeOverCanvas(box);
  // Samples dropList's left edge at its vertical middle, the same point as the open picture below.
  EXPECT_FALSE(is_orange(closed.at(m + b.left, m + (b.top + b.bottom) / 2))) << "a quiet grey edge when closed";
  // A fixed point inside the convert button.
  EXPECT_TRUE(is_orange(closed.at(m + 212, m + 192))) << "the convert button";
  save(L"convert_box.png", closed);

  ClickControl(box.hwnd(), button);
  ASSERT_TRUE(test_support::PumpUntil([&] { return box.list() && box.list()->IsShown(); }));
  // Hover the second row, as the pointer does on its way to a choice.
  const CControlUI* rows = box.list()->FindControl(L"list");
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->children().size(), 3u);
  const ui_toolkit::Rect row = rows->children()[1]->rect;
  // Posted in the list window's client coordinates; PumpUntil waits for the second row to turn
  // hot, then PumpPosted runs what is still posted before the picture is composed.
  PostMessageW(box.list()->hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(row.left + 30, row.top + 10));
  ASSERT_TRUE(test_support::PumpUntil([&] { return (rows->children()[1]->runtime_state & ui_toolkit::kStateHot) != 0; }));
  ASSERT_TRUE(test_support::PumpPosted());
  // The list window is passed so that it is drawn together with the box.
  const test_support::Pixels open = popup_dialog_test::ComposeOverCanvas(box, {box.list()->hwnd()});
  EXPECT_TRUE(is_orange(open.at(m + b.left, m + (b.top + b.bottom) / 2))) << "an orange edge while open";
  int ink = 0;
  // Counts pixels with blue below 0x90 in a 140 x 96 band starting 10 pixels in under the button,
  // where three 32-pixel rows lie.
  for (int y = m + b.bottom + 1; y < m + b.bottom + 97; ++y)
    for (int x = m + b.left + 10; x < m + b.left + 150; ++x)
      if ((open.at(x, y) & 0xFF) < 0x90) ++ink;
  EXPECT_GT(ink, 300) << "three rows of text under the button";
  save(L"convert_box_list.png", open);
}
