// The hotkey value's rules: what a released key stores, which keys are named as extended keys, and the
// text a combination reads as, with a key-name function that shows what it was asked.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "popup_dialog/hotkey_rules.h"

using namespace popup_dialog;

namespace {

constexpr int kCtrlAlt = kHotkeyCtrl | kHotkeyAlt;

// Names a key by its code, marked when asked for as the extended key.
std::wstring FakeName(int key, bool extended) {
  switch (key) {
    case VK_CONTROL:
      return L"Ctl";
    case VK_SHIFT:
      return L"Shf";
    case VK_MENU:
      return L"Alt";
    default:
      return L"k" + std::to_wstring(key) + (extended ? L"[ext]" : L"");
  }
}

}  // namespace

TEST(HotkeyRules, PackingKeepsEachPartInItsByte) {
  EXPECT_EQ(PackHotkey('D', kHotkeyAlt), 0x444);
  EXPECT_EQ(PackHotkey(VK_F2, kCtrlAlt), 0x671);
  EXPECT_EQ(PackHotkey(0x1FF, 0x10F), 0x0FFF);  // nothing spills into the other part
  EXPECT_EQ(HotkeyKey(0x671), VK_F2);
  EXPECT_EQ(HotkeyModifiers(0x671), kCtrlAlt);
  EXPECT_EQ(HotkeyModifiers(0x0F0041), 0);
}

TEST(HotkeyRules, AReleasedKeyGetsCtrlAltOnlyWithoutARealModifier) {
  struct Case {
    int key, modifiers, stored;
  };
  const Case cases[] = {
      {VK_F2, 0, PackHotkey(VK_F2, kCtrlAlt)},
      {'S', kHotkeyCtrl | kHotkeyShift, PackHotkey('S', kHotkeyCtrl | kHotkeyShift)},
      {VK_LEFT, kHotkeyExtended, PackHotkey(VK_LEFT, kCtrlAlt | kHotkeyExtended)},
      {VK_LEFT, kHotkeyExtended | kHotkeyShift, PackHotkey(VK_LEFT, kHotkeyShift | kHotkeyExtended)},
      {'D', kHotkeyAlt, 0x444},
      {'A', kHotkeyShift, PackHotkey('A', kHotkeyShift)},
      {0, 0, 0},                            // nothing typed yet
      {0, kHotkeyCtrl, 0},                  // a lone modifier keeps the field waiting
      {0x100, 0, 0},                        // only the key byte counts
  };
  for (const Case& c : cases) EXPECT_EQ(ForcedHotkey(c.key, c.modifiers), c.stored) << c.key << "/" << c.modifiers;
}

TEST(HotkeyRules, TheNavigationBlockAndNumLockAreNamedAsExtendedKeys) {
  for (int key = 0; key < 256; ++key) {
    const bool navigation = (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT || key == VK_DELETE;
    EXPECT_EQ(NeedsExtendedName(key, 0), navigation || key == VK_NUMLOCK) << key;
    EXPECT_EQ(NeedsExtendedName(key, kHotkeyCtrl | kHotkeyShift | kHotkeyAlt), navigation || key == VK_NUMLOCK)
        << key;
    EXPECT_TRUE(NeedsExtendedName(key, kHotkeyExtended)) << key;
  }
  // Just outside the block.
  EXPECT_FALSE(NeedsExtendedName(32, 0));
  EXPECT_FALSE(NeedsExtendedName(41, 0));
  EXPECT_FALSE(NeedsExtendedName(44, 0));
  EXPECT_FALSE(NeedsExtendedName(47, 0));
  EXPECT_FALSE(NeedsExtendedName(VK_SCROLL, 0));
}

TEST(HotkeyRules, DisplayTextNamesCtrlShiftAltInThatOrderThenTheKey) {
  struct Case {
    int hotkey;
    const wchar_t* text;
  };
  const Case cases[] = {
      {0, L""},
      {PackHotkey('S', kHotkeyShift | kHotkeyCtrl), L"Ctl + Shf + k83"},
      {PackHotkey(VK_F2, kHotkeyAlt | kHotkeyCtrl), L"Ctl + Alt + k113"},
      {PackHotkey('D', kHotkeyAlt | kHotkeyShift), L"Shf + Alt + k68"},
      {PackHotkey('X', kHotkeyAlt | kHotkeyShift | kHotkeyCtrl), L"Ctl + Shf + Alt + k88"},
      {PackHotkey(VK_DELETE, kCtrlAlt), L"Ctl + Alt + k46[ext]"},
      {PackHotkey(VK_LEFT, 0), L"k37[ext]"},
      {PackHotkey(VK_NUMPAD4, kCtrlAlt), L"Ctl + Alt + k100"},
      {PackHotkey(VK_RETURN, kCtrlAlt | kHotkeyExtended), L"Ctl + Alt + k13[ext]"},  // the pad's Enter
      {PackHotkey(0, kHotkeyCtrl), L"Ctl + "},                                      // Ctrl held, no key yet
      {PackHotkey(0, kHotkeyExtended), L""},
  };
  for (const Case& c : cases) EXPECT_EQ(HotkeyDisplayText(c.hotkey, FakeName), c.text) << std::hex << c.hotkey;
}
