#include "popup_dialog/convert_box.h"

#include "popup_dialog/frameless.h"
#include "ui_toolkit/dialog_runner.h"

namespace popup_dialog {
namespace {

constexpr int kListRowHeight = 32;
// The layout gives the drop-down's placeholder a light grey; a chosen format reads as ordinary text.
constexpr ui_toolkit::Argb kChosenTextColour = 0xFF333333;

CConvertMsgBox* g_current = nullptr;

}  // namespace

CConvertMsgBox::CConvertMsgBox(HWND owner, std::wstring file_name, std::vector<std::wstring> targets)
    : CWindowUI(L"convert_box.xml", L"VistromaConvertBox"), owner_(owner), file_name_(std::move(file_name)),
      targets_(std::move(targets)) {
  g_current = this;
}

CConvertMsgBox::~CConvertMsgBox() {
  if (g_current == this) g_current = nullptr;
}

CConvertMsgBox* CConvertMsgBox::Current() { return g_current; }

int CConvertMsgBox::Run(HWND owner, const std::wstring& file_name, const std::vector<std::wstring>& targets,
                        std::wstring& chosen) {
  CConvertMsgBox box(owner, file_name, targets);
  const int code = ui_toolkit::RunModalDialog(box, owner);
  chosen = box.selected_ >= 0 ? box.targets_[static_cast<size_t>(box.selected_)] : std::wstring();
  return code;
}

void CConvertMsgBox::InitWindow() {
  MakeFrameless(*this, owner_);
  if (ui_toolkit::CControlUI* name = FindControl(L"filename")) {
    SetText(name, file_name_);
    name->tooltip = file_name_;
  }
  SetDefaultButton(FindControl(L"right_btn"));
}

void CConvertMsgBox::Notify(ui_toolkit::TNotifyUI& msg) {
  if (!msg.sender) return;
  const std::wstring& name = msg.sender->name;
  if (msg.type == L"selectchanged" && name == L"dropList") {
    if (msg.sender->selected) ShowList();
    else if (list_) list_->Hide();
  } else if (msg.type == L"click") {
    if (name == L"right_btn") Close(kConvertOk);
    else if (name == L"left_btn") Close(kConvertCancel);
    else if (name == L"cls") Close(kConvertClosed);
  }
}

LRESULT CConvertMsgBox::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kMsgListChosen:
      OnListChosen(static_cast<int>(wp));
      return 0;
    case WM_NCLBUTTONDOWN:
      // Dragging the box (the button is never in the non-client area) leaves the list behind: close it.
      CloseList();
      break;
    case WM_KILLFOCUS:
      if (list_) SendMessageW(hwnd(), kMsgListChosen, static_cast<WPARAM>(-1), 0);
      break;
  }
  return CWindowUI::WindowProc(msg, wp, lp);
}

LRESULT CConvertMsgBox::OnNcHitTest(POINT client) {
  // The file name keeps its tooltip and a combo its clicks; the rest of the box drags it.
  const ui_toolkit::CControlUI* hit = layout().root ? layout().root->HitTest(client.x, client.y) : nullptr;
  if (hit && (hit->class_name() == L"Combo" || hit->name == L"filename")) return HTCLIENT;
  return CWindowUI::OnNcHitTest(client);
}

void CConvertMsgBox::ShowList() {
  ui_toolkit::CControlUI* button = FindControl(L"dropList");
  if (!button || targets_.empty()) return;
  if (!list_) {
    list_ = std::make_unique<CListWnd>(hwnd(), targets_, kListRowHeight);
    if (!list_->Create()) {
      list_.reset();
      return;
    }
  }
  RECT window;
  GetWindowRect(hwnd(), &window);
  list_->ShowAt({window.left + button->rect.left, window.top + button->rect.bottom}, button->rect.width());
}

void CConvertMsgBox::CloseList() {
  if (!list_ || !list_->IsShown()) return;
  list_->Hide();
  SetSelected(FindControl(L"dropList"), false, false);
}

void CConvertMsgBox::OnListChosen(int index) {
  if (index >= 0 && index < static_cast<int>(targets_.size())) {
    selected_ = index;
    if (ui_toolkit::CControlUI* button = FindControl(L"dropList")) {
      button->text_colour = kChosenTextColour;
      SetText(button, targets_[static_cast<size_t>(index)]);
    }
  }
  // Without notification the button would not hide the list; it is hidden here instead, so a box that
  // lost the focus does not leave its list floating over other windows.
  SetSelected(FindControl(L"dropList"), false, false);
  if (list_) list_->Hide();
}

}  // namespace popup_dialog
