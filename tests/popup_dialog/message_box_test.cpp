// The message box built from the shipped package and from the archive inside the program, run modally
// and closed through real window messages, with its shadow and a screenshot of each kind.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/language.h"
#include "basic_lib/gdiplus.h"
#include "popup_dialog/message_box.h"
#include "tests/popup_dialog/dialog_picture.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/dialog_runner.h"
#include "ui_toolkit/toolkit.h"

using namespace popup_dialog;
using ui_toolkit::CControlUI;
using ui_toolkit::CToolkit;
using ui_toolkit::PackageSource;
using ui_toolkit::Rect;

namespace {

// Window class searched for by OwnBox; each modal box this program shows is found among top-level
// windows by this name.
constexpr wchar_t kBoxClass[] = L"VistromaMessageBox";
// Dark fill painted behind the owner window, so the owner's client area is never left unpainted
// under the box.
constexpr COLORREF kViewerCanvas = RGB(0x27, 0x27, 0x27);

// Owner window procedure: it handles only background erasing and passes every other message to
// DefWindowProcW.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH brush = CreateSolidBrush(kViewerCanvas);
    // The HDC to fill arrives in wParam of WM_ERASEBKGND; the brush is created and deleted on each
    // erase, so no GDI object outlives the call.
    FillRect(reinterpret_cast<HDC>(wp), &r, brush);
    DeleteObject(brush);
    // A nonzero return tells Windows the background is erased, so DefWindowProcW does not erase it
    // again.
    return 1;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Each test gets COM, the toolkit initialised from the dist folder's resources with res.zip, a
// language text source and a visible 900 x 600 owner at 160, 120; TearDown undoes them in reverse
// order.
class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // Initialise must succeed here, or the package-sourced boxes used later in these tests would
    // have nothing to load.
    ASSERT_TRUE(CToolkit::Get().Initialise(GetModuleHandleW(nullptr), test_support::DistDirectory() + L"resources",
                                           L"res.zip"));
    CToolkit::Get().SetTextSource(app::GetLanguageStringOrEnglish);
    WNDCLASSW wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VistromaMsgBoxTestOwner";
    // The return is unchecked, so a registration already made by an earlier test in the same
    // process does not stop the test.
    RegisterClassW(&wc);
    // The owner's position and size are the numbers the modal test uses to check centring: 160 +
    // (900 - 392) / 2 = 414 and 120 + (600 - 182) / 2 = 329.
    owner_ = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_POPUP | WS_VISIBLE, 160, 120, 900, 600, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  // The owner is destroyed first, then the toolkit is shut down and COM released, the reverse of
  // SetUp's order.
  void TearDown() override {
    if (owner_) DestroyWindow(owner_);
    CToolkit::Get().Shutdown();
    CoUninitialize();
  }
  basic_lib::ScopedGdiplus gdiplus_;
  HWND owner_ = nullptr;
};

// A missing control yields an empty Rect, so a comparison fails with a message instead of
// dereferencing null.
Rect RectOf(const CControlUI* c) { return c ? c->rect : Rect{}; }

}  // namespace

// Checks every layout and image in both sources, the resource package and the copy embedded in the
// program; the failure message prints the source's number.
TEST_F(MessageBoxTest, BothArchivesCarryTheMessageBox) {
  for (PackageSource source : {PackageSource::kResourcePackage, PackageSource::kEmbedded})
    for (const wchar_t* file : {L"msgbox.xml", L"msgbox1.xml", L"images/bg_msg.png", L"images/btn-grey.png",
                                L"images/btn-orange.png", L"images/main_close_btn.png", L"Images/shadow.png"}) {
      EXPECT_TRUE(CToolkit::Get().Contains(file, source)) << static_cast<int>(source);
      if (std::wstring(file).ends_with(L".png")) {
        // Only PNG entries are also decoded, so a corrupt image fails here even though Contains
        // finds it.
        EXPECT_NE(CToolkit::Get().Picture(file, source), nullptr) << file;
      }
    }
  const ui_toolkit::CPicture* orange = CToolkit::Get().Picture(L"images/btn-orange.png", PackageSource::kEmbedded);
  ASSERT_NE(orange, nullptr);
  // 372 wide is three 124-pixel state faces side by side; the hot face is the middle slice
  // 124..248, as the next test expects.
  EXPECT_EQ(orange->width(), 372);
  EXPECT_EQ(orange->height(), 36);
}

// For each kind, built from both sources, this checks the window size, the absence of a frame, the
// button texts, places, images and codes, and the message label.
TEST_F(MessageBoxTest, ButtonsTextsAndPlacesFollowTheKind) {
  // With two buttons the right one moves from the single centred place 108..232 to 184..318, and
  // the grey left one takes 32..156, all on the row y 130..166.
  const Rect single{108, 130, 232, 166}, right{184, 130, 318, 166}, left{32, 130, 156, 166};
  struct Case {
    int kind;
    const wchar_t* custom;
    const wchar_t* right_text;
    const wchar_t* left_text;  // null: no left button
    int right_code, left_code;
  };
  const Case cases[] = {
      {kMsgBoxOk, L"", L"确定", nullptr, 1, 0},
      {kMsgBoxOk, L"我知道了", L"我知道了", nullptr, 1, 0},
      {kMsgBoxOkCancel, L"", L"确定", L"取消", 1, 2},
      {kMsgBoxOkCancel, L"保存", L"保存", L"取消", 1, 2},
      {kMsgBoxYesNo, L"", L"是", L"否", 6, 7},
  };
  for (bool embedded : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << c.kind << (embedded ? " embedded" : " package"));
      CMessageBox box(owner_, L"文件保存失败", c.kind, L"center", embedded, c.custom);
      // The box is created but kept hidden, so its controls and layout can be read without running
      // a modal loop.
      ASSERT_NE(box.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
      RECT wr, cr;
      GetWindowRect(box.hwnd(), &wr);
      GetClientRect(box.hwnd(), &cr);
      // A client area of 392 x 182 that equals the window width means the style mask left no
      // border.
      EXPECT_EQ(cr.right, 392);
      EXPECT_EQ(cr.bottom, 182);
      EXPECT_EQ(wr.right - wr.left, 392) << "no frame left";
      EXPECT_EQ(GetWindowLongPtrW(box.hwnd(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_BORDER | WS_DLGFRAME), 0);

      const CControlUI* r = box.FindControl(L"right_btn");
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->text, c.right_text);
      EXPECT_EQ(r->font, 3);
      // The hot state draws the middle 124-pixel slice of the orange strip.
      EXPECT_EQ(r->hot_image.source, (Rect{124, 0, 248, 36}));
      EXPECT_EQ(r->pushed_image.file, L"images/btn-orange.png");
      const CControlUI* l = box.FindControl(L"left_btn");
      if (c.left_text) {
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->text, c.left_text);
        EXPECT_EQ(RectOf(r), right);
        EXPECT_EQ(RectOf(l), left);
        // The grey left button and the label share the text colour 0xFF888888.
        EXPECT_EQ(l->text_colour, 0xFF888888u);
        EXPECT_EQ(l->normal_image.file, L"images/btn-grey.png");
        EXPECT_EQ(box.left_code(), c.left_code);
      } else {
        EXPECT_EQ(l, nullptr);
        EXPECT_EQ(RectOf(r), single);
      }
      // The right button's code depends only on the kind: 1 for OK and OK/Cancel, 6 for Yes/No; a
      // custom text does not change it.
      EXPECT_EQ(box.right_code(), c.right_code);

      const CControlUI* label = box.FindControl(L"msg_text");
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->class_name(), L"Label2");
      EXPECT_EQ(RectOf(label), (Rect{43, 55, 343, 120}));
      EXPECT_EQ(label->text_colour, 0xFF888888u);
      EXPECT_EQ(label->font, 3);
    }
}

// An empty message creates no msg_text control at all; the alignment string maps left, right and
// center to their values, and middle also maps to kCenter.
TEST_F(MessageBoxTest, EmptyTextShowsNoLabelAndAlignmentIsKept) {
  CMessageBox empty(owner_, L"", kMsgBoxOk);
  ASSERT_NE(empty.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
  EXPECT_EQ(empty.FindControl(L"msg_text"), nullptr);

  struct Case {
    const wchar_t* alignment;
    ui_toolkit::HorizontalAlign expected;
  };
  for (const Case& c : {Case{L"left", ui_toolkit::HorizontalAlign::kLeft}, Case{L"right", ui_toolkit::HorizontalAlign::kRight},
                        Case{L"center", ui_toolkit::HorizontalAlign::kCenter},
                        Case{L"middle", ui_toolkit::HorizontalAlign::kCenter}}) {
    CMessageBox box(owner_, L"文字", kMsgBoxOk, c.alignment);
    ASSERT_NE(box.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
    EXPECT_EQ(box.FindControl(L"msg_text")->align, c.expected) << c.alignment;
  }
}

namespace {

// What the timer does once the modal box is up.
enum class Action { kRight, kLeft, kClose, kEsc, kEnter };

// Shared between a test and DriveTimer through g_drive: the test fills action, at and owner; the
// timer records owner_disabled and placed while the box is up.
struct Drive {
  Action action;
  POINT at;         // client point clicked
  // Read while the modal loop runs; true shows the owner was disabled for the box's lifetime.
  bool owner_disabled = false;
  // Screen rectangle of the box, taken once it is visible.
  RECT placed{};
  HWND owner = nullptr;
};
// Points at a Drive on the running test's stack; it is set before each SetTimer and read only by
// DriveTimer.
Drive* g_drive = nullptr;

// This program's box: other test programs running beside it show boxes of the same class.
HWND OwnBox() {
  // FindWindowExW with a null parent walks top-level windows of the class; the first one whose
  // process is this one is returned.
  for (HWND w = FindWindowExW(nullptr, nullptr, kBoxClass, nullptr); w; w = FindWindowExW(nullptr, w, kBoxClass, nullptr)) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId()) return w;
  }
  return nullptr;
}

// Thread timer callback dispatched by the box's modal loop; it waits until the box is visible,
// then acts once.
void CALLBACK DriveTimer(HWND, UINT, UINT_PTR id, DWORD) {
  HWND box = OwnBox();
  // Earlier ticks, before the box exists or is shown, leave the timer running to try again.
  if (!box || !IsWindowVisible(box)) return;
  // Killing the timer before acting means each run gets exactly one action, even if the box stays
  // open.
  KillTimer(nullptr, id);
  // The owner is checked here, during the modal run, because the test checks after the run that it
  // is enabled again.
  g_drive->owner_disabled = !IsWindowEnabled(g_drive->owner);
  GetWindowRect(box, &g_drive->placed);
  switch (g_drive->action) {
    case Action::kEsc:
      PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
      break;
    case Action::kEnter:
      PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
      break;
    // A click is a mouse move, then a button down and up, all at the same client point; the move
    // comes first so the control under the point is hot before the press.
    default: {
      const LPARAM at = MAKELPARAM(g_drive->at.x, g_drive->at.y);
      PostMessageW(box, WM_MOUSEMOVE, 0, at);
      PostMessageW(box, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessageW(box, WM_LBUTTONUP, 0, at);
    }
  }
}

}  // namespace

// Each case runs ShowMessageBox modally and ends it through DriveTimer's posted messages; the
// returned code, the owner's disabling and re-enabling, the box's removal and its centring are all
// checked.
TEST_F(MessageBoxTest, ModalRunEndsWithTheCodeOfWhatWasPressed) {
  // Button centres where the box places them: one button at 108..232, two at 32..156 and 184..318 of the
  // button row (y 130..166); the close button in the top right corner.
  const POINT single{170, 148}, right{251, 148}, left{94, 148}, close{376, 15};
  struct Case {
    int kind;
    Action action;
    POINT at;
    int expected;
  };
  const Case cases[] = {
      {kMsgBoxOk, Action::kRight, single, 1},     {kMsgBoxOk, Action::kClose, close, 8},
      {kMsgBoxOk, Action::kEsc, {}, 8},           {kMsgBoxOk, Action::kEnter, {}, 1},
      {kMsgBoxOkCancel, Action::kRight, right, 1}, {kMsgBoxOkCancel, Action::kLeft, left, 2},
      {kMsgBoxOkCancel, Action::kClose, close, 8}, {kMsgBoxOkCancel, Action::kEsc, {}, 8},
      {kMsgBoxYesNo, Action::kRight, right, 6},    {kMsgBoxYesNo, Action::kLeft, left, 7},
      {kMsgBoxYesNo, Action::kClose, close, 8},    {kMsgBoxYesNo, Action::kEsc, {}, 8},
      {kMsgBoxYesNo, Action::kEnter, {}, 6},
  };
  // Counts cases so they alternate sources: even positions use the package, odd ones the embedded
  // copy.
  int n = 0;
  for (const Case& c : cases) {
    const bool embedded = (n++ % 2) == 1;
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " action " << static_cast<int>(c.action)
                                    << (embedded ? " embedded" : " package"));
    Drive drive{c.action, c.at};
    drive.owner = owner_;
    g_drive = &drive;
    // The 30 ms thread timer must exist before ShowMessageBox, which blocks until the box closes.
    ASSERT_NE(SetTimer(nullptr, 0, 30, DriveTimer), 0u);
    EXPECT_EQ(ShowMessageBox(owner_, L"确定要删除这张图片吗？", c.kind, L"center", embedded), c.expected);
    // The close button and Esc both end the run with 8, whatever the kind; Enter gives the right
    // button's code, 1 or 6.
    EXPECT_TRUE(drive.owner_disabled);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    // After the run no window of the box class belongs to this process.
    EXPECT_EQ(OwnBox(), nullptr) << "the box is gone";
    // Centred on the owner (900 x 600 at 160, 120).
    EXPECT_EQ(drive.placed.left, 160 + (900 - 392) / 2);
    EXPECT_EQ(drive.placed.top, 120 + (600 - 182) / 2);
  }

  // ShowNoticeBox shows one button with the given text; clicking its centre, 170, 148, returns 1.
  Drive notice{Action::kRight, single};
  notice.owner = owner_;
  g_drive = &notice;
  ASSERT_NE(SetTimer(nullptr, 0, 30, DriveTimer), 0u);
  EXPECT_EQ(ShowNoticeBox(owner_, L"GIF图片格式暂不支持格式转换哦~", L"我知道了"), 1);
}

// A failed Initialise leaves the package source unusable; the package box then returns -1, while
// the embedded box still runs, here with no owner.
TEST_F(MessageBoxTest, WithoutTheResourcePackageOnlyTheEmbeddedBoxShows) {
  // Both calls must fail: one folder does not exist, the other exists but holds no res.zip.
  ASSERT_FALSE(CToolkit::Get().Initialise(GetModuleHandleW(nullptr), L"Z:\\no\\such\\folder", L"res.zip"));
  ASSERT_FALSE(CToolkit::Get().Initialise(GetModuleHandleW(nullptr), test_support::DistDirectory(), L"res.zip"))
      << "a folder without the package";
  EXPECT_EQ(ShowMessageBox(owner_, L"不会出现", kMsgBoxOk, L"center", false), -1);

  Drive drive{Action::kRight, {170, 148}};
  drive.owner = owner_;
  g_drive = &drive;
  ASSERT_NE(SetTimer(nullptr, 0, 30, DriveTimer), 0u);
  EXPECT_EQ(ShowMessageBox(nullptr, L"图片查看失败，请重新下载看图软件", kMsgBoxOk, L"left", true), 1);
}

// The shadow is its own window, 9 pixels larger than the box on every side, placed directly under
// the box, letting clicks through, and moving and hiding with it.
TEST_F(MessageBoxTest, ShadowLiesJustBelowTheBoxAndFollowsIt) {
  CMessageBox box(owner_, L"阴影", kMsgBoxOk);
  ASSERT_NE(box.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
  ShowWindow(box.hwnd(), SW_SHOWNA);
  const ui_toolkit::CShadowWindow* shadow = box.shadow();
  ASSERT_NE(shadow, nullptr);
  ASSERT_TRUE(IsWindowVisible(shadow->hwnd()));
  RECT b, s;
  GetWindowRect(box.hwnd(), &b);
  GetWindowRect(shadow->hwnd(), &s);
  // 9 pixels on each side; after the move to 300, 200 below, the shadow's corner is at 300 - 9 =
  // 291 and 200 - 9 = 191.
  EXPECT_EQ(s.left, b.left - 9);
  EXPECT_EQ(s.top, b.top - 9);
  EXPECT_EQ(s.right, b.right + 9);
  EXPECT_EQ(s.bottom, b.bottom + 9);
  EXPECT_EQ(GetWindow(box.hwnd(), GW_HWNDNEXT), shadow->hwnd()) << "directly below the box";
  EXPECT_TRUE(GetWindowLongPtrW(shadow->hwnd(), GWL_EXSTYLE) & WS_EX_TRANSPARENT) << "clicks pass through";

  // Soft: transparent at the outer corner, darker towards the box, and no harder than a shadow.
  const ui_toolkit::CPicture* surface = shadow->surface();
  ASSERT_NE(surface, nullptr);
  // Alpha is the top byte of each 32-bit pixel in the row-major surface.
  const auto alpha = [&](int x, int y) { return surface->pixels()[y * surface->width() + x] >> 24; };
  const int mid = surface->height() / 2;
  EXPECT_LT(alpha(0, 0), 8u);
  // At mid height, column 7 lies two pixels outside the box edge and column 2 near the outer edge,
  // so the alpha must rise toward the box while staying between 10 and 160.
  EXPECT_GT(alpha(7, mid), alpha(2, mid));
  EXPECT_GT(alpha(7, mid), 10u);
  EXPECT_LT(alpha(7, mid), 160u);
  // At the bottom, a row four pixels up must be darker than the very last row.
  EXPECT_GT(alpha(surface->width() / 2, surface->height() - 4), alpha(surface->width() / 2, surface->height() - 1));

  SetWindowPos(box.hwnd(), nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  GetWindowRect(shadow->hwnd(), &s);
  EXPECT_EQ(s.left, 291);
  EXPECT_EQ(s.top, 191);
  // Hiding the box must hide the shadow too.
  ShowWindow(box.hwnd(), SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(shadow->hwnd()));
}

// Each kind is drawn over the canvas and checked for an orange button and drawn text; the PNG is
// written only when ScreenshotPath returns a path.
TEST_F(MessageBoxTest, ScreenshotOfEachKind) {
  struct Shot {
    const wchar_t* file;
    int kind;
    const wchar_t* text;
    const wchar_t* alignment;
    const wchar_t* custom;
    bool embedded;
  };
  const Shot shots[] = {
      {L"msgbox_kind0.png", kMsgBoxOk, L"图片保存失败，请检查磁盘空间或文件是否被占用。", L"center", L"", false},
      {L"msgbox_kind1.png", kMsgBoxOkCancel, L"确定要把这张图片移到回收站吗？", L"center", L"", false},
      {L"msgbox_kind4.png", kMsgBoxYesNo, L"图片已被修改，是否保存更改？", L"center", L"", false},
      {L"msgbox_notice.png", kMsgBoxOk, L"GIF图片格式暂不支持格式转换哦~", L"left", L"我知道了", false},
      {L"msgbox_startup.png", kMsgBoxOk, L"图片查看失败，请重新下载看图软件", L"left", L"", true},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(testing::Message() << "file " << static_cast<int>(shot.kind));
    CMessageBox box(owner_, shot.text, shot.kind, shot.alignment, shot.embedded, shot.custom);
    ASSERT_NE(box.Create(owner_, ui_toolkit::kDialogStyle & ~WS_VISIBLE, 0), nullptr);
    ShowWindow(box.hwnd(), SW_SHOWNA);
    const test_support::Pixels picture = popup_dialog_test::ComposeOverCanvas(box);
    // What a user sees: the orange button face at its place, the grey text in the content area.
    const std::uint32_t button = picture.at(28 + (shot.kind == kMsgBoxOk ? 120 : 196), 28 + 134);
    // Orange face: the red channel above 0xE0 and blue below 0x60.
    EXPECT_GT((button >> 16) & 0xFF, 0xE0u);
    EXPECT_LT(button & 0xFF, 0x60u);
    int ink = 0;
    // Counts pixels whose blue channel is below 0xD0 inside the label's rect 43,55..343,120; more
    // than 150 shows the message was drawn.
    for (int y = 28 + 55; y < 28 + 120; ++y)
      for (int x = 28 + 43; x < 28 + 343; ++x)
        if ((picture.at(x, y) & 0xFF) < 0xD0) ++ink;
    EXPECT_GT(ink, 150) << "the text is drawn";
    const std::wstring path = test_support::ScreenshotPath(shot.file);
    // An empty path skips the save, and the pixel checks above still run.
    if (!path.empty()) {
      EXPECT_TRUE(test_support::SavePng(path, picture));
    }
  }
}
