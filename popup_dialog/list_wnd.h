#pragma once
// CListWnd: the conversion box's drop-down ("listwnd.xml"), a borderless pop-up owned by the box with one
// list "list" of fixed-height rows. Choosing a row posts kMsgListChosen (wParam = the row) to the owner and
// hides the list; the window lives on for the next opening. It never takes the activation, so the box keeps
// the focus while the list is open. UI thread only.
#include <windows.h>

#include <string>
#include <vector>

#include "ui_toolkit/window.h"

namespace popup_dialog {

// Posted to the owner with the chosen row (wParam, as int), or sent by the box to itself with -1.
inline constexpr UINT kMsgListChosen = 3054;

class CListWnd : public ui_toolkit::CWindowUI {
 public:
  CListWnd(HWND owner, std::vector<std::wstring> texts, int row_height);

  // Creates the hidden window; it sizes itself to its rows. False when the layout cannot be read.
  [[nodiscard]] bool Create();
  // Shows it with its top left at a screen point and the given width, keeping its own height.
  void ShowAt(POINT top_left, int width);
  void Hide();
  [[nodiscard]] bool IsShown() const;

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND owner_;
  std::vector<std::wstring> texts_;
  int row_height_;
};

}  // namespace popup_dialog
