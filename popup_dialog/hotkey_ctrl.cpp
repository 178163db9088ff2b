#include "popup_dialog/hotkey_ctrl.h"

#include <commctrl.h>
#include <imm.h>

#include "basic_lib/scoped_handle.h"

namespace popup_dialog {
namespace {

constexpr wchar_t kSelfProperty[] = L"VistromaHotkeyPainter";
// Key names are a few characters; a name that needs more than this is not a name.
constexpr int kLongestKeyName = 4096;

int ModifierBit(WPARAM key) {
  switch (key) {
    case VK_SHIFT:
      return kHotkeyShift;
    case VK_CONTROL:
      return kHotkeyCtrl;
    case VK_MENU:
      return kHotkeyAlt;
    default:
      return 0;
  }
}

}  // namespace

std::wstring SystemKeyName(int key, bool extended) {
  const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
  const LONG request = static_cast<LONG>((scan & 0xFF) << 16 | (extended ? 1u << 24 : 0u));
  for (int size = 128; size <= kLongestKeyName; size *= 2) {
    std::wstring name(static_cast<size_t>(size), L'\0');
    const int length = GetKeyNameTextW(request, name.data(), size);
    if (length < size - 1) {  // a name that filled the buffer may have been cut
      name.resize(length > 0 ? static_cast<size_t>(length) : 0);
      return name;
    }
  }
  return {};
}

std::wstring HotkeyDisplayText(int hotkey) { return HotkeyDisplayText(hotkey, SystemKeyName); }

CHotctrlPaint::~CHotctrlPaint() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

bool CHotctrlPaint::Create(HWND target, const RECT& rect, HFONT font, int id) {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_HOTKEY_CLASS};
  InitCommonControlsEx(&classes);
  HWND window = CreateWindowExW(0, HOTKEY_CLASSW, L"", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect.left,
                                rect.top, rect.right - rect.left, rect.bottom - rect.top, target,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  if (!window) return false;
  hwnd_ = window;
  created_ = true;
  target_ = target;
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // A plain key is no use as a global hotkey: the control itself turns it into Ctrl+Alt+key.
  SendMessageW(window, HKM_SETRULES, HKCOMB_NONE, MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
  // Keys, not composed text: an input method would swallow them.
  ImmAssociateContext(window, nullptr);
  Subclass(window);
  ShowWindow(window, SW_SHOW);
  SetFocus(window);
  return true;
}

void CHotctrlPaint::Subclass(HWND window) {
  if (!window || own_proc_) return;
  hwnd_ = window;
  SetPropW(window, kSelfProperty, this);
  own_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CHotctrlPaint::WindowProc)));
  SetWindowLongPtrW(window, GWL_EXSTYLE, GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_STATICEDGE);
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CHotctrlPaint::Refresh() {
  if (!hwnd_) return;
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  if (HWND parent = GetParent(hwnd_)) InvalidateRect(parent, nullptr, TRUE);
}

void CHotctrlPaint::SetHotkey(int key, int modifiers) {
  if (hwnd_) SendMessageW(hwnd_, HKM_SETHOTKEY, static_cast<WPARAM>(PackHotkey(key, modifiers)), 0);
}

void CHotctrlPaint::GetHotkey(int& key, int& modifiers) const {
  const int hotkey = CurrentHotkey();
  key = HotkeyKey(hotkey);
  modifiers = HotkeyModifiers(hotkey);
}

int CHotctrlPaint::CurrentHotkey() const {
  if (!hwnd_) return 0;
  int hotkey = static_cast<int>(SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0) & 0xFFFF);
  // Windows' control answers the held modifiers before a key follows; Wine's answers 0 until a key comes.
  // The field shows "Ctrl + " either way.
  if (hotkey == 0 && held_modifiers_ != 0 && GetFocus() == hwnd_) hotkey = PackHotkey(0, held_modifiers_);
  return hotkey;
}

LRESULT CALLBACK CHotctrlPaint::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<CHotctrlPaint*>(GetPropW(hwnd, kSelfProperty));
  if (!self || self->hwnd_ != hwnd) return DefWindowProcW(hwnd, msg, wp, lp);
  return self->OnMessage(msg, wp, lp);
}

LRESULT CHotctrlPaint::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFOCUS:
      held_modifiers_ = 0;
      Refresh();
      break;
    case WM_KILLFOCUS:
      OnKillFocus();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_NCPAINT:
      OnNcPaint();
      return 0;
    case WM_CHAR:
      if (wp == VK_RETURN) Hide();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return OnKeyDown(msg, wp, lp);
    case WM_KEYUP:
      if (wp == VK_BACK || wp == VK_ESCAPE) break;
      OnKeyUp(wp, lp);
      return 0;
    case WM_SYSKEYUP:
      held_modifiers_ &= ~ModifierBit(wp);
      break;
    case WM_NCDESTROY:
      return OnNcDestroy(wp, lp);
    default:
      break;
  }
  return CallOwn(msg, wp, lp);
}

LRESULT CHotctrlPaint::CallOwn(UINT msg, WPARAM wp, LPARAM lp) const {
  return CallWindowProcW(own_proc_, hwnd_, msg, wp, lp);
}

LRESULT CHotctrlPaint::OnKeyDown(UINT msg, WPARAM wp, LPARAM lp) {
  held_modifiers_ |= ModifierBit(wp);
  const LRESULT before = SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0);
  const LRESULT result = CallOwn(msg, wp, lp);
  const int now = static_cast<int>(SendMessageW(hwnd_, HKM_GETHOTKEY, 0, 0) & 0xFFFF);
  if (wp == VK_RETURN) {
    // Enter confirms what was typed; Wine's control clears its value on Enter, before the edit can take it.
    if (now == 0 && before != 0) SendMessageW(hwnd_, HKM_SETHOTKEY, static_cast<WPARAM>(before), 0);
  } else if ((HIWORD(lp) & KF_EXTENDED) && HotkeyKey(now) == static_cast<int>(wp) &&
             !(HotkeyModifiers(now) & kHotkeyExtended)) {
    // Windows' control marks a key of the extended block (arrows, Insert, Delete, right Ctrl, ...) with the
    // extended bit; Wine's never does, and the key would then be named as its numeric-pad twin.
    SendMessageW(hwnd_, HKM_SETHOTKEY, static_cast<WPARAM>(now | kHotkeyExtended << 8), 0);
  }
  return result;
}

void CHotctrlPaint::OnKeyUp(WPARAM key, LPARAM lp) {
  if (const int bit = ModifierBit(key)) {
    held_modifiers_ &= ~bit;
    // Wine's control counts the held modifiers from their key-ups; without them its next plain key would
    // still carry the released ones.
    CallOwn(WM_KEYUP, key, lp);
  }
  int typed_key = 0, modifiers = 0;
  GetHotkey(typed_key, modifiers);
  if (const int forced = ForcedHotkey(typed_key, modifiers))
    SetHotkey(HotkeyKey(forced), HotkeyModifiers(forced));
  if (key == VK_RETURN) Hide();
}

void CHotctrlPaint::OnKillFocus() {
  Hide();
  held_modifiers_ = 0;
  DestroyCaret();  // the control's own handler, which removes its caret, is not run
  int key = 0, modifiers = 0;
  GetHotkey(key, modifiers);
  // Only a real combination reaches the edit box: leaving without one keeps the stored hotkey.
  if (key != 0 && target_ && IsWindow(target_))
    SetWindowTextW(target_, HotkeyDisplayText(PackHotkey(key, modifiers)).c_str());
}

void CHotctrlPaint::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  if (!dc) return;
  RECT client{};
  GetClientRect(hwnd_, &client);
  if (HWND parent = GetParent(hwnd_)) {
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
    if (brush) FillRect(dc, &client, brush);
  }
  std::wstring text;
  COLORREF color = kHotkeySetColor;
  if (const int hotkey = CurrentHotkey()) {
    text = HotkeyDisplayText(hotkey);
  } else if (GetFocus() == hwnd_) {
    text = kHotkeyPromptFocused;
    color = kHotkeyPromptFocusedColor;
  } else {
    text = kHotkeyPrompt;
    color = kHotkeyPromptColor;
  }
  auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  {
    basic_lib::ScopedSelectObject select_font(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    const int length = static_cast<int>(text.size());
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
    DrawTextW(dc, text.data(), length, &client, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    POINT caret{};
    GetCaretPos(&caret);
    SetCaretPos(client.left + (client.right - client.left - extent.cx) / 2 + extent.cx, caret.y);
  }
  EndPaint(hwnd_, &ps);
}

void CHotctrlPaint::OnNcPaint() {
  RECT window{};
  GetWindowRect(hwnd_, &window);
  OffsetRect(&window, -window.left, -window.top);
  const auto dc = basic_lib::ScopedWindowDc::WholeWindow(hwnd_);
  const basic_lib::ScopedBrush white(CreateSolidBrush(kHotkeyFrameColor));
  if (dc && white) FillRect(dc.get(), &window, white.get());
}

void CHotctrlPaint::Hide() { ShowWindow(hwnd_, SW_HIDE); }

LRESULT CHotctrlPaint::OnNcDestroy(WPARAM wp, LPARAM lp) {
  HWND window = hwnd_;
  const WNDPROC own = own_proc_;
  RemovePropW(window, kSelfProperty);
  if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&CHotctrlPaint::WindowProc))
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
  hwnd_ = nullptr;
  own_proc_ = nullptr;
  held_modifiers_ = 0;
  return CallWindowProcW(own, window, WM_NCDESTROY, wp, lp);
}

}  // namespace popup_dialog
