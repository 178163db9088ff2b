// The real viewer on a display of 96, 144 or 192 dots per inch (run by dpi-session.sh, which gives the
// program a copy of the tests' Wine prefix with LogPixels set and says which density in
// VISTROMA_EXPECT_DPI): the caption strip, the toolbar and the settings window are laid out at the
// density, and their pictures are drawn from the double-size artwork, sharp at 200 %.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "basic_lib/dpi_scale.h"
#include "main_view/main_layout.h"
#include "main_view/main_messages.h"
#include "main_view/toolbar_layout.h"
#include "tests/e2e/viewer_fixture.h"
#include "tests/support/system_version.h"

namespace e2e {
namespace {

using basic_lib::ScaleForDpi;

constexpr wchar_t kSettingsClass[] = L"VistromaSettings";
// The caption buttons' line colour in their normal frame (resources/artwork/caption/minimise.svg).
constexpr std::uint32_t kCaptionGlyph = 0x9AA0A8;

int ExpectedDpi() {
  const wchar_t* text = _wgetenv(L"VISTROMA_EXPECT_DPI");
  return text ? _wtoi(text) : 0;
}

// The test measures other windows in their own pixels, as a per-monitor aware program does.
void BePerMonitorAware() {
  using SetContextFn = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  if (const auto set = reinterpret_cast<SetContextFn>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
    set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

RECT ClientRectIn(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::uint32_t Over(std::uint32_t premultiplied, std::uint32_t rgb) {
  const std::uint32_t a = premultiplied >> 24;
  std::uint32_t out = 0;
  for (int shift : {0, 8, 16}) {
    const std::uint32_t s = (premultiplied >> shift) & 0xFF, d = (rgb >> shift) & 0xFF;
    out |= std::min<std::uint32_t>(255, s + d * (255 - a) / 255) << shift;
  }
  return out;
}

// The largest difference of any channel between a part of a capture and a cell of a picture drawn 1:1
// over a background colour.
int LargestDifference(const Pixels& shot, const RECT& at, const Pixels& picture, const RECT& cell, std::uint32_t back) {
  if (at.right - at.left != cell.right - cell.left || at.bottom - at.top != cell.bottom - cell.top) return 256;
  if (at.left < 0 || at.top < 0 || at.right > shot.width || at.bottom > shot.height || cell.right > picture.width ||
      cell.bottom > picture.height)
    return 256;
  int worst = 0;
  for (int y = 0; y < at.bottom - at.top; ++y)
    for (int x = 0; x < at.right - at.left; ++x) {
      const std::uint32_t want = Over(picture.at(cell.left + x, cell.top + y), back);
      const std::uint32_t got = shot.at(at.left + x, at.top + y);
      for (int shift : {0, 8, 16})
        worst = std::max(worst,
                         std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)));
    }
  return worst;
}

// The bounding box, relative to the area, of the pixels in an area for which the test holds.
RECT Extent(const Pixels& p, const RECT& area, const std::function<bool(std::uint32_t)>& test) {
  RECT box{area.right, area.bottom, area.left, area.top};
  for (int y = std::max<int>(0, area.top); y < std::min<int>(p.height, area.bottom); ++y)
    for (int x = std::max<int>(0, area.left); x < std::min<int>(p.width, area.right); ++x)
      if (test(p.at(x, y)))
        box = {std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
               std::max<LONG>(box.bottom, y + 1)};
  return {box.left - area.left, box.top - area.top, box.right - area.left, box.bottom - area.top};
}

// The rows of a capture's column that are not the background, and whether all of them have the line's
// full colour (a crisp line) rather than a blend toward the background (a blurred one).
struct LineProfile {
  int rows = 0;
  bool crisp = true;
};
LineProfile ProfileAt(const Pixels& shot, int x, std::uint32_t back, std::uint32_t line) {
  LineProfile p;
  for (int y = 0; y < shot.height; ++y) {
    if (IsNear(shot.at(x, y), back, 10)) continue;
    ++p.rows;
    p.crisp = p.crisp && IsNear(shot.at(x, y), line, 16);
  }
  return p;
}

void SaveCapture(const std::wstring& name, const Pixels& shot) {
  // Beside the test programs, where the README's pictures are taken from.
  const std::wstring folder = TestBinDirectory() + L"screenshots\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  EXPECT_TRUE(SavePng(folder + name, shot)) << "screenshot";
}

class HighDpiTest : public ViewerTest {
 protected:
  void SetUp() override {
    BePerMonitorAware();
    ViewerTest::SetUp();
    dpi_ = ExpectedDpi();
    ASSERT_GT(dpi_, 0) << "run through dpi-session.sh, which sets VISTROMA_EXPECT_DPI";
    const basic_lib::ScopedWindowDc screen(nullptr);
    ASSERT_EQ(GetDeviceCaps(screen.get(), LOGPIXELSX), dpi_) << "the prefix's LogPixels did not take effect";
    EXPECT_EQ(ReportedWindowsVersion().dwMajorVersion, 10u) << "the copy of the prefix reports Windows 10 as its source";
  }
  [[nodiscard]] std::wstring Suffix() const { return std::to_wstring(dpi_) + L".png"; }

  int dpi_ = 0;
};

TEST_F(HighDpiTest, TheCaptionStripAndTheToolbarScaleAndDrawTheirPicturesSharp) {
  Start(Quoted(Place(L"photo.jpg", L"a.jpg")));
  WaitForPicture();
  HWND main = window_.main();
  RECT client{};
  GetClientRect(main, &client);

  // Geometry: the 100 % sizes times dpi/96.
  const RECT close = ClientRectIn(main, GetDlgItem(main, main_view::ID_CLOSE_REQUEST));
  const RECT expected_close = main_view::CaptionButtonRect(client.right, main_view::CaptionSlot::kClose, dpi_);
  EXPECT_TRUE(EqualRect(&close, &expected_close))
      << close.left << "," << close.top << "," << close.right << "," << close.bottom;
  EXPECT_EQ(close.right - close.left, ScaleForDpi(30, dpi_));
  const RECT view = ClientRectIn(main, window_.view());
  const RECT toolbar = ClientRectIn(main, window_.toolbar());
  EXPECT_EQ(toolbar.bottom - toolbar.top, ScaleForDpi(main_view::kToolbarHeight, dpi_));
  const bool docked = toolbar.top > view.top;
  const main_view::MainLayout layout = main_view::ComputeMainLayout(client.right, client.bottom, docked, dpi_);
  EXPECT_TRUE(EqualRect(&view, &layout.view)) << "view top " << view.top;
  EXPECT_EQ(docked ? view.top : toolbar.top - ScaleForDpi(main_view::kToolbarGap, dpi_),
            ScaleForDpi(main_view::kCaptionHeight, dpi_))
      << "the caption strip's height";

  // The zoom-in button, drawn from the sheet at the density: 1:1 from the 100 % or the double-size file,
  // once the toolbar has taken the picture's state (enabled).
  Pixels bar = ViewerWindow::CaptureOf(window_.toolbar());
  const RECT button = main_view::ToolbarButtonRect(bar.width, main_view::ID_ZOOM_IN, dpi_);
  EXPECT_EQ(button.right - button.left, ScaleForDpi(main_view::kToolbarButtonSize, dpi_));
  if (dpi_ == 96 || dpi_ == 192) {
    const Pixels sheet = LoadPicture(install_.folder() +
                                     (dpi_ == 96 ? L"resources\\toolbar.png" : L"resources\\toolbar@2x.png"));
    ASSERT_GT(sheet.width, 0);
    const int side = button.right - button.left;
    int best = 256;
    PumpUntil([&] {
      bar = ViewerWindow::CaptureOf(window_.toolbar());
      for (int row : {0, 1})  // normal, or highlighted under a pointer left there
        best = std::min(best, LargestDifference(bar, button, sheet, RECT{side, row * side, 2 * side, (row + 1) * side},
                                                kCanvas));
      return best <= 8;
    }, 10s);
    EXPECT_LE(best, 8) << "the button's face is its sheet's cell, unscaled";
  } else {
    // Reduced from the double-size file: the drawn face covers the 100 % face's extent, scaled.
    const Pixels sheet = LoadPicture(install_.folder() + L"resources\\toolbar.png");
    ASSERT_GT(sheet.width, 0);
    const int side = main_view::kToolbarButtonSize;
    const RECT face = Extent(sheet, RECT{side, 0, 2 * side, side}, [](std::uint32_t px) { return (px >> 24) > 64; });
    const RECT want = basic_lib::ScaleForDpi(face, dpi_);
    RECT drawn{};
    PumpUntil([&] {
      bar = ViewerWindow::CaptureOf(window_.toolbar());
      drawn = Extent(bar, button, [](std::uint32_t px) { return !IsNear(px, kCanvas, 40); });
      return std::abs(drawn.left - want.left) <= 2 && std::abs(drawn.bottom - want.bottom) <= 2;
    }, 10s);
    EXPECT_NEAR(drawn.left, want.left, 2);
    EXPECT_NEAR(drawn.top, want.top, 2);
    EXPECT_NEAR(drawn.right, want.right, 2);
    EXPECT_NEAR(drawn.bottom, want.bottom, 2);
  }

  // Sharpness: the minimise button's 1-pixel line is ScaleForDpi(1) rows of its full colour at 96 and
  // 192 dpi; an enlarged 100 % picture would show a wider ramp of blends.
  const Pixels minimise = ViewerWindow::CaptureOf(GetDlgItem(main, main_view::ID_MINIMISE));
  ASSERT_EQ(minimise.width, ScaleForDpi(30, dpi_));
  const LineProfile line = ProfileAt(minimise, minimise.width / 2, kCanvas, kCaptionGlyph);
  if (dpi_ == 96 || dpi_ == 192) {
    EXPECT_EQ(line.rows, ScaleForDpi(1, dpi_));
    EXPECT_TRUE(line.crisp);
  } else {
    EXPECT_GE(line.rows, 1);
    EXPECT_LE(line.rows, 3);
  }

  RECT whole{};
  GetWindowRect(main, &whole);
  SaveCapture(L"hidpi_main_" + Suffix(), CaptureScreen(whole));
}

TEST_F(HighDpiTest, TheSettingsWindowIsLaidOutAtTheDensity) {
  Start(L"--setting");
  HWND settings = nullptr;
  PumpUntil([&] {
    const std::vector<HWND> all = WindowsOf(first_.pid(), kSettingsClass);
    settings = all.size() == 1 && IsWindowVisible(all[0]) ? all[0] : nullptr;
    return settings != nullptr;
  });
  ASSERT_NE(settings, nullptr);
  const Pixels panel = WaitForPanel(settings);
  ASSERT_GT(panel.width, 0) << "the window is drawn";

  ASSERT_TRUE(
      ui_toolkit::CToolkit::Get().Initialise(GetModuleHandleW(nullptr), install_.folder() + L"resources", L"res.zip"));
  ui_toolkit::LayoutDocument doc;
  ASSERT_TRUE(ui_toolkit::CToolkit::Get().LoadLayout(L"setting.xml", ui_toolkit::PackageSource::kResourcePackage, doc));
  RECT client{};
  GetClientRect(settings, &client);
  EXPECT_EQ(client.right, ScaleForDpi(doc.window.size.cx, dpi_));
  EXPECT_EQ(client.bottom, ScaleForDpi(doc.window.size.cy, dpi_));

  // The first page's entry, chosen: its icon ("source" 100,0,120,20 of the page sheet at "dest"
  // 22,12,42,32) drawn over the entry's white, from the sheet at the density.
  ui_toolkit::ArrangeLayout(*doc.root, client.right, client.bottom, dpi_);
  const ui_toolkit::Rect entry = doc.root->Find(L"page_list")->children()[0]->rect;
  const RECT icon = basic_lib::ScaleForDpi(RECT{22, 12, 42, 32}, dpi_);
  const RECT at{entry.left + icon.left, entry.top + icon.top, entry.left + icon.right, entry.top + icon.bottom};
  const ui_toolkit::CPicture* sheet = ui_toolkit::CToolkit::Get().Picture(
      L"images/setting_pages.png", ui_toolkit::PackageSource::kResourcePackage, dpi_);
  ASSERT_NE(sheet, nullptr);
  if (dpi_ == 192) {
    EXPECT_EQ(sheet->width(), 2 * ui_toolkit::CToolkit::Get()
                                      .Picture(L"images/setting_pages.png", ui_toolkit::PackageSource::kResourcePackage)
                                      ->width())
        << "the double-size file itself";
  }
  Pixels cells;
  cells.width = sheet->width();
  cells.height = sheet->height();
  cells.data.assign(sheet->pixels(), sheet->pixels() + static_cast<size_t>(cells.width) * cells.height);
  const Pixels shot = ViewerWindow::CaptureOf(settings);
  EXPECT_LE(LargestDifference(shot, at, cells, basic_lib::ScaleForDpi(RECT{100, 0, 120, 20}, dpi_), 0xFFFFFF), 8);
  ui_toolkit::CToolkit::Get().Shutdown();

  SaveCapture(L"hidpi_settings_" + Suffix(), shot);
}

}  // namespace
}  // namespace e2e
