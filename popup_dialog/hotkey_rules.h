#pragma once
// The packed hotkey value shared by the settings dialog, the screenshot tool's instance message and the
// hotkey edit: what a typed combination becomes, and how it reads. No window code here, so the rules are
// tested directly; the key names come from a function the caller gives.
#include <functional>
#include <string>

namespace popup_dialog {

// Virtual key in bits 0-7, modifiers in bits 8-15; 0 = no hotkey.
inline constexpr int kHotkeyShift = 1, kHotkeyCtrl = 2, kHotkeyAlt = 4, kHotkeyExtended = 8;

[[nodiscard]] constexpr int PackHotkey(int key, int modifiers) { return (key & 0xFF) | (modifiers & 0xFF) << 8; }
[[nodiscard]] constexpr int HotkeyKey(int hotkey) { return hotkey & 0xFF; }
[[nodiscard]] constexpr int HotkeyModifiers(int hotkey) { return (hotkey >> 8) & 0xFF; }

// What the edit stores once a key is released: 0 while no key is set (a lone modifier keeps it waiting);
// a key with no modifier, or with only the extended-key bit, gets Ctrl+Alt, as a global hotkey needs one.
[[nodiscard]] int ForcedHotkey(int key, int modifiers);

// Whether the key's name must be asked for as the extended key: the navigation block (Page Up to Down
// arrow, Insert, Delete) and Num Lock share their scan codes with the numeric pad, and the unextended
// request names the pad key ("Num 4" for Left).
[[nodiscard]] bool NeedsExtendedName(int key, int modifiers);

// "" for 0; else the pressed modifiers' names in the order Ctrl, Shift, Alt, each followed by " + ", then
// the key's name.
using KeyNameFunction = std::function<std::wstring(int key, bool extended)>;
[[nodiscard]] std::wstring HotkeyDisplayText(int hotkey, const KeyNameFunction& key_name);

}  // namespace popup_dialog
