/*
 * Builds the program's modal message box in code on top of a layout. InitWindow adds one or two
 * floating buttons to "btn_area" and a label with the message to "content_area", taking captions
 * and result codes from the box's kind. Notify closes the window with the code stored for the
 * clicked button, or kMsgBoxClosed for "cls". ShowMessageBox and ShowNoticeBox run the box modally
 * over the owner and return that code. The embedded flag picks where layout and pictures are read
 * from.
 */
#include "popup_dialog/message_box.h"

#include <memory>

#include "popup_dialog/frameless.h"
#include "popup_dialog/label2.h"
#include "ui_toolkit/dialog_runner.h"

namespace popup_dialog {
namespace {

using ui_toolkit::CControlUI;
using ui_toolkit::ControlKind;
using ui_toolkit::PackageSource;
using ui_toolkit::Rect;

constexpr wchar_t kWindowClass[] = L"VistromaMessageBox";
constexpr int kButtonFont = 3;
constexpr ui_toolkit::Argb kGreyText = 0xFF888888;
constexpr ui_toolkit::Argb kOrangeButtonText = 0xFFFFFFFF;

PackageSource SourceFor(bool embedded) { return embedded ? PackageSource::kEmbedded : PackageSource::kResourcePackage; }

// "msgbox.xml" paints its background from a picture; the plain white "msgbox1.xml" stands in when an
// archive lacks it.
std::wstring LayoutFor(bool embedded) {
  return ui_toolkit::CToolkit::Get().Contains(L"msgbox.xml", SourceFor(embedded)) ? L"msgbox.xml" : L"msgbox1.xml";
}

// Button pictures are strips of 124 by 36 cells: normal, hot, pressed. Index 2 takes the source
// rectangle {248, 0, 372, 36}.
ui_toolkit::ImageSpec Cell(const wchar_t* file, int index) {
  ui_toolkit::ImageSpec image;
  image.file = file;
  image.source = Rect{index * 124, 0, (index + 1) * 124, 36};
  return image;
}

}  // namespace

CMessageBox::CMessageBox(HWND owner, std::wstring text, int kind, std::wstring alignment, bool embedded,
                         std::wstring right_text)
    : CWindowUI(LayoutFor(embedded), kWindowClass, SourceFor(embedded)),
      text_(std::move(text)),
      alignment_(std::move(alignment)),
      kind_(kind),
      embedded_(embedded),
      owner_(owner),
      right_text_(std::move(right_text)) {}

void CMessageBox::InitWindow() {
  MakeFrameless(*this, owner_);

  // A custom caption reaches the right button only for the OK and OK/Cancel kinds; the yes/no kind
  // replaces it.
  std::wstring right = right_text_.empty() ? L"确定" : right_text_;
  std::wstring left;
  switch (kind_) {
    case kMsgBoxOkCancel:
      left = L"取消";
      right_code_ = 1;
      left_code_ = 2;
      break;
    case kMsgBoxYesNo:
      right = L"是";
      left = L"否";
      right_code_ = 6;
      left_code_ = 7;
      break;
    // Any other kind shows the right button alone, which closes with 1.
    default:
      right_code_ = 1;
      break;
  }
  if (CControlUI* area = FindControl(L"btn_area")) {
    // A lone button sits at 108..232; with two, the right one starts at 184 and the left one at
    // 32.
    if (left.empty()) {
      AddButton(area, L"right_btn", right, true, {108, 0, 232, 36});
    } else {
      AddButton(area, L"right_btn", right, true, {184, 0, 318, 36});
      AddButton(area, L"left_btn", left, false, {32, 0, 156, 36});
    }
    SetDefaultButton(FindControl(L"right_btn"));
  }
  if (!text_.empty()) {
    if (CControlUI* content = FindControl(L"content_area")) {
      auto label = std::make_unique<CLabelUI2>();
      label->name = L"msg_text";
      label->text = text_;
      label->text_colour = kGreyText;
      label->font = kButtonFont;
      label->align = AlignmentFromText(alignment_);
      label->is_float = true;
      // The label floats in a 300 by 65 box whose top left is (43, 25), the same size as float_pos
      // spans.
      label->float_pos = {43, 25, 343, 90};
      label->fixed_width = 300;
      label->fixed_height = 65;
      AddControl(content, std::move(label));
    }
  }
}

void CMessageBox::AddButton(CControlUI* area, const wchar_t* name, const std::wstring& text, bool orange,
                            const Rect& pos) {
  auto button = std::make_unique<CControlUI>(ControlKind::kButton, L"Button");
  button->name = name;
  button->text = text;
  button->is_float = true;
  button->float_pos = pos;
  // The size comes from the float rectangle, so {108, 0, 232, 36} gives a 124 by 36 button.
  button->fixed_width = pos.width();
  button->fixed_height = pos.height();
  button->font = kButtonFont;
  button->align = ui_toolkit::HorizontalAlign::kCenter;
  const wchar_t* file = orange ? L"images/btn-orange.png" : L"images/btn-grey.png";
  button->normal_image = Cell(file, 0);
  button->hot_image = Cell(file, 1);
  button->pushed_image = Cell(file, 2);
  button->text_colour = orange ? kOrangeButtonText : kGreyText;
  AddControl(area, std::move(button));
}

void CMessageBox::Notify(ui_toolkit::TNotifyUI& msg) {
  if (msg.type != L"click" || !msg.sender) return;
  if (msg.sender->name == L"right_btn") Close(right_code_);
  else if (msg.sender->name == L"left_btn") Close(left_code_);
  else if (msg.sender->name == L"cls") Close(kMsgBoxClosed);
}

int ShowMessageBox(HWND owner, const std::wstring& text, int kind, const std::wstring& alignment, bool embedded) {
  CMessageBox box(owner, text, kind, alignment, embedded);
  return ui_toolkit::RunModalDialog(box, owner);
}

int ShowNoticeBox(HWND owner, const std::wstring& text, const std::wstring& button_text) {
  // Always an OK box, left aligned and read from the resource package; an empty button_text keeps
  // the default caption.
  CMessageBox box(owner, text, kMsgBoxOk, L"left", false, button_text);
  return ui_toolkit::RunModalDialog(box, owner);
}

}  // namespace popup_dialog
