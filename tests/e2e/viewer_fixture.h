#pragma once
// What the end-to-end tests share: the viewer installed with its siblings, started on pictures of the
// test's own folder with settings of its own, and the checks of what its view shows.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/viewer_window.h"
#include "tests/support/files.h"
#include "tests/support/message_pump.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/viewer_process.h"
#include "ui_toolkit/layout_document.h"
#include "ui_toolkit/toolkit.h"

namespace e2e {

using namespace test_support;
using namespace std::chrono_literals;

inline constexpr std::uint32_t kCanvas = 0x272727;

inline std::wstring Fixture(const std::wstring& name) { return TestBinDirectory() + L"fixtures\\view\\" + name; }
inline std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }
inline bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

inline bool IsCanvas(std::uint32_t px) { return IsNear(px, kCanvas, 6); }
// Before its first paint a window shows black; every state of the view has canvas at its left edge
// with these pictures.
inline bool Painted(const Pixels& shot) { return shot.width > 2 && IsCanvas(shot.at(1, shot.height / 2)); }
// The photo's ramp has neither the canvas's grey nor black.
inline bool IsPicture(std::uint32_t px) { return !IsCanvas(px) && !IsNear(px, 0x000000, 6); }
inline bool IsOrange(std::uint32_t px) {
  const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
  return r > 200 && g > 80 && g < 190 && b < 100;
}

// The top-level windows of a class that belong to a process, in z-order.
inline std::vector<HWND> WindowsOf(DWORD pid, const wchar_t* class_name) {
  struct Search {
    DWORD pid;
    const wchar_t* class_name;
    std::vector<HWND> found;
  } search{pid, class_name, {}};
  EnumWindows([](HWND w, LPARAM lp) -> BOOL {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD owner = 0;
    wchar_t name[64] = {};
    GetWindowThreadProcessId(w, &owner);
    GetClassNameW(w, name, 64);
    if (owner == s->pid && wcscmp(name, s->class_name) == 0) s->found.push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A click at a point of a window's client area, as the mouse gives it, posted.
inline void ClickAt(HWND window, POINT at) {
  PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

// The edit boxes of a window in the order of their ids, which is the order of the layout.
inline std::vector<HWND> EditsOf(HWND window) {
  std::vector<HWND> edits;
  EnumChildWindows(window, [](HWND child, LPARAM lp) -> BOOL {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (_wcsicmp(name, L"Edit") == 0) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(child);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&edits));
  std::sort(edits.begin(), edits.end(), [](HWND a, HWND b) { return GetDlgCtrlID(a) < GetDlgCtrlID(b); });
  return edits;
}

// A control's text; asked of the control itself, as GetWindowText does not for another process.
inline std::wstring TextOf(HWND window) {
  wchar_t text[256] = {};
  SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text));
  return text;
}

class ViewerTest : public ::testing::Test {
 protected:
  ViewerTest() = default;
  explicit ViewerTest(const ViewerInstall::Options& options) : install_(options) {}
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));  // the screenshots' encoder
    FreshViewerData();
  }
  void TearDown() override {
    for (ViewerProcess* p : {&first_, &second_})
      if (p->Running()) {
        if (HWND w = p->FindWindowOf(L"VistromaMainFrameClass-b1f78b3cc4bd764c")) PostMessageW(w, WM_CLOSE, 0, 0);
        p->WaitExit(5s);
      }
    RemoveTree(data_);
    CoUninitialize();
  }
  void Config(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(L"app", key, value, (data_ + L"config.ini").c_str());
  }
  // A copy of a fixture under a name of the test's folder.
  std::wstring Place(const std::wstring& fixture, const std::wstring& name) {
    const std::wstring path = pictures_.File(name);
    EXPECT_TRUE(CopyFileW(Fixture(fixture).c_str(), path.c_str(), FALSE)) << "fixture " << fixture.size();
    return path;
  }
  void Start(const std::wstring& arguments) {
    ASSERT_TRUE(first_.Start(install_.exe(), arguments));
    ASSERT_TRUE(window_.Attach(first_));
  }
  // The view once a capture of it passes the test; the last capture when none did in time.
  Pixels WaitForShot(const std::function<bool(const Pixels&)>& test) {
    Pixels shot;
    PumpUntil([&] {
      shot = window_.Capture();
      return shot.width > 0 && test(shot);
    });
    return shot;
  }
  // The view once it shows something other than the plain canvas in its middle.
  Pixels WaitForPicture() {
    return WaitForShot([](const Pixels& shot) {
      const std::uint32_t middle = shot.at(shot.width / 2, shot.height / 2);
      return Painted(shot) && !IsCanvas(middle) && !IsOrange(middle);
    });
  }
  // The view once the square photo is drawn at actual size: 1200 pixels, wider than the view is high.
  Pixels WaitForActualSize() {
    return WaitForShot([](const Pixels& shot) {
      const RECT picture = BoundingBox(shot, IsPicture);
      return picture.right - picture.left > picture.bottom - picture.top + 100;
    });
  }
  // A toolkit box as the display shows it, once its white panel is there (and not covered); empty if never.
  Pixels WaitForPanel(HWND box) {
    Pixels shot;
    const bool drawn = PumpUntil([&] {
      RECT r{};
      GetWindowRect(box, &r);
      shot = CaptureScreen(r);
      return shot.width > 0 && CountNear(shot, RECT{0, 0, shot.width, shot.height}, 0xFFFFFF, 12) > shot.width * shot.height / 3;
    }, 10s);
    return drawn ? shot : Pixels{};
  }
  void Screenshot(const wchar_t* name, const Pixels& shot) {
    const std::wstring path = ScreenshotPath(name);
    if (!path.empty()) {
      EXPECT_TRUE(SavePng(path, shot)) << "screenshot";
    }
  }
  int Percent() const { return TitleZoomPercent(window_.Title()); }
  // A pop-up of the viewer's (a menu, a prompt) once it is there; null when none came.
  HWND WaitForMenu(const wchar_t* window_class) {
    HWND menu = nullptr;
    PumpUntil([&] { return (menu = first_.FindWindowOf(window_class)) != nullptr; }, 10s);
    return menu;
  }
  bool Closes(HWND menu) { return PumpUntil([&] { return !IsWindow(menu); }, 10s); }
  // A toolkit layout laid out at its window's size: the controls' rectangles in the window's client area.
  // Needs the toolkit pointed at the installation's package.
  std::unique_ptr<ui_toolkit::LayoutDocument> MenuLayout(const wchar_t* file) {
    auto doc = std::make_unique<ui_toolkit::LayoutDocument>();
    if (!ui_toolkit::CToolkit::Get().LoadLayout(file, ui_toolkit::PackageSource::kResourcePackage, *doc)) return nullptr;
    ui_toolkit::ArrangeLayout(*doc->root, doc->window.size.cx, doc->window.size.cy);
    return doc;
  }
  static POINT Centre(const ui_toolkit::Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

  std::wstring data_ = ViewerDataFolder();
  ViewerInstall install_;
  TempDir pictures_{L"pictures"};
  ViewerProcess first_, second_;
  ViewerWindow window_;
};

}  // namespace e2e
