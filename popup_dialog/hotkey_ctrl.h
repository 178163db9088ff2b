#pragma once
// CHotctrlPaint: the screenshot-hotkey field of the settings dialog. It creates the system's hotkey control
// over an edit box (the target), paints the combination itself (centred, coloured, with a prompt while
// empty), forces Ctrl+Alt onto plain keys, and on leaving writes the combination's text into the target, so
// the target reports EN_CHANGE to its dialog. UI thread only.
#include <windows.h>

#include <string>

#include "popup_dialog/hotkey_rules.h"

namespace popup_dialog {

// The system's name of a key: its scan code's name, asked for as the extended key when extended is set.
[[nodiscard]] std::wstring SystemKeyName(int key, bool extended);
// HotkeyDisplayText with the system's key names.
[[nodiscard]] std::wstring HotkeyDisplayText(int hotkey);

class HotkeyCtrlBase {
 public:
  virtual ~HotkeyCtrlBase() = default;
  virtual bool Create(HWND target, const RECT& rect, HFONT font, int id) = 0;
  virtual void Subclass(HWND window) = 0;
  virtual void Refresh() = 0;
  virtual void SetHotkey(int key, int modifiers) = 0;
  virtual void GetHotkey(int& key, int& modifiers) const = 0;
};

// Colours (COLORREF) and prompts of the field.
inline constexpr COLORREF kHotkeySetColor = 0xFFD14B;
inline constexpr COLORREF kHotkeyPromptFocusedColor = 0x38BBFF;
inline constexpr COLORREF kHotkeyPromptColor = 0x868686;
inline constexpr COLORREF kHotkeyFrameColor = 0xFFFFFF;
inline constexpr wchar_t kHotkeyPromptFocused[] = L"请按键盘进行设置";
inline constexpr wchar_t kHotkeyPrompt[] = L"点击设置";

class CHotctrlPaint : public HotkeyCtrlBase {
 public:
  CHotctrlPaint() = default;
  CHotctrlPaint(const CHotctrlPaint&) = delete;
  CHotctrlPaint& operator=(const CHotctrlPaint&) = delete;
  ~CHotctrlPaint() override;

  // Destroys the previous control window, creates a new one as a child of target over rect (target's client
  // coordinates), shown and focused. False when the control could not be created.
  bool Create(HWND target, const RECT& rect, HFONT font, int id) override;
  // Puts this object's procedure in front of the window's own and gives it the static edge.
  void Subclass(HWND window) override;
  // Repaints the frame, and the target under the control.
  void Refresh() override;
  void SetHotkey(int key, int modifiers) override;
  // The combination held now; while the user holds only modifiers, those with key 0.
  void GetHotkey(int& key, int& modifiers) const override;

  [[nodiscard]] HWND hwnd() const { return hwnd_; }
  [[nodiscard]] bool created() const { return created_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT CallOwn(UINT msg, WPARAM wp, LPARAM lp) const;
  [[nodiscard]] int CurrentHotkey() const;
  LRESULT OnKeyDown(UINT msg, WPARAM wp, LPARAM lp);
  void OnKeyUp(WPARAM key, LPARAM lp);
  void OnKillFocus();
  void OnPaint();
  void OnNcPaint();
  void Hide();
  LRESULT OnNcDestroy(WPARAM wp, LPARAM lp);

  HWND hwnd_ = nullptr;
  bool created_ = false;
  HWND target_ = nullptr;
  WNDPROC own_proc_ = nullptr;
  int held_modifiers_ = 0;  // modifier keys down while the control has the focus, as seen by this procedure
};

}  // namespace popup_dialog
