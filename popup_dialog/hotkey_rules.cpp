/*
 * Applies rules to the packed hotkey value without any window code: it completes a typed key with
 * default modifiers, chooses the extended key-name request, and builds the display text through
 * the naming function the caller passes in.
 */
#include "popup_dialog/hotkey_rules.h"

#include <windows.h>

namespace popup_dialog {

int ForcedHotkey(int key, int modifiers) {
  if ((key & 0xFF) == 0) return 0;
  // Example: key 0x41 with no modifiers gets Ctrl+Alt (2|4 = 6) and packs to 0x0641. With only the
  // extended bit (8), it gets 14.
  if ((modifiers & ~kHotkeyExtended) == 0) modifiers |= kHotkeyCtrl | kHotkeyAlt;
  return PackHotkey(key, modifiers);
}

bool NeedsExtendedName(int key, int modifiers) {
  return (modifiers & kHotkeyExtended) != 0 || (key >= VK_PRIOR && key <= VK_DOWN) || key == VK_INSERT ||
         key == VK_DELETE || key == VK_NUMLOCK;
}

std::wstring HotkeyDisplayText(int hotkey, const KeyNameFunction& key_name) {
  if (hotkey == 0) return {};
  const int key = HotkeyKey(hotkey), modifiers = HotkeyModifiers(hotkey);
  static constexpr struct {
    int bit;
    int key;
  } kModifierOrder[] = {{kHotkeyCtrl, VK_CONTROL}, {kHotkeyShift, VK_SHIFT}, {kHotkeyAlt, VK_MENU}};
  std::wstring text;
  for (const auto& m : kModifierOrder)
    if (modifiers & m.bit) text += key_name(m.key, false) + L" + ";
  // With key 0, the text ends after the last " + ", as shown while only modifiers are held.
  if (key != 0) text += key_name(key, NeedsExtendedName(key, modifiers));
  return text;
}

}  // namespace popup_dialog
