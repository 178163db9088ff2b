// The image view inside a window of this program, on real pictures: its states, the welcome page and
// its button, the arrows that follow the folder list and fade, the wheel by its rules, dragging, the
// double click, and the wheel prompt answered with the mouse.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "app/app_config.h"
#include "app/language.h"
#include "basic_lib/gdiplus.h"
#include "image/current_picture.h"
#include "image/thumbnail_cache.h"
#include "image/wic_factory.h"
#include "main_view/image_view.h"
#include "main_view/main_messages.h"
#include "main_view/view_item_geometry.h"
#include "main_view/view_items.h"
#include "main_view/view_services.h"
#include "popup_dialog/mouse_wheel_prompt.h"
#include "tests/support/message_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/toolkit.h"
#include "view_render/key_frame_render.h"

using namespace main_view;
using test_support::PumpUntil;
using namespace std::chrono_literals;

namespace {

// The parent's size. The view fills the parent, so both share client coordinates.
constexpr int kWidth = 900, kHeight = 600;

// Decode fixtures are read from beside the test binary.
std::wstring Fixture(const wchar_t* name) { return test_support::TestBinDirectory() + L"fixtures\\decode\\" + name; }

class ImageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // COM in a single-threaded apartment comes first, before the imaging factory is made.
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    image::CreateImagingFactory();
    // Clearing the thumbnail cache keeps one test's decoded frames from making another test's
    // picture appear at once instead of loading.
    image::CThumbnailCache::Get().Clear();
    ASSERT_TRUE(ui_toolkit::CToolkit::Get().Initialise(GetModuleHandleW(nullptr),
                                                       test_support::DistDirectory() + L"resources", L"res.zip"));
    // Texts come from the language table, with English as the fallback.
    ui_toolkit::CToolkit::Get().SetTextSource(app::GetLanguageStringOrEnglish);
    app::CAppConfig& config = app::CAppConfig::Get();
    // The configuration is one shared object, so the wheel settings are saved here and restored in
    // TearDown. Every test then starts with the wheel turning pages.
    saved_action_ = config.mouse_wheel_action;
    saved_favorite_ = config.show_wheel_favorite;
    config.mouse_wheel_action = app::WheelAction::kTurnPages;
    config.toolbar_dock = 1;
    // The settings file's folder, which the program itself makes at start.
    const std::wstring ini = config.file();
    CreateDirectoryW(ini.substr(0, ini.find_last_of(L'\\')).c_str(), nullptr);
    // A visible pop-up parent of kWidth x kHeight at (40,40). WS_CLIPCHILDREN keeps it from
    // painting over the view.
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 40, 40, kWidth, kHeight,
                              nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    // The services find the main window through this callback, so commands meant for the main
    // window arrive at parent_, where Posted picks them up.
    services_.SetMainWindow([this] { return parent_; });
    image::OpenOptions options;
    options.freeimage_folder = test_support::DistDirectory();  // the kinds only the sibling decoder reads
    services_.picture().SetOpenOptions(options);
    ASSERT_NE(view_.Create(parent_, RECT{0, 0, kWidth, kHeight}), nullptr);
  }
  // The windows go first, child before parent. Then the picture is closed, the settings are
  // restored and the settings file is deleted, so a Save in one test does not carry over. COM is
  // left last, mirroring SetUp.
  void TearDown() override {
    DestroyWindow(view_.hwnd());
    DestroyWindow(parent_);
    services_.picture().Open(L"");
    app::CAppConfig& config = app::CAppConfig::Get();
    config.mouse_wheel_action = saved_action_;
    config.show_wheel_favorite = saved_favorite_;
    DeleteFileW(config.file().c_str());
    ui_toolkit::CToolkit::Get().Shutdown();
    image::ReleaseImagingFactory();
    CoUninitialize();
  }
  // Opens the path in the shared current picture and has the view show the resulting state; an
  // empty path gives the welcome page.
  void Show(const std::wstring& path) {
    services_.picture().Open(path);
    view_.ShowPicture();
  }
  // A posted message to the parent with this id and wParam, taken out of the queue.
  bool Posted(UINT msg, WPARAM wp) {
    // Every queued message of this id is moved into posted_, then the first one with a matching
    // wParam is taken out. The rest stay, so several commands of one id, such as the two scroll
    // commands, can be checked one at a time.
    MSG m;
    while (PeekMessageW(&m, parent_, msg, msg, PM_REMOVE)) posted_.emplace_back(m.message, m.wParam);
    for (auto it = posted_.begin(); it != posted_.end(); ++it)
      if (it->first == msg && it->second == wp) {
        posted_.erase(it);
        return true;
      }
    return false;
  }
  void Wheel(int delta, WORD keys = 0) {
    // WM_MOUSEWHEEL carries screen coordinates, so the view's centre is converted first.
    POINT centre{kWidth / 2, kHeight / 2};
    ClientToScreen(view_.hwnd(), &centre);
    // Casting through short and then WORD keeps a negative delta's bits in the high word; -120 is
    // one notch toward the user.
    SendMessageW(view_.hwnd(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
                 MAKELPARAM(centre.x, centre.y));
  }
  // A press at from, moves to to, and the release there, as the pan loop reads them.
  void Drag(POINT from, POINT to) {
    // The move and the release are queued before the press is sent. SendMessage does not return
    // until the press handler's pan loop ends, and that loop reads them from the queue. The move
    // goes to the midpoint.
    PostMessageW(view_.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
    PostMessageW(view_.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    SendMessageW(view_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  }
  [[nodiscard]] bool Has(int id) const { return view_.FindItem(id) != nullptr; }
  // Has only checks that the item exists; Shown also needs its visible flag.
  [[nodiscard]] bool Shown(int id) const {
    auto* item = view_.FindItem(id);
    return item && item->Is(widget_window::kItemVisible);
  }

  // Members are built in order. GDI+ comes before the view and is destroyed after it, and
  // services_ exists before view_, which is built from it.
  basic_lib::ScopedGdiplus gdiplus_;
  HWND parent_ = nullptr;
  ViewServices services_{app::CAppConfig::Get()};
  WndMainImageView view_{services_};
  test_support::TempDir files_;
  app::WheelAction saved_action_ = app::WheelAction::kTurnPages;
  int saved_favorite_ = 0;
  // Messages drained by Posted but not yet matched.
  std::vector<std::pair<UINT, WPARAM>> posted_;
};

}  // namespace

// The slogan and button are placed by PlaceWelcome from their measured sizes. The fixed offsets
// pin the layout: the slogan's centre sits 26 pixels above the middle, and the button sits 87
// below it and 7 to the right.
TEST_F(ImageViewTest, TheWelcomePageCentresItsPairAndItsButtonAsksForAFile) {
  Show(L"");
  ASSERT_TRUE(Has(kItemSlogan));
  ASSERT_TRUE(Has(kItemOpenButton));
  const RECT slogan = view_.FindItem(kItemSlogan)->rect, button = view_.FindItem(kItemOpenButton)->rect;
  const WelcomePlacement expected = PlaceWelcome({kWidth, kHeight}, {slogan.right - slogan.left, slogan.bottom - slogan.top},
                                                 {button.right - button.left, button.bottom - button.top});
  EXPECT_EQ(slogan.top, expected.slogan.top);
  EXPECT_EQ(slogan.left, expected.slogan.left);
  EXPECT_EQ((slogan.top + slogan.bottom) / 2, kHeight / 2 - 26) << "the pair's picture sits 26 pixels above the middle";
  EXPECT_EQ(button.top, slogan.bottom + 87);
  EXPECT_EQ(button.left, slogan.left + 7);
  EXPECT_GT(button.right - button.left, 0) << "the button's picture was read";

  // A notch down normally posts ID_NEXT, as the wheel test shows; on the welcome page nothing is
  // posted.
  Wheel(-120);
  EXPECT_FALSE(Posted(WM_COMMAND, ID_NEXT)) << "the welcome page ignores the wheel";
  // A press 20 by 10 pixels inside the button posts ID_OPEN. With no picture there is no renderer.
  SendMessageW(view_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.left + 20, button.top + 10));
  EXPECT_TRUE(Posted(WM_COMMAND, ID_OPEN));
  EXPECT_EQ(view_.renderer(), nullptr);
}

TEST_F(ImageViewTest, EachKindOfFileShowsItsState) {
  // A .png whose bytes are not a decodable picture, used for the load-error state.
  const std::wstring broken = files_.File(L"坏的.png");
  HANDLE h = CreateFileW(broken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  // 15 is the literal's length, so no terminator is written.
  WriteFile(h, "\x89PNG not really", 15, &written, nullptr);
  CloseHandle(h);

  // The large picture first, before preloading in its folder can have cached it.
  Show(Fixture(L"size_1281x1281.png"));
  EXPECT_TRUE(Has(kItemLoading)) << "a large picture loads on a worker";
  EXPECT_TRUE(PumpUntil([&] { return !Has(kItemLoading); }, 20s)) << "the first frame removes the sprite";

  Show(files_.File(L"不在了.jpg"));
  // A path that was never created gives the missing-file tip, a fixed-size item with no renderer.
  EXPECT_TRUE(Has(kItemMissingTip));
  const RECT tip = view_.FindItem(kItemMissingTip)->rect;
  EXPECT_EQ(tip.right - tip.left, kTipWidth);
  EXPECT_EQ(tip.bottom - tip.top, kTipHeight);
  EXPECT_EQ(static_cast<CTipItem*>(view_.FindItem(kItemMissingTip))->tip(), L"当前文件不存在");
  EXPECT_EQ(view_.renderer(), nullptr);

  Show(broken);
  EXPECT_TRUE(Has(kItemLoadError));
  EXPECT_FALSE(Has(kItemMissingTip)) << "one state at a time";
  EXPECT_EQ(view_.renderer(), nullptr);

  Show(Fixture(L"marked.png"));
  EXPECT_NE(view_.renderer(), nullptr);
  EXPECT_FALSE(Has(kItemLoading)) << "a small picture's fit frame is made at once";
  EXPECT_FALSE(Has(kItemLoadError));

}

// A fit frame whose making throws (std::bad_alloc for a picture near the pixel limit) leaves the viewer
// running with the load-error state, whether it was made on a worker or at once.
TEST_F(ImageViewTest, AFrameTaskThatThrowsShowsTheLoadError) {
  // The fit decoder is replaced by one that always throws. The large .ppm is decoded on a worker
  // and marked.png at once, so the throw is covered on both paths.
  services_.SetFitDecoder([](const image::CWICImageLoader&, int, int, bool, HBRUSH) -> basic_lib::ScopedBitmap {
    throw std::bad_alloc();
  });
  for (const wchar_t* name : {L"size_1281x1281.ppm", L"marked.png"}) {
    Show(Fixture(name));
    ASSERT_NE(services_.picture().GetLoader(), nullptr) << "opened";
    // The first letter tells the two names apart in the failure message.
    EXPECT_TRUE(PumpUntil([&] { return Has(kItemLoadError); })) << "load error for " << (name[0] == L's' ? "queued" : "at once");
    EXPECT_FALSE(Has(kItemLoading)) << "the sprite goes";
    EXPECT_EQ(view_.renderer(), nullptr);
  }
  // The next picture, decoded soundly, shows as usual.
  services_.SetFitDecoder({});
  Show(Fixture(L"marked.png"));
  EXPECT_NE(view_.renderer(), nullptr);
  EXPECT_FALSE(Has(kItemLoadError));
}

TEST_F(ImageViewTest, ArrowsFollowTheFolderListAndFadeUnderThePointer) {
  // Three copies of one picture. With a2 showing, both arrows appear, which only numeric order
  // (a1, a2, a10) gives; in plain text order a2 would come last and have no right arrow.
  for (const wchar_t* name : {L"a1.png", L"a2.png", L"a10.png"})
    ASSERT_TRUE(CopyFileW(Fixture(L"marked.png").c_str(), files_.File(name).c_str(), FALSE));
  Show(files_.File(L"a2.png"));
  EXPECT_FALSE(Shown(kItemArrowLeft)) << "nothing is known before the scan reports";
  // The arrows wait for the folder scan, which needs the pump to run.
  ASSERT_TRUE(PumpUntil([&] { return Shown(kItemArrowLeft) && Shown(kItemArrowRight); }));

  Show(files_.File(L"a1.png"));
  ASSERT_TRUE(PumpUntil([&] { return Shown(kItemArrowRight); }));
  EXPECT_FALSE(Shown(kItemArrowLeft)) << "the first picture has no previous one";

  auto* right = static_cast<CTurnPageItem*>(view_.FindItem(kItemArrowRight));
  const RECT r = right->rect;
  // The right arrow is anchored to the view's bottom-right corner.
  EXPECT_EQ(r.right, kWidth);
  EXPECT_EQ(r.bottom, kHeight);
  // Hovering 5 pixels inside its left edge fades it up to full opacity, and moving to the centre
  // fades it to 0. Both take time, hence the pumps.
  SendMessageW(view_.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 5, kHeight / 2));
  EXPECT_TRUE(PumpUntil([&] { return right->opacity() == 100; }, 2s)) << "fades in";
  SendMessageW(view_.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(kWidth / 2, kHeight / 2));
  EXPECT_TRUE(PumpUntil([&] { return right->opacity() == 0; }, 2s)) << "fades out";

  // A click on the arrow does not change the picture itself; it posts the Right key to the main
  // window.
  SendMessageW(view_.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, kHeight / 2));
  EXPECT_TRUE(Posted(WM_KEYDOWN, VK_RIGHT)) << "the main window turns the key into the next picture";
}

TEST_F(ImageViewTest, TheWheelTurnsPagesZoomsOrScrollsByItsRules) {
  Show(Fixture(L"size_1280x1282.png"));
  ASSERT_NE(view_.renderer(), nullptr);
  // The fit ratio is kept so that Ctrl with the wheel up can be shown to zoom past it.
  const float fit = view_.renderer()->zoom().fit_ratio();
  Wheel(-120);
  EXPECT_TRUE(Posted(WM_COMMAND, ID_NEXT));
  Wheel(120);
  EXPECT_TRUE(Posted(WM_COMMAND, ID_PREVIOUS));
  Wheel(120, MK_CONTROL);
  EXPECT_GT(view_.renderer()->zoom().ratio(), fit) << "Ctrl zooms when the wheel turns pages";

  // With kZoom, a notch down zooms out and Ctrl switches to page turning. The setting is read on
  // each wheel, so the change applies straight away.
  app::CAppConfig::Get().mouse_wheel_action = app::WheelAction::kZoom;
  const float before = view_.renderer()->zoom().ratio();
  Wheel(-120);
  EXPECT_LT(view_.renderer()->zoom().ratio(), before);
  Wheel(-120, MK_CONTROL);
  EXPECT_TRUE(Posted(WM_COMMAND, ID_NEXT)) << "Ctrl turns pages when the wheel zooms";

  // SetKeyboardState changes only this thread's key state, which GetKeyState reads. Marking Alt
  // down (high bit 0x80) makes both notches scroll, whatever the wheel setting.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_MENU] = 0x80;
  SetKeyboardState(keys);
  ASSERT_LT(GetKeyState(VK_MENU), 0);
  Wheel(-120);
  Wheel(120);
  // Alt is released at once, so later wheels in this thread are not read as Alt.
  keys[VK_MENU] = 0;
  SetKeyboardState(keys);
  EXPECT_TRUE(Posted(WM_COMMAND, ID_SCROLL_DOWN));
  EXPECT_TRUE(Posted(WM_COMMAND, ID_SCROLL_UP));
}

TEST_F(ImageViewTest, DraggingMovesOnlyAZoomedPictureAndTheDoubleClickToggles) {
  Show(Fixture(L"size_1280x1282.png"));
  ASSERT_NE(view_.renderer(), nullptr);
  const auto source = [&] { return view_.renderer()->zoom().geometry().source; };
  // The source rectangle is the part of the picture on screen.
  const view_render::IntRect fitted = source();
  Drag({400, 300}, {300, 200});
  EXPECT_EQ(source(), fitted) << "a fitted picture does not move";

  // From fit, the toggle gives a ratio of 1.
  view_.ToggleFitActual();
  EXPECT_FLOAT_EQ(view_.renderer()->zoom().ratio(), 1.0f);
  const view_render::IntRect actual = source();
  // At ratio 1 a screen pixel is a picture pixel. Dragging from (400,300) to (300,200), up and
  // left by 100, moves the visible source 100 right and 100 down.
  Drag({400, 300}, {300, 200});
  EXPECT_EQ(source().left, actual.left + 100) << "the picture follows the pointer";
  EXPECT_EQ(source().top, actual.top + 100);

  // Back to fit. The first double click goes to double_click_ratio and the second returns to fit.
  view_.ToggleFitActual();
  const float fit = view_.renderer()->zoom().fit_ratio();
  SendMessageW(view_.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(450, 300));
  EXPECT_FLOAT_EQ(view_.renderer()->zoom().ratio(), view_.renderer()->zoom().double_click_ratio());
  SendMessageW(view_.hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(450, 300));
  EXPECT_FLOAT_EQ(view_.renderer()->zoom().ratio(), fit);

  // From fit the toggle gives actual size again, which leaves room to scroll down and to zoom out
  // below 1.
  view_.ToggleFitActual();
  const int top = source().top;
  view_.ScrollPage(ID_SCROLL_DOWN);
  EXPECT_GT(source().top, top) << "scrolling down shows more of the bottom";
  view_.ZoomStep(ZoomDirection::kOut);
  EXPECT_LT(view_.renderer()->zoom().ratio(), 1.0f);
}

TEST_F(ImageViewTest, RotatingHandsTheDirectionOnWithTheFinishedFitFrameAsPreview) {
  Show(Fixture(L"marked.png"));
  ASSERT_NE(view_.renderer(), nullptr);
  image::CCurrentPicture& picture = services_.picture();
  // With no rotator set, Rotate does nothing, not even the preview.
  view_.Rotate(RotateDirection::kRight);
  EXPECT_FALSE(picture.HasPreview()) << "without a rotator nothing happens";

  std::vector<RotateDirection> turns;
  // The rotator records each direction in order. It captures a local vector by reference, so it is
  // cleared at the end, before turns goes out of scope.
  view_.SetRotator([&](RotateDirection d) { turns.push_back(d); });
  view_.Rotate(RotateDirection::kRight);
  EXPECT_TRUE(picture.HasPreview()) << "the fit frame on screen stands in for the turned picture";
  EXPECT_NE(picture.GetPreview(), nullptr);
  EXPECT_NE(view_.renderer(), nullptr) << "shown again";
  view_.Rotate(RotateDirection::kLeft);
  EXPECT_EQ(turns, (std::vector<RotateDirection>{RotateDirection::kRight, RotateDirection::kLeft}));
  view_.SetRotator(nullptr);
}

TEST_F(ImageViewTest, TheSavingTipCoversTheStateAndGivesTheArrowsBack) {
  // Two pictures make the right arrow appear. The saving tip hides the arrows while it is up, and
  // HideSavingTip gives them back.
  for (const wchar_t* name : {L"b1.png", L"b2.png"})
    ASSERT_TRUE(CopyFileW(Fixture(L"marked.png").c_str(), files_.File(name).c_str(), FALSE));
  Show(files_.File(L"b1.png"));
  ASSERT_TRUE(PumpUntil([&] { return Shown(kItemArrowRight); }));
  view_.ShowSavingTip();
  EXPECT_TRUE(Has(kItemSavingTip));
  EXPECT_FALSE(Shown(kItemArrowRight));
  view_.HideSavingTip();
  EXPECT_FALSE(Has(kItemSavingTip));
  EXPECT_TRUE(Shown(kItemArrowRight));
}

namespace {

// Clicks the named controls of the open wheel prompt, one per timer tick.
const wchar_t* const* g_clicks = nullptr;
// g_clicks walks a null-terminated list of control names; it is global because a timer callback
// takes no context of its own.
void CALLBACK ClickPrompt(HWND, UINT, UINT_PTR id, DWORD) {
  auto* prompt = popup_dialog::DlgMouseWheelFavorite2::Current();
  // Ticks before the prompt is visible do nothing, so no name is used up while it opens.
  if (!prompt || !prompt->hwnd() || !IsWindowVisible(prompt->hwnd())) return;
  // At the list's null end the timer stops itself.
  if (!*g_clicks) {
    KillTimer(nullptr, id);
    return;
  }
  if (auto* c = prompt->FindControl(*g_clicks)) {
    // Each click is a move, a press and a release at the control's centre. They are posted, so the
    // prompt's own loop handles them in order.
    const LPARAM at = MAKELPARAM((c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2);
    PostMessageW(prompt->hwnd(), WM_MOUSEMOVE, 0, at);
    PostMessageW(prompt->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(prompt->hwnd(), WM_LBUTTONUP, 0, at);
  }
  // One name per tick, 150 ms apart.
  ++g_clicks;
}

}  // namespace

TEST_F(ImageViewTest, TheFirstWheelAsksAndTheAnswerIsKept) {
  app::CAppConfig& config = app::CAppConfig::Get();
  Show(Fixture(L"size_1280x1282.png"));
  ASSERT_NE(view_.renderer(), nullptr);
  using app::WheelAction;
  struct Case {
    const wchar_t* clicks[4];
    WheelAction stored_action;
    int stored_favorite;
  };
  const Case cases[] = {
      {{L"zoom", L"ok", nullptr}, WheelAction::kZoom, 0},
      {{L"zoom", L"notip", L"ok", nullptr}, WheelAction::kZoom, 1},  // asked again next time
      {{L"zoom", L"cls", nullptr}, WheelAction::kTurnPages, 0},      // closing keeps the pages
  };
  for (const Case& c : cases) {
    // Reset every round, and saved, so that the file also holds kAsk and a re-read still finds the
    // prompt due.
    config.mouse_wheel_action = WheelAction::kAsk;
    config.show_wheel_favorite = 1;
    config.Save();  // what a re-read finds
    g_clicks = c.clicks;
    // A thread timer with no window fires from whichever loop runs on this thread, including the
    // prompt's while Wheel waits in SendMessage.
    const UINT_PTR timer = SetTimer(nullptr, 0, 150, ClickPrompt);
    const float before = view_.renderer()->zoom().ratio();
    // Wheel up. Answered with zoom, it zooms in; otherwise it turns to the previous page.
    Wheel(120);
    KillTimer(nullptr, timer);
    EXPECT_EQ(popup_dialog::DlgMouseWheelFavorite2::Current(), nullptr) << "gone after its run";
    EXPECT_EQ(config.mouse_wheel_action, c.stored_action) << c.clicks[1];
    EXPECT_EQ(config.show_wheel_favorite, c.stored_favorite) << c.clicks[1];
    if (c.stored_action == WheelAction::kZoom) {
      EXPECT_GT(view_.renderer()->zoom().ratio(), before) << "the answered wheel zooms at once";
    } else {
      EXPECT_TRUE(Posted(WM_COMMAND, ID_PREVIOUS));
    }
    wchar_t stored[16] = {};
    // The empty default leaves stored empty when the key is missing, so the check fails unless the
    // answer was written under [app] in the settings file.
    GetPrivateProfileStringW(L"app", L"mouse_wheel_action", L"", stored, 16, config.file().c_str());
    EXPECT_EQ(std::wstring(stored), std::to_wstring(app::ProfileNumber(c.stored_action))) << "saved";
  }
}
