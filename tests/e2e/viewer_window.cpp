/*
 * Drives another process's viewer window from outside and offers pixel helpers for checking what
 * it draws. Attach must succeed first: it finds the main window by class, then polls until the
 * view, the toolbar and the menu bar can all be found, and every other member uses those four
 * handles. Most input is posted straight to the view's queue, so it is handled in posting order.
 * Chord and WheelHolding instead bring the main window to the front and use SendInput. Flush waits
 * until all earlier posts have been handled.
 */
#include "tests/e2e/viewer_window.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdlib>

#include "main_view/main_messages.h"
#include "tests/support/message_pump.h"

namespace test_support {
namespace {

constexpr wchar_t kMainClass[] = L"VistromaMainFrameClass-b1f78b3cc4bd764c";
// Control ids under the main window, looked up with GetDlgItem.
constexpr int kViewId = 101;
constexpr int kToolbarId = 102;
// The menu bar shares its id with the logo; it is the square one (its button's size at any density), the
// logo is wider than high.
constexpr int kMenubarId = 103;

// Carries the result out of EnumChildWindows through its LPARAM.
struct MenubarSearch {
  HWND found = nullptr;
};

// Returning TRUE keeps the enumeration going; the first child with the menu bar id and a non-empty
// square client area ends it. A 24x24 child matches; a 90x24 one with the same id does not.
BOOL CALLBACK FindMenubar(HWND child, LPARAM lp) {
  RECT r{};
  GetClientRect(child, &r);
  if (GetDlgCtrlID(child) != kMenubarId || r.right <= 0 || r.right != r.bottom) return TRUE;
  reinterpret_cast<MenubarSearch*>(lp)->found = child;
  return FALSE;
}

// Reads the extended style, which works on another process's window, so Flush can watch the
// topmost state change.
bool Topmost(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

}  // namespace

bool ViewerWindow::Attach(ViewerProcess& process, std::chrono::milliseconds timeout) {
  main_ = process.WaitForWindow(kMainClass, timeout);
  if (!main_) return false;
  PumpUntil([&] {
    view_ = GetDlgItem(main_, kViewId);
    toolbar_ = GetDlgItem(main_, kToolbarId);
    MenubarSearch search;
    EnumChildWindows(main_, FindMenubar, reinterpret_cast<LPARAM>(&search));
    menubar_ = search.found;
    return view_ && toolbar_ && menubar_;
  }, timeout);
  return view_ != nullptr && toolbar_ != nullptr && menubar_ != nullptr;
}

std::wstring ViewerWindow::Title() const {
  wchar_t text[512] = {};
  // Another process's window: the text comes by message, with a time limit.
  DWORD_PTR got = 0;
  // The 512 includes the terminator. If the call fails or times out, the zeroed buffer yields an
  // empty string.
  SendMessageTimeoutW(main_, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &got);
  return text;
}

bool ViewerWindow::WaitForTitle(const std::function<bool(const std::wstring&)>& test,
                                std::chrono::milliseconds timeout) const {
  // The title is fetched again on each poll.
  return PumpUntil([&] { return test(Title()); }, timeout);
}

SIZE ViewerWindow::ViewSize() const {
  RECT r{};
  GetClientRect(view_, &r);
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  return {r.right, r.bottom};
}

Pixels ViewerWindow::Capture() const { return CaptureOf(view_); }

Pixels ViewerWindow::CaptureOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  // Treats the RECT as two POINTs and maps them to screen coordinates, because the capture reads
  // the display.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return CaptureScreen(r);
}

void ViewerWindow::Key(WORD vk) const {
  // lParam 1 is a repeat count of one. 0xC0000001 adds the previous-state and transition bits that
  // a key release carries.
  PostMessageW(view_, WM_KEYDOWN, vk, 1);
  PostMessageW(view_, WM_KEYUP, vk, 0xC0000001);
}

void ViewerWindow::Click(POINT at) const {
  const LPARAM lp = MAKELPARAM(at.x, at.y);
  // The move comes first so the view sees the pointer at the point before the press.
  PostMessageW(view_, WM_MOUSEMOVE, 0, lp);
  PostMessageW(view_, WM_LBUTTONDOWN, MK_LBUTTON, lp);
  PostMessageW(view_, WM_LBUTTONUP, 0, lp);
}

void ViewerWindow::ClickIn(HWND window, POINT at) {
  const LPARAM lp = MAKELPARAM(at.x, at.y);
  PostMessageW(window, WM_MOUSEMOVE, 0, lp);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, lp);
  PostMessageW(window, WM_LBUTTONUP, 0, lp);
}

void ViewerWindow::MoveIn(HWND window, POINT at) { PostMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y)); }

void ViewerWindow::RightClick(POINT at) const {
  const LPARAM lp = MAKELPARAM(at.x, at.y);
  PostMessageW(view_, WM_MOUSEMOVE, 0, lp);
  PostMessageW(view_, WM_RBUTTONDOWN, MK_RBUTTON, lp);
  PostMessageW(view_, WM_RBUTTONUP, 0, lp);
}

void ViewerWindow::DoubleClick(POINT at) const {
  const LPARAM lp = MAKELPARAM(at.x, at.y);
  // This follows the order Windows uses: down, up, double-click, up.
  PostMessageW(view_, WM_LBUTTONDOWN, MK_LBUTTON, lp);
  PostMessageW(view_, WM_LBUTTONUP, 0, lp);
  PostMessageW(view_, WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
  PostMessageW(view_, WM_LBUTTONUP, 0, lp);
}

void ViewerWindow::Drag(POINT from, POINT to) const {
  PostMessageW(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  for (int step = 1; step <= 4; ++step) {
    // Four evenly spaced moves, the last at the target. From (0,0) to (100,40) the moves go to
    // (25,10), (50,20), (75,30) and (100,40).
    const int x = from.x + (to.x - from.x) * step / 4, y = from.y + (to.y - from.y) * step / 4;
    PostMessageW(view_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  }
  PostMessageW(view_, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
}

void ViewerWindow::Wheel(POINT at, int delta, WORD keys) const {
  // A wheel message carries screen coordinates, unlike the client coordinates used for clicks.
  ClientToScreen(view_, &at);
  PostMessageW(view_, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta))),
               MAKELPARAM(at.x, at.y));
}

void ViewerWindow::WheelHolding(WORD vk, POINT at, int delta) const {
  // SendInput reaches only the foreground window, so the viewer is brought to the front first.
  SetForegroundWindow(main_);
  ClientToScreen(view_, &at);
  SetCursorPos(at.x, at.y);
  INPUT input[3] = {};
  input[0].type = INPUT_KEYBOARD;
  input[0].ki.wVk = vk;
  input[1].type = INPUT_MOUSE;
  input[1].mi.dwFlags = MOUSEEVENTF_WHEEL;
  // A negative delta keeps its bit pattern through the cast, so -120 is one notch toward the user.
  input[1].mi.mouseData = static_cast<DWORD>(delta);
  input[2] = input[0];
  input[2].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(3, input, sizeof(INPUT));
}

void ViewerWindow::Char(wchar_t ch) const { PostMessageW(view_, WM_CHAR, ch, 1); }

void ViewerWindow::Chord(WORD modifier, WORD vk) const {
  SetForegroundWindow(main_);
  INPUT input[4] = {};
  // The order is modifier down, key down, key up, modifier up, so the key is seen while the
  // modifier is held.
  for (INPUT& i : input) i.type = INPUT_KEYBOARD;
  input[0].ki.wVk = modifier;
  input[1].ki.wVk = vk;
  input[2].ki.wVk = vk;
  input[2].ki.dwFlags = KEYEVENTF_KEYUP;
  input[3].ki.wVk = modifier;
  input[3].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(4, input, sizeof(INPUT));
}

bool ViewerWindow::Flush(std::chrono::milliseconds timeout) const {
  // The always-on-top command, given twice, is the marker: posted after the rest, it changes nothing the
  // view shows, and its effect can be seen from outside.
  const bool before = Topmost(main_);
  // The command toggles topmost twice, so the window ends in its starting state. If before is
  // false, the waits are first for true, then for false.
  for (bool expected : {!before, before}) {
    PostMessageW(main_, WM_COMMAND, main_view::ID_TOPMOST, 0);
    if (!PumpUntil([&] { return Topmost(main_) == expected; }, timeout)) return false;
  }
  return true;
}

Pixels LoadPicture(const std::wstring& path) {
  using Microsoft::WRL::ComPtr;
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IWICBitmapDecoder> decoder;
  ComPtr<IWICBitmapFrameDecode> frame;
  ComPtr<IWICFormatConverter> converter;
  UINT w = 0, h = 0;
  // Any failed step returns empty Pixels. CoCreateInstance needs COM initialised on the calling
  // thread.
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory))) ||
      FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&w, &h)))
    return {};
  Pixels p;
  p.width = static_cast<int>(w);
  p.height = static_cast<int>(h);
  p.data.resize(static_cast<size_t>(w) * h);
  // The stride is w*4 bytes and the buffer is w*h*4 bytes. A 10x2 picture gives a stride of 40 and
  // 80 bytes.
  if (FAILED(converter->CopyPixels(nullptr, w * 4, static_cast<UINT>(p.data.size() * 4),
                                   reinterpret_cast<BYTE*>(p.data.data()))))
    return {};
  return p;
}

int TitleZoomPercent(const std::wstring& title) {
  if (title.empty() || title.back() != L'%') return -1;
  const size_t space = title.find_last_of(L' ');
  if (space == std::wstring::npos) return -1;
  // For "x - [2/3] 38%", the text after the last space is "38%", and _wtoi stops at the '%',
  // giving 38.
  return _wtoi(title.substr(space + 1).c_str());
}

bool IsNear(std::uint32_t px, std::uint32_t rgb, int tolerance) {
  // Only the three low bytes are compared, so alpha is ignored. 0xFF102030 is near 0x102035 at
  // tolerance 5.
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((px >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

int CountNear(const Pixels& p, const RECT& area, std::uint32_t rgb, int tolerance) {
  int n = 0;
  // The area is clipped to the image. An area outside it, or an inverted one, counts 0.
  for (int y = std::max<int>(0, area.top); y < std::min<int>(p.height, area.bottom); ++y)
    for (int x = std::max<int>(0, area.left); x < std::min<int>(p.width, area.right); ++x)
      if (IsNear(p.at(x, y), rgb, tolerance)) ++n;
  return n;
}

RECT BoundingBox(const Pixels& p, const std::function<bool(std::uint32_t)>& test) {
  // The box starts inverted, so the first match sets all four sides. Right and bottom are
  // exclusive: a single match at (3,5) gives {3,5,4,6}.
  RECT box{p.width, p.height, 0, 0};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (test(p.at(x, y))) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  // Without a match, right (0) is not past left (the width), so the result is empty.
  if (box.right <= box.left) return {};
  return box;
}

}  // namespace test_support
