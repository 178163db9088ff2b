// Drives the main window of a running Vistroma.exe from the outside, as a user at the screen would:
// reads its title, captures what its image view shows on the display, presses keys, clicks, drags and
// turns the wheel over the view, clicks the toolbar's and the menu bar's buttons and the menus' items.
#pragma once
#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "tests/support/screenshot.h"
#include "tests/support/viewer_process.h"

namespace test_support {

class ViewerWindow {
 public:
  // Waits for the process's main window and its image view.
  bool Attach(ViewerProcess& process, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  [[nodiscard]] HWND main() const { return main_; }
  [[nodiscard]] HWND view() const { return view_; }
  [[nodiscard]] HWND toolbar() const { return toolbar_; }
  [[nodiscard]] HWND menubar() const { return menubar_; }
  [[nodiscard]] std::wstring Title() const;
  // True once the title satisfies the test.
  bool WaitForTitle(const std::function<bool(const std::wstring&)>& test,
                    std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // The view's client area as the display shows it.
  [[nodiscard]] Pixels Capture() const;
  [[nodiscard]] SIZE ViewSize() const;
  // Any window's client area as the display shows it.
  [[nodiscard]] static Pixels CaptureOf(HWND window);

  // Input posted to the view, handled in the order it was posted; the caller waits for what it changes.
  // A key pressed and released where the viewer's keys arrive.
  void Key(WORD vk) const;
  // Mouse actions at points of the view's client area.
  void Click(POINT at) const;
  // A click at a point of another window's client area (a toolbar button, a menu item).
  static void ClickIn(HWND window, POINT at);
  // The pointer moved to a point of a window's client area.
  static void MoveIn(HWND window, POINT at);
  // A right click at a point of the view (the view asks for its context menu on the release).
  void RightClick(POINT at) const;
  void DoubleClick(POINT at) const;
  void Drag(POINT from, POINT to) const;
  void Wheel(POINT at, int delta, WORD keys = 0) const;
  // A wheel turn over the view with a key held down, as keyboard and mouse input with the viewer in front:
  // the viewer reads such a key from its keyboard state, which only real input changes, in input order.
  void WheelHolding(WORD vk, POINT at, int delta) const;
  // A typed character, as the keyboard layout turns a key into one.
  void Char(wchar_t ch) const;
  // A key pressed with a modifier held (Ctrl + O), as real input to the viewer in front.
  void Chord(WORD modifier, WORD vk) const;
  // True once the viewer has handled everything posted to it before.
  bool Flush(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  HWND main_ = nullptr;
  HWND view_ = nullptr;
  HWND toolbar_ = nullptr;
  HWND menubar_ = nullptr;
};

// A PNG file's pixels, premultiplied by their alpha; empty when it cannot be read.
[[nodiscard]] Pixels LoadPicture(const std::wstring& path);

// The percentage at the end of a title ("... - [2/3] 38%"); -1 without one.
[[nodiscard]] int TitleZoomPercent(const std::wstring& title);
// Whether each channel of a pixel lies within tolerance of a colour (0xRRGGBB).
[[nodiscard]] bool IsNear(std::uint32_t px, std::uint32_t rgb, int tolerance);
// Pixels within tolerance of a colour in a rectangle, counted.
[[nodiscard]] int CountNear(const Pixels& p, const RECT& area, std::uint32_t rgb, int tolerance);
// The bounding box of pixels for which the test holds; empty when none.
[[nodiscard]] RECT BoundingBox(const Pixels& p, const std::function<bool(std::uint32_t)>& test);

}  // namespace test_support
