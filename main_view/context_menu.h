#pragma once
// CContextMenu: the image view's right-click menu ("context_menu.xml"), ten items whose enabled states
// follow whether a picture is loaded and whether its file exists, both read once when the menu opens.
// An item's icon is a cell of "images/icon.png", or of "images/disable_icon.png" while it is disabled.
// UI thread only.
#include <windows.h>

#include "main_view/popup_menu.h"

namespace main_view {

struct ContextMenuState {
  bool loaded = false;  // a picture is shown in the view
  bool exists = false;  // the current path names a file on disk
  bool at_fit = true;   // the view is at its fit ratio (the fit item offers 1:1)
};

inline constexpr wchar_t kFitItemActualText[] = L"1:1显示图片";
inline constexpr wchar_t kFitItemFitText[] = L"缩小以适应窗口";

class CContextMenu : public CPopupMenu {
 public:
  CContextMenu(HWND owner, const ContextMenuState& state);
  // At the placement's rectangle (its top-left corner).
  bool Open(HWND parent, const RECT& at) { return CPopupMenu::Open(parent, {at.left, at.top}); }

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;

 private:
  ContextMenuState state_;
};

}  // namespace main_view
