// The about box: the version read from the program's version resource, the notice, the agreement links
// followed, the close code, and a screenshot.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup_dialog/about_box.h"
#include "tests/popup_dialog/dialog_driver.h"
#include "tests/popup_dialog/dialog_fixture.h"
#include "tests/popup_dialog/dialog_picture.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/dialog_runner.h"
#include "ui_toolkit/toolkit.h"

using popup_dialog::DlgAbout2;
using popup_dialog_test::ClickControl;
using ui_toolkit::CControlUI;

namespace {

// Adds nothing to DialogTest; each test uses its owner_ window as the dialogs' owner.
class AboutBoxTest : public popup_dialog_test::DialogTest {};

// The built viewer in the dist directory, whose version resource fills the version line.
std::wstring Program() { return test_support::DistDirectory() + L"Vistroma.exe"; }

}  // namespace

// Each box is created hidden, with kDialogStyle minus WS_VISIBLE, and read straight after Create,
// so no script or message pump is needed.
TEST_F(AboutBoxTest, ShowsTheProgramsVersionAndTheNotice) {
  struct Case {
    std::wstring executable;
    const wchar_t* version;
  };
  // The built program carries the project's version; a file without a version resource leaves it blank.
  const Case cases[] = {{Program(), L"版本信息：" VISTROMA_TEST_PROJECT_VERSION},
                        {test_support::DistDirectory() + L"resources\\res.zip", L"版本信息："}};
  for (const Case& c : cases) {
    // The second argument receives the followed links' URLs; a no-op here because no link is
    // clicked.
    DlgAbout2 about(c.executable, [](HWND, const wchar_t*) {});
    ASSERT_NE(about.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
    const CControlUI* version = about.FindControl(L"version_desc");
    ASSERT_NE(version, nullptr);
    // The prefix is there in both cases, so a file without a version resource compares equal to
    // the bare prefix.
    EXPECT_EQ(version->text, c.version) << c.executable;
    const CControlUI* notice = about.FindControl(L"copyright_desc");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->visible);
    EXPECT_FALSE(notice->text.empty());
    // Current() points at the live box only while it exists; each iteration's box is destroyed at
    // the end of the body, which is why it is null after the loop.
    EXPECT_EQ(DlgAbout2::Current(), &about);
  }
  EXPECT_EQ(DlgAbout2::Current(), nullptr);
}

// The script's steps pair a condition with an action and fire while RunModalDialog runs the box,
// so each click waits for the previous one to have opened its URL.
TEST_F(AboutBoxTest, LinksOpenTheAgreementsAndTheCloseButtonEndsWithTwo) {
  std::vector<std::wstring> opened;
  // Recording instead of launching lets the test check both URLs and their order.
  DlgAbout2 about(Program(), [&](HWND, const wchar_t* url) { opened.emplace_back(url); });
  const auto shown = [&] { return about.hwnd() && IsWindowVisible(about.hwnd()); };
  popup_dialog_test::StartScript({
      {shown, [&] { ClickControl(about.hwnd(), about.FindControl(L"license")); }},
      {[&] { return opened.size() == 1; }, [&] { ClickControl(about.hwnd(), about.FindControl(L"privacy")); }},
      {[&] { return opened.size() == 2; }, [&] { ClickControl(about.hwnd(), about.FindControl(L"cls")); }},
  });
  // 2 is the close code for the "cls" button and for Esc alike.
  EXPECT_EQ(ui_toolkit::RunModalDialog(about, owner_), 2);
  EXPECT_EQ(opened, (std::vector<std::wstring>{popup_dialog::kUserAgreementUrl, popup_dialog::kPrivacyAgreementUrl}));

  // A fresh box for the Esc path; the key is posted only once the window is visible, so the modal
  // loop is the one that handles it.
  DlgAbout2 again(Program(), [](HWND, const wchar_t*) {});
  popup_dialog_test::StartScript(
      {{[&] { return again.hwnd() && IsWindowVisible(again.hwnd()); },
        [&] { PostMessageW(again.hwnd(), WM_KEYDOWN, VK_ESCAPE, 0); }}});
  EXPECT_EQ(ui_toolkit::RunModalDialog(again, owner_), 2) << "Esc is the close button";
}

TEST_F(AboutBoxTest, Screenshot) {
  DlgAbout2 about(Program(), [](HWND, const wchar_t*) {});
  ASSERT_NE(about.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
  ShowWindow(about.hwnd(), SW_SHOWNA);
  // The composed picture offsets the box by kPictureMargin, so every sampled control coordinate is
  // shifted by m.
  const test_support::Pixels picture = popup_dialog_test::ComposeOverCanvas(about);
  constexpr int m = popup_dialog_test::kPictureMargin;
  // The program's mark in the middle, the orange links below.
  const CControlUI* license = about.FindControl(L"license");
  ASSERT_NE(license, nullptr);
  // orange counts pixels inside the license link whose red channel (bits 16 to 23) is above 0xD0
  // and blue below 0x90; dark_mark counts pixels with red below 0x50 in a fixed 56 x 56 square.
  int orange = 0, dark_mark = 0;
  for (int y = m + license->rect.top; y < m + license->rect.bottom; ++y)
    for (int x = m + license->rect.left; x < m + license->rect.right; ++x)
      if (((picture.at(x, y) >> 16) & 0xFF) > 0xD0 && (picture.at(x, y) & 0xFF) < 0x90) ++orange;
  for (int y = m + 62; y < m + 118; ++y)
    for (int x = m + 168; x < m + 224; ++x)
      if (((picture.at(x, y) >> 16) & 0xFF) < 0x50) ++dark_mark;
  EXPECT_GT(orange, 60) << "the link text";
  EXPECT_GT(dark_mark, 200) << "the icon's dark tile";
  // An empty path means no screenshot is wanted; then nothing is written or checked.
  const std::wstring path = test_support::ScreenshotPath(L"about_box.png");
  if (!path.empty()) {
    EXPECT_TRUE(test_support::SavePng(path, picture));
  }
}
