// The screenshot-hotkey field over a real edit box, typed into through the system's input queue as a
// keyboard would: what it stores, what it writes into the edit box when the user leaves or confirms, and
// what it shows. Needs the keyboard focus, so its cases run alone.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "popup_dialog/hotkey_ctrl.h"
#include "tests/support/message_pump.h"
#include "tests/support/screenshot.h"

using namespace popup_dialog;

namespace {

constexpr int kEditId = 1026;
constexpr int kCtrlAlt = kHotkeyCtrl | kHotkeyAlt;
constexpr wchar_t kStoredText[] = L"Alt + D";

// EN_CHANGE notifications the parent window received from the edit box.
std::vector<HWND>& Changes() {
  static std::vector<HWND> changes;
  return changes;
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && LOWORD(wp) == kEditId && HIWORD(wp) == EN_CHANGE)
    Changes().push_back(reinterpret_cast<HWND>(lp));
  return DefWindowProcW(hwnd, msg, wp, lp);
}

// Keys typed into the field also give WM_CHAR, as in the program's message loop.
template <typename F>
bool Pump(F done) {
  return test_support::PumpUntil(done, std::chrono::seconds(10), true);
}

bool ExtendedKey(WORD vk) {
  const WORD navigation[] = {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_INSERT, VK_DELETE};
  return std::find(std::begin(navigation), std::end(navigation), vk) != std::end(navigation);
}

INPUT KeyInput(WORD vk, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = flags | (ExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

// Presses the keys in order and releases them in reverse, as one chord.
void Chord(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  for (WORD vk : keys) inputs.push_back(KeyInput(vk, 0));
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) inputs.push_back(KeyInput(*it, KEYEVENTF_KEYUP));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void Send(WORD vk, DWORD flags) {
  INPUT input = KeyInput(vk, flags);
  SendInput(1, &input, sizeof(INPUT));
}

bool Released(const std::vector<WORD>& keys) {
  return std::all_of(keys.begin(), keys.end(), [](WORD vk) { return GetKeyState(vk) >= 0; });
}

// The system's own name of a key's scan code, asked for directly, extended or not.
std::wstring ScanName(WORD vk, bool extended) {
  const LONG request = static_cast<LONG>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC) << 16 | (extended ? 1u << 24 : 0u));
  wchar_t name[256] = {};
  GetKeyNameTextW(request, name, 256);
  return name;
}

std::uint32_t PixelOf(COLORREF c) {  // COLORREF is 0x00BBGGRR; captured pixels are 0xAARRGGBB
  return 0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

struct ColorSpan {
  int count = 0, left = 0, right = -1;
};
ColorSpan Find(const test_support::Pixels& p, COLORREF color) {
  ColorSpan span{0, p.width, -1};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) == PixelOf(color)) {
        ++span.count;
        span.left = std::min(span.left, x);
        span.right = std::max(span.right, x);
      }
  return span;
}

class HotkeyCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = L"VistromaHotkeyTestParent";
    RegisterClassW(&wc);
    parent_ = CreateWindowExW(0, wc.lpszClassName, L"hotkey", WS_POPUP | WS_VISIBLE, 200, 200, 420, 120, nullptr,
                              nullptr, wc.hInstance, nullptr);
    ASSERT_NE(parent_, nullptr);
    edit_ = CreateWindowExW(0, L"Edit", kStoredText, WS_CHILD | WS_VISIBLE | ES_CENTER, 40, 40, 340, 32, parent_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), wc.hInstance, nullptr);
    ASSERT_NE(edit_, nullptr);
    // Unsmoothed, so the text's pixels carry exactly the colour the field chose.
    font_.reset(CreateFontW(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                            CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, 0, L"微软雅黑"));
    SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
    SetForegroundWindow(parent_);
    ASSERT_TRUE(Pump([&] { return GetForegroundWindow() == parent_; }));
    Changes().clear();
  }
  void TearDown() override {
    if (parent_) DestroyWindow(parent_);
    CoUninitialize();
  }

  // Creates the field over the edit box, as the settings dialog does, and waits until it has the focus.
  void Open(int key = 0, int modifiers = 0) {
    RECT client{};
    GetClientRect(edit_, &client);
    ASSERT_TRUE(painter_.Create(edit_, client, font_.get(), kEditId));
    painter_.SetHotkey(key, modifiers);
    ASSERT_TRUE(Pump([&] { return GetFocus() == painter_.hwnd(); }));
  }
  [[nodiscard]] int Hotkey() const {
    int key = -1, modifiers = -1;
    painter_.GetHotkey(key, modifiers);
    return PackHotkey(key, modifiers);
  }
  [[nodiscard]] std::wstring EditText() const {
    wchar_t text[256] = {};
    GetWindowTextW(edit_, text, 256);
    return text;
  }
  [[nodiscard]] test_support::Pixels Capture() const {
    RECT r{};
    GetWindowRect(painter_.hwnd(), &r);
    return test_support::CaptureScreen(r);
  }

  HWND parent_ = nullptr;
  HWND edit_ = nullptr;
  basic_lib::ScopedFont font_;
  CHotctrlPaint painter_;
};

}  // namespace

TEST_F(HotkeyCtrlTest, TypedCombinationsAreKeptAndReachTheEditBoxWhenTheUserLeavesOrConfirms) {
  struct Case {
    const char* what;
    std::vector<WORD> keys;  // typed as one chord; none: the value is given with SetHotkey
    int preset;
    int stored;
    std::wstring text;
    bool confirm_with_enter;
  };
  const std::wstring ctrl = ScanName(VK_CONTROL, false), shift = ScanName(VK_SHIFT, false),
                     alt = ScanName(VK_MENU, false);
  const Case cases[] = {
      {"F2 alone", {VK_F2}, 0, PackHotkey(VK_F2, kCtrlAlt), ctrl + L" + " + alt + L" + " + ScanName(VK_F2, false),
       false},
      {"Ctrl+Shift+S", {VK_CONTROL, VK_SHIFT, 'S'}, 0, PackHotkey('S', kHotkeyCtrl | kHotkeyShift),
       ctrl + L" + " + shift + L" + " + ScanName('S', false), false},
      {"Ctrl+Shift+S, Enter", {VK_CONTROL, VK_SHIFT, 'S'}, 0, PackHotkey('S', kHotkeyCtrl | kHotkeyShift),
       ctrl + L" + " + shift + L" + " + ScanName('S', false), true},
      {"Left alone", {VK_LEFT}, 0, PackHotkey(VK_LEFT, kCtrlAlt | kHotkeyExtended),
       ctrl + L" + " + alt + L" + " + ScanName(VK_LEFT, true), false},
      {"Shift+Down", {VK_SHIFT, VK_DOWN}, 0, PackHotkey(VK_DOWN, kHotkeyShift | kHotkeyExtended),
       shift + L" + " + ScanName(VK_DOWN, true), true},
      {"Ctrl+Alt+Delete given", {}, PackHotkey(VK_DELETE, kCtrlAlt), PackHotkey(VK_DELETE, kCtrlAlt),
       ctrl + L" + " + alt + L" + " + ScanName(VK_DELETE, true), false},
  };
  // The navigation keys must not read as their numeric-pad twins, which share the scan codes.
  for (WORD vk : {VK_LEFT, VK_DOWN, VK_DELETE}) ASSERT_NE(ScanName(vk, true), ScanName(vk, false)) << vk;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWindowTextW(edit_, kStoredText);
    Changes().clear();
    Open(HotkeyKey(c.preset), HotkeyModifiers(c.preset));
    if (!c.keys.empty()) {
      Chord(c.keys);
      ASSERT_TRUE(Pump([&] { return Hotkey() == c.stored && Released(c.keys); }))
          << std::hex << Hotkey() << " instead of " << c.stored;
    }
    EXPECT_EQ(Hotkey(), c.stored);
    EXPECT_EQ(EditText(), kStoredText) << "nothing is written while the field has the focus";
    if (c.confirm_with_enter)
      Chord({VK_RETURN});
    else
      SetFocus(parent_);
    ASSERT_TRUE(Pump([&] { return !IsWindowVisible(painter_.hwnd()) && !Changes().empty(); }));
    EXPECT_EQ(EditText(), c.text);
    EXPECT_EQ(Changes(), std::vector<HWND>{edit_});
    EXPECT_EQ(Hotkey(), c.stored) << "the settings dialog reads the value after the edit box's change";
  }
}

TEST_F(HotkeyCtrlTest, ALoneModifierShowsItselfButLeavingWithoutAKeyWritesNothing) {
  Open();
  Send(VK_CONTROL, 0);
  ASSERT_TRUE(Pump([&] { return Hotkey() == PackHotkey(0, kHotkeyCtrl); }));
  ASSERT_TRUE(Pump([&] { return Find(Capture(), kHotkeySetColor).count > 0; })) << "\"Ctrl + \" is shown";
  Send(VK_CONTROL, KEYEVENTF_KEYUP);
  ASSERT_TRUE(Pump([&] { return Released({VK_CONTROL}) && Hotkey() == 0; }));
  // Released modifiers are not carried into the next key.
  Chord({VK_F3});
  ASSERT_TRUE(Pump([&] { return Hotkey() == PackHotkey(VK_F3, kCtrlAlt) && Released({VK_F3}); }))
      << std::hex << Hotkey();
  painter_.SetHotkey(0, 0);

  SetFocus(parent_);
  ASSERT_TRUE(Pump([&] { return !IsWindowVisible(painter_.hwnd()); }));
  ASSERT_TRUE(test_support::PumpPosted());
  EXPECT_EQ(EditText(), kStoredText);
  EXPECT_TRUE(Changes().empty());
}

TEST_F(HotkeyCtrlTest, ShowsPromptsAndTheCombinationCentredInTheirColoursOnAWhiteFrame) {
  struct Case {
    const char* what;
    int hotkey;
    bool focused;
    COLORREF color;
    const wchar_t* screenshot;
  };
  const Case cases[] = {
      {"empty, focused", 0, true, kHotkeyPromptFocusedColor, L"hotkey_prompt_focused.png"},
      {"empty, not focused", 0, false, kHotkeyPromptColor, L"hotkey_prompt.png"},
      {"set, focused", PackHotkey(VK_F2, kCtrlAlt), true, kHotkeySetColor, L"hotkey_set.png"},
      {"set, not focused", PackHotkey('S', kHotkeyCtrl | kHotkeyShift), false, kHotkeySetColor, L"hotkey_set2.png"},
  };
  const COLORREF all[] = {kHotkeyPromptFocusedColor, kHotkeyPromptColor, kHotkeySetColor};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (painter_.hwnd()) {
      // The screen shows the case before until the field is gone from it.
      ShowWindow(painter_.hwnd(), SW_HIDE);
      ASSERT_TRUE(Pump([&] {
        const test_support::Pixels gone = Capture();
        return std::all_of(std::begin(all), std::end(all), [&](COLORREF k) { return Find(gone, k).count == 0; });
      }));
    }
    Open(HotkeyKey(c.hotkey), HotkeyModifiers(c.hotkey));
    if (!c.focused) {
      SetFocus(parent_);
      ASSERT_TRUE(Pump([&] { return !IsWindowVisible(painter_.hwnd()); }));
      ShowWindow(painter_.hwnd(), SW_SHOWNA);  // the dialog shows the field again without giving it the focus
    }
    test_support::Pixels shot;
    ASSERT_TRUE(Pump([&] {
      shot = Capture();
      return Find(shot, c.color).count >= 5;
    }));
    if (const std::wstring path = test_support::ScreenshotPath(c.screenshot); !path.empty()) {
      EXPECT_TRUE(test_support::SavePng(path, shot));
    }
    for (COLORREF other : all) {
      if (other != c.color) {
        EXPECT_EQ(Find(shot, other).count, 0) << std::hex << other;
      }
    }
    // The text is centred: as much room on its left as on its right, give or take a pixel of rounding.
    const ColorSpan span = Find(shot, c.color);
    EXPECT_LE(std::abs(span.left - (shot.width - 1 - span.right)), 3) << span.left << ".." << span.right;
    // The frame is painted white all round.
    for (int x = 0; x < shot.width; ++x) {
      EXPECT_EQ(shot.at(x, 0), 0xFFFFFFFFu) << x;
      EXPECT_EQ(shot.at(x, shot.height - 1), 0xFFFFFFFFu) << x;
    }
    for (int y = 0; y < shot.height; ++y) {
      EXPECT_EQ(shot.at(0, y), 0xFFFFFFFFu) << y;
      EXPECT_EQ(shot.at(shot.width - 1, y), 0xFFFFFFFFu) << y;
    }
  }
}

TEST_F(HotkeyCtrlTest, TheFieldGoesWithTheEditBoxAndANewCreateReplacesTheOldWindow) {
  Open(VK_F2, kCtrlAlt);
  HWND first = painter_.hwnd();
  Open(VK_F3, kCtrlAlt);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_NE(painter_.hwnd(), nullptr);
  EXPECT_EQ(GetParent(painter_.hwnd()), edit_);
  EXPECT_EQ(GetDlgCtrlID(painter_.hwnd()), kEditId);
  EXPECT_TRUE(GetWindowLongPtrW(painter_.hwnd(), GWL_EXSTYLE) & WS_EX_STATICEDGE);
  EXPECT_EQ(Hotkey(), PackHotkey(VK_F3, kCtrlAlt));

  DestroyWindow(edit_);
  EXPECT_EQ(painter_.hwnd(), nullptr);
  EXPECT_EQ(Hotkey(), 0);
}
