#include "popup_dialog/list_wnd.h"

#include <memory>

namespace popup_dialog {

CListWnd::CListWnd(HWND owner, std::vector<std::wstring> texts, int row_height)
    : CWindowUI(L"listwnd.xml", L"VistromaConvertList"), owner_(owner), texts_(std::move(texts)),
      row_height_(row_height) {}

bool CListWnd::Create() { return CWindowUI::Create(owner_, WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE) != nullptr; }

void CListWnd::InitWindow() {
  ui_toolkit::CControlUI* list = FindControl(L"list");
  if (!list) return;
  // Rows take the look the layout gives the list's own template row, when it has one.
  for (const std::wstring& text : texts_) {
    auto row = std::make_unique<ui_toolkit::CControlUI>(ui_toolkit::ControlKind::kListElement, L"ListLabelElement");
    row->text = text;
    row->fixed_height = row_height_;
    for (const wchar_t* attribute : {L"font", L"textcolor", L"hottextcolor", L"selectedtextcolor", L"itemhotbkcolor",
                                     L"itemselectedbkcolor", L"textpadding", L"align"}) {
      const std::wstring value = list->Attribute(attribute);
      if (!value.empty()) row->SetAttribute(attribute, value);
    }
    AddControl(list, std::move(row));
  }
}

void CListWnd::Notify(ui_toolkit::TNotifyUI& msg) {
  if (msg.type == L"windowinit") {
    // As tall as its rows plus the one-pixel border above and below.
    const int rows = static_cast<int>(texts_.size());
    RECT r;
    GetWindowRect(hwnd(), &r);
    SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, basic_lib::ScaleForDpi(row_height_ * rows + 2, dpi()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (ui_toolkit::CControlUI* list = FindControl(L"list")) {
      list->fixed_height = row_height_ * rows;
      Relayout();
    }
  } else if (msg.type == L"itemselect" && msg.sender && msg.sender->name == L"list") {
    PostMessageW(owner_, kMsgListChosen, msg.wparam, 0);
    Close(1);
  }
}

LRESULT CListWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a click on a row must not take the focus from the box, which would close the list
    case WM_CLOSE:
      ShowWindow(hwnd(), SW_HIDE);
      break;
  }
  return CWindowUI::WindowProc(msg, wp, lp);
}

void CListWnd::ShowAt(POINT top_left, int width) {
  RECT r;
  GetWindowRect(hwnd(), &r);
  SetWindowPos(hwnd(), HWND_TOP, top_left.x, top_left.y, width, r.bottom - r.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CListWnd::Hide() {
  if (hwnd()) ShowWindow(hwnd(), SW_HIDE);
}

bool CListWnd::IsShown() const { return hwnd() && IsWindowVisible(hwnd()); }

}  // namespace popup_dialog
