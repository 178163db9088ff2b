// Toolkit windows driven through real window messages under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <vector>

#include "basic_lib/gdiplus.h"
#include "basic_lib/scoped_handle.h"
#include "tests/support/png_builder.h"
#include "tests/support/zip_builder.h"
#include "ui_toolkit/dialog_runner.h"
#include "ui_toolkit/painter.h"
#include "ui_toolkit/placement.h"
#include "ui_toolkit/toolkit.h"
#include "ui_toolkit/window.h"

using namespace ui_toolkit;

namespace {

// The layout that SetUp packs as test.xml. It describes a 300 by 200 window whose top 30 rows are
// the caption. The empty Control stretches to push "cls" to the right edge. Options "a" and "b"
// share group "g", and "row2" holds a floating label that covers it.
const char kLayout[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,200" caption="0,0,0,30">
  <Font id="0" name="微软雅黑" size="13"/>
  <VerticalLayout bkcolor="0xFFFFFFFF">
    <HorizontalLayout height="30">
      <Control/>
      <Button name="cls" width="30"/>
    </HorizontalLayout>
    <HorizontalLayout height="40">
      <Button name="ok" width="100" text="确定"/>
      <Button name="off" width="100" enabled="false"/>
      <CheckBox name="check" width="100"/>
    </HorizontalLayout>
    <HorizontalLayout height="40">
      <Option name="a" group="g" width="100" selected="true"/>
      <Option name="b" group="g" width="100"/>
      <Edit name="edit" width="100"/>
    </HorizontalLayout>
    <List name="list" itemheight="30">
      <ListLabelElement name="row0" text="one"/>
      <ListLabelElement name="row1" text="two"/>
      <ListContainerElement name="row2" text="three">
        <Label name="row2icon" float="true" pos="0,0,30,30"/>
      </ListContainerElement>
    </List>
  </VerticalLayout>
</Window>)";

// Records every notification as "type:sender", with an empty sender part when there is no sender.
// For "itemselect" it appends the wparam, so choosing the second list row records
// "itemselect:list:1".
class RecordingWindow : public CWindowUI {
 public:
  // The first argument names the layout file inside the package loaded by the fixture.
  RecordingWindow() : CWindowUI(L"test.xml", L"VistromaToolkitTestWindow") {}
  std::vector<std::wstring> events;
  int closes_with = -1;  // when >= 0, "cls" and "ok" close the window with it

 protected:
  void Notify(TNotifyUI& msg) override {
    std::wstring line = msg.type + L":" + (msg.sender ? msg.sender->name : L"");
    if (msg.type == L"itemselect") line += L":" + std::to_wstring(msg.wparam);
    events.push_back(line);
    // Closing happens only when a test sets closes_with. Otherwise clicks are only recorded. When
    // it is set, "cls" always closes with the fixed code 8, while "ok" closes with the chosen
    // code.
    if (closes_with >= 0 && msg.type == L"click" && msg.sender) {
      if (msg.sender->name == L"cls") Close(8);
      if (msg.sender->name == L"ok") Close(closes_with);
    }
  }
};

// Packs the midpoint of the control's client rectangle into an LPARAM, as mouse messages expect.
// Integer division rounds down, so a rectangle of {0, 30, 100, 70} gives (50, 50).
LPARAM Centre(const CControlUI* c) {
  return MAKELPARAM((c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2);
}

// Each test gets its own apartment-threaded COM and the package holding test.xml. gdiplus_ is a
// member, so it exists before SetUp runs and outlives TearDown. TearDown shuts the toolkit down
// before COM is released.
class ToolkitWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    test_support::ZipBuilder zip;
    zip.Add("test.xml", std::string(kLayout));
    // An ASSERT failing here stops the test before its body runs.
    ASSERT_TRUE(CToolkit::Get().UsePackage(zip.Build()));
  }
  void TearDown() override {
    CToolkit::Get().Shutdown();
    CoUninitialize();
  }
  // Sends a move, a press and a release, all synchronously, at the control's centre. The move
  // comes first so the control is hovered when pressed. The control stays hovered afterwards,
  // which is why the next Click elsewhere starts with a mouseleave for it.
  void Click(RecordingWindow& w, const wchar_t* name) {
    const LPARAM at = Centre(w.FindControl(name));
    SendMessageW(w.hwnd(), WM_MOUSEMOVE, 0, at);
    SendMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(w.hwnd(), WM_LBUTTONUP, 0, at);
  }
  basic_lib::ScopedGdiplus gdiplus_;
};

}  // namespace

TEST_F(ToolkitWindowTest, ClicksSelectionsAndTextChangesNotify) {
  RecordingWindow w;
  ASSERT_NE(w.Create(nullptr, WS_POPUP | WS_VISIBLE, 0), nullptr);
  std::vector<std::wstring>& ev = w.events;
  // Create reports window initialisation with no sender, hence the empty name after the colon.
  ASSERT_EQ(ev, std::vector<std::wstring>{L"windowinit:"});
  ev.clear();

  Click(w, L"ok");
  EXPECT_EQ(ev, (std::vector<std::wstring>{L"mouseenter:ok", L"click:ok"}));
  ev.clear();

  Click(w, L"off");  // disabled: never hovered, never clicked
  // The move toward the disabled button still leaves "ok", which was hovered since the last click.
  EXPECT_EQ(ev, std::vector<std::wstring>{L"mouseleave:ok"});
  ev.clear();

  Click(w, L"b");
  EXPECT_TRUE(w.FindControl(L"b")->selected);
  EXPECT_FALSE(w.FindControl(L"a")->selected);
  // Selecting "b" clears "a" in their group first, so "a"'s change is reported before "b"'s and
  // both come before the click.
  EXPECT_EQ(ev, (std::vector<std::wstring>{L"mouseenter:b", L"selectchanged:a", L"selectchanged:b", L"click:b"}));
  ev.clear();

  Click(w, L"check");
  Click(w, L"check");
  EXPECT_FALSE(w.FindControl(L"check")->selected);
  // Two clicks toggle the check box on and back off, and each toggle is reported.
  EXPECT_EQ(std::count(ev.begin(), ev.end(), L"selectchanged:check"), 2);
  ev.clear();

  Click(w, L"row1");
  EXPECT_EQ(w.FindControl(L"list")->selected_index, 1);
  EXPECT_TRUE(w.FindControl(L"row1")->selected);
  // Only the last event is checked, because moving here from the check box also produces hover
  // events.
  EXPECT_EQ(ev.back(), L"itemselect:list:1");
  ev.clear();

  // The picture inside an element is the element: hovered and chosen with it.
  Click(w, L"row2icon");
  EXPECT_EQ(w.FindControl(L"list")->selected_index, 2);
  // "row1" was left hovered by the previous click, so its mouseleave comes first.
  EXPECT_EQ(ev, (std::vector<std::wstring>{L"mouseleave:row1", L"mouseenter:row2", L"itemselect:list:2"}));
  ev.clear();

  CControlUI* edit = w.FindControl(L"edit");
  ASSERT_NE(edit->native_window, nullptr);
  w.SetText(edit, L"from code");  // without notification
  EXPECT_TRUE(ev.empty());
  // Text put into the native edit control itself is reported, unlike SetText above. GetText then
  // reads it back unchanged, including the non-Latin characters.
  SetWindowTextW(static_cast<HWND>(edit->native_window), L"typed 中文");
  EXPECT_EQ(ev, std::vector<std::wstring>{L"textchanged:edit"});
  EXPECT_EQ(w.GetText(edit), L"typed 中文");

  // Setting a state from code without notification.
  ev.clear();
  w.SetSelected(w.FindControl(L"a"), true, false);
  EXPECT_TRUE(ev.empty());
  // Even without a notification, selecting "a" still clears "b" through their shared group.
  EXPECT_FALSE(w.FindControl(L"b")->selected);
}

// A press followed by a release away from the button must clear its pushed state without producing
// a click.
TEST_F(ToolkitWindowTest, ReleaseOffTheControlIsNoClick) {
  RecordingWindow w;
  ASSERT_NE(w.Create(nullptr, WS_POPUP | WS_VISIBLE, 0), nullptr);
  w.events.clear();
  const LPARAM at = Centre(w.FindControl(L"ok"));
  SendMessageW(w.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_TRUE(w.FindControl(L"ok")->runtime_state & kStatePushed);
  SendMessageW(w.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 190));
  SendMessageW(w.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 190));
  EXPECT_TRUE(std::find(w.events.begin(), w.events.end(), L"click:ok") == w.events.end());
  // Zero means the button is left neither pushed nor hovered.
  EXPECT_EQ(w.FindControl(L"ok")->runtime_state, 0u);
}

// WM_NCHITTEST carries screen coordinates, so each point is offset from the window rectangle.
TEST_F(ToolkitWindowTest, CaptionDragsExceptOverButtons) {
  RecordingWindow w;
  ASSERT_NE(w.Create(nullptr, WS_POPUP | WS_VISIBLE, 0), nullptr);
  RECT wr;
  GetWindowRect(w.hwnd(), &wr);
  // The point (20, 10) lies in the 30-row caption over the empty Control, so it drags the window.
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(wr.left + 20, wr.top + 10)), HTCAPTION);
  // At x 285 the point falls on "cls", which spans the last 30 columns, so the button stays
  // clickable.
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(wr.left + 285, wr.top + 10)), HTCLIENT);
  // At y 50 the point is below the caption.
  EXPECT_EQ(SendMessageW(w.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(wr.left + 20, wr.top + 50)), HTCLIENT);
}

TEST_F(ToolkitWindowTest, ModalRunEndsWithTheCloseCodeAndReenablesTheOwner) {
  // The owner's known position and size, 800 by 600 at (200, 150), let the placement be checked
  // after the dialog closes.
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 200, 150, 800, 600, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  struct Case {
    const char* how;
    UINT msg;
    WPARAM wp;
    int expected;
  };
  // Each case gives how the dialog is ended, the message to post and its wparam, and the code
  // RunModalDialog must return. Clicking "ok" with closes_with set to 1 gives 1. The WM_CLOSE case
  // passes 42 in wparam and expects 42 back.
  for (const Case& c : {Case{"ok clicked", WM_LBUTTONUP, 0, 1}, Case{"Esc", WM_KEYDOWN, VK_ESCAPE, 8},
                        Case{"WM_CLOSE 42", WM_CLOSE, 42, 42}}) {
    RecordingWindow w;
    w.closes_with = 1;
    bool owner_disabled_during_run = false;
    RECT placed{};
    // Drive the dialog from a timer of this thread, as a user's input would arrive through the loop.
    static Case current;
    // These are statics because the timer callback is a lambda without captures, converted to a
    // TIMERPROC. Each loop iteration reassigns them before its run.
    static RecordingWindow* target;
    static bool* disabled_seen;
    static RECT* placed_seen;
    static HWND owner_seen;
    current = c, target = &w, disabled_seen = &owner_disabled_during_run, placed_seen = &placed, owner_seen = owner;
    // A thread timer with no window runs its callback from message dispatch, so it fires inside
    // the modal loop.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
      // The callback waits for later ticks until the dialog exists and is visible.
      if (!target->hwnd() || !IsWindowVisible(target->hwnd())) return;
      // The timer is killed first so the closing input is posted only once.
      KillTimer(nullptr, id);
      *disabled_seen = !IsWindowEnabled(owner_seen);
      GetWindowRect(target->hwnd(), placed_seen);
      if (current.msg == WM_LBUTTONUP) {
        const LPARAM at = Centre(target->FindControl(L"ok"));
        // Posting rather than sending lets the input travel through the modal loop, as real input
        // would.
        PostMessageW(target->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(target->hwnd(), WM_LBUTTONUP, 0, at);
      } else {
        PostMessageW(target->hwnd(), current.msg, current.wp, 0);
      }
    });
    ASSERT_NE(timer, 0u);
    EXPECT_EQ(RunModalDialog(w, owner), c.expected) << c.how;
    EXPECT_TRUE(owner_disabled_during_run) << c.how;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.how;
    // After the run the window handle has been cleared, because the dialog window is gone.
    EXPECT_EQ(w.hwnd(), nullptr) << c.how;
    // Centred on the owner (800 x 600 at 200, 150), frame included.
    EXPECT_EQ(placed.left, 200 + (800 - (placed.right - placed.left)) / 2) << c.how;
    EXPECT_EQ(placed.top, 150 + (600 - (placed.bottom - placed.top)) / 2) << c.how;
  }
  DestroyWindow(owner);
}

// Traces of the expected values. On the owner, x is 100 + (800 - 392) / 2 = 304 and y is 100 +
// (600 - 182) / 2 = 309. With no owner, x is (1280 - 392) / 2 = 444. Off the right edge, the
// centred right side would be 1596, so the dialog is moved back to 1280 - 392 = 888. Above the
// top, y is clamped to 0, and off the left edge, x is clamped to 0.
TEST(DialogPlacement, CentredOnOwnerOrWorkAreaAndKeptInside) {
  const Rect work{0, 0, 1280, 760};
  struct Case {
    const char* what;
    std::optional<Rect> owner;
    Rect expected;
  };
  const Case cases[] = {
      {"on the owner", Rect{100, 100, 900, 700}, {304, 309, 696, 491}},
      {"no owner: the work area", std::nullopt, {444, 289, 836, 471}},
      {"owner off the right edge", Rect{1000, 100, 1800, 700}, {888, 309, 1280, 491}},
      {"owner above the top", Rect{100, -700, 900, -100}, {304, 0, 696, 182}},
      {"owner off the left edge", Rect{-900, 100, -100, 700}, {0, 309, 392, 491}},
  };
  for (const Case& c : cases) EXPECT_EQ(CentreDialog({392, 182}, c.owner, work), c.expected) << c.what;
  // A dialog larger than the work area is pinned to its origin and keeps its full size.
  EXPECT_EQ(CentreDialog({2000, 1000}, std::nullopt, work), (Rect{0, 0, 2000, 1000}));
}

TEST_F(ToolkitWindowTest, AMoveToAnotherDensityTakesTheSuggestedRectangleAndScalesTheLayout) {
  RecordingWindow w;
  ASSERT_NE(w.Create(nullptr, WS_POPUP | WS_VISIBLE, 0), nullptr);
  const int start = w.dpi();
  // Converts a layout value at 100 % into pixels at the starting density.
  const auto at = [&](int v) { return basic_lib::ScaleForDpi(v, start); };
  // The second row starts below the 30-high first row. The button is 100 wide and 40 high, so its
  // bottom is at 70.
  EXPECT_EQ(w.FindControl(L"ok")->rect, (Rect{0, at(30), at(100), at(70)}));
  const std::wstring text = L"确定 and a longer text";
  const int text_width = w.TextWidth(w.FindControl(L"ok"), text);
  ASSERT_GT(text_width, 40);

  // What Windows sends when the window crosses onto a monitor at 200 %: the new dpi and a rectangle.
  for (const int dpi : {192, 144, start}) {
    SCOPED_TRACE(dpi);
    // The suggested rectangle is the 300 by 200 window scaled for the new dpi, placed at (40, 50).
    const RECT suggested{40, 50, 40 + basic_lib::ScaleForDpi(300, dpi), 50 + basic_lib::ScaleForDpi(200, dpi)};
    // The new dpi goes in both halves of wparam, and lparam points at the suggested rectangle.
    SendMessageW(w.hwnd(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    RECT now{};
    GetWindowRect(w.hwnd(), &now);
    EXPECT_TRUE(EqualRect(&now, &suggested));
    EXPECT_EQ(w.dpi(), dpi);
    const auto px = [dpi](int v) { return basic_lib::ScaleForDpi(v, dpi); };
    // The right edge is the scaled width minus the scaled 30, not the scaled 270, so rounding
    // matches the way the layout is computed.
    EXPECT_EQ(w.FindControl(L"cls")->rect, (Rect{px(300) - px(30), 0, px(300), px(30)}));
    EXPECT_EQ(w.FindControl(L"ok")->rect, (Rect{0, px(30), px(100), px(70)}));
    // The native edit follows, with a font of the new height.
    const CControlUI* edit = w.FindControl(L"edit");
    RECT edit_rect{};
    GetWindowRect(static_cast<HWND>(edit->native_window), &edit_rect);
    EXPECT_EQ(edit_rect.right - edit_rect.left, edit->rect.width());
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(static_cast<HWND>(edit->native_window), WM_GETFONT, 0, 0)),
               sizeof(font), &font);
    // A negative lfHeight gives the character height in pixels. Here that is the layout font's
    // size 13, scaled.
    EXPECT_EQ(font.lfHeight, -px(13));
    // Text measured for layout widths stays in the layout's 100 % pixels whatever the density (glyphs
    // hinted at another size differ by a pixel here and there).
    EXPECT_NEAR(w.TextWidth(w.FindControl(L"ok"), text), text_width, 1 + text_width / 20);
  }
  // Messages no system sends change nothing: no rectangle, a density out of range, an empty rectangle.
  RECT before{};
  GetWindowRect(w.hwnd(), &before);
  // A window 100000 pixels wide is expected to be refused.
  const RECT huge{0, 0, 100000, 100};
  SendMessageW(w.hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), 0);
  SendMessageW(w.hwnd(), WM_DPICHANGED, MAKEWPARAM(5000, 5000), reinterpret_cast<LPARAM>(&before));
  SendMessageW(w.hwnd(), WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&huge));
  RECT after{};
  GetWindowRect(w.hwnd(), &after);
  EXPECT_EQ(w.dpi(), start);
  // None of the three messages moved the window or changed its dpi.
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(ToolkitWindowTest, PicturesComeAtTheWindowsScaleFromTheirDoubleSizeFiles) {
  // "both" has a double-size file in blue beside its red 100 % one; "single" has none.
  test_support::ZipBuilder zip;
  zip.Add("test.xml", std::string(kLayout));
  // Builds a PNG of the given size filled with one colour.
  const auto png = [](int w, int h, std::uint32_t rgb) {
    return test_support::BuildPng(w, h, [rgb](int, int) { return rgb; });
  };
  zip.Add("images/both.png", png(3, 2, 0xFF0000)).Add("images/both@2x.png", png(6, 4, 0x0000FF));
  zip.Add("images/single.png", png(3, 2, 0xFF0000));
  // The new package carries test.xml again next to the pictures.
  ASSERT_TRUE(CToolkit::Get().UsePackage(zip.Build()));
  struct Case {
    const wchar_t* file;
    int dpi, width, height;
    std::uint32_t pixel;
  };
  // A blue pixel means the double-size file was used. At 144 dpi the 6 by 4 file is brought to 5
  // by 3, which is 4.5 by 3 rounded up. At 120 dpi it becomes 4 by 3. "single" has only its 100 %
  // file, which is scaled up to 6 by 4 and stays red. A dpi of 0 gives the plain file at its own
  // size.
  const Case cases[] = {
      {L"images/both.png", 96, 3, 2, 0xFFFF0000},    {L"images/both.png", 192, 6, 4, 0xFF0000FF},
      {L"images/both.png", 144, 5, 3, 0xFF0000FF},   {L"images/both.png", 120, 4, 3, 0xFF0000FF},
      {L"images/single.png", 192, 6, 4, 0xFFFF0000}, {L"images/single.png", 0, 3, 2, 0xFFFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " at " << c.dpi);
    const CPicture* p = CToolkit::Get().Picture(c.file, PackageSource::kResourcePackage, c.dpi);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width(), c.width);
    EXPECT_EQ(p->height(), c.height);
    EXPECT_EQ(p->pixels()[0], c.pixel);
    // Checking both the first and the last pixel confirms the whole picture is one colour.
    EXPECT_EQ(p->pixels()[c.width * c.height - 1], c.pixel);
  }
  // A file missing from the package gives no picture.
  EXPECT_EQ(CToolkit::Get().Picture(L"images/none.png", PackageSource::kResourcePackage, 192), nullptr);
}

TEST_F(ToolkitWindowTest, NineGridCornersScaleWithTheDensity) {
  // A frame with a border of 4 red pixels around blue, and its double-size file with a border of 8.
  const auto frame = [](int side, int border) {
    return test_support::BuildPng(side, side, [=](int x, int y) {
      return x < border || y < border || x >= side - border || y >= side - border ? 0xFF0000u : 0x0000FFu;
    });
  };
  test_support::ZipBuilder zip;
  zip.Add("images/frame.png", frame(12, 4)).Add("images/frame@2x.png", frame(24, 8));
  ASSERT_TRUE(CToolkit::Get().UsePackage(zip.Build()));
  // The corner attribute keeps 4 layout pixels on each side of the picture unstretched.
  const std::string xml =
      R"(<Window size="40,30"><Control name="box" bkimage="file='images/frame.png' corner='4,4,4,4'"/></Window>)";
  LayoutDocument doc;
  ASSERT_TRUE(ParseLayout({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()}, doc));
  for (const int dpi : {96, 144, 192}) {
    SCOPED_TRACE(dpi);
    const int w = basic_lib::ScaleForDpi(40, dpi), h = basic_lib::ScaleForDpi(30, dpi);
    const int border = basic_lib::ScaleForDpi(4, dpi);
    // The control is laid out at the scaled size, then painted into a fresh bitmap at the same
    // dpi.
    ArrangeLayout(*doc.root, w, h, dpi);
    auto target = CPicture::Create(w, h);
    ASSERT_NE(target, nullptr);
    {
      // The block releases the selection and the DC before the pixels are read.
      basic_lib::ScopedMemoryDc dc(CreateCompatibleDC(nullptr));
      basic_lib::ScopedSelectObject select(dc.get(), target->bitmap());
      const PaintContext ctx{dc.get(), &doc, PackageSource::kResourcePackage, {0, 0}, {0, 0, w, h}, false, dpi};
      PaintControl(ctx, *doc.root);
    }
    // Reads a pixel with alpha masked off, so only the colour is compared.
    const auto at = [&](int x, int y) { return target->pixels()[y * w + x] & 0xFFFFFFu; };
    // The corners keep their scaled width on every side, the middle stretches.
    struct Probe {
      int x, y;
      std::uint32_t colour;
    };
    // Each probe pairs the last border pixel on one side, which must be red, with the first inner
    // pixel, which must be blue. At 96 dpi, with w 40 and border 4, this means x 3 is red, x 4 is
    // blue, x 35 is blue and x 36 is red.
    const Probe probes[] = {{border - 1, h / 2, 0xFF0000},     {border, h / 2, 0x0000FF},
                            {w - border - 1, h / 2, 0x0000FF}, {w - border, h / 2, 0xFF0000},
                            {w / 2, border - 1, 0xFF0000},     {w / 2, border, 0x0000FF},
                            {w / 2, h - border, 0xFF0000},     {w / 2, h - border - 1, 0x0000FF}};
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y;
  }
}
