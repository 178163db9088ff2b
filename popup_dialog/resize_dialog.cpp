/*
 * Runs the resize dialog. ResizeState holds the source size and the chosen width, height and
 * percentages. Every edit or preset goes through ApplyResizeEdit or ApplyResizePreset before the
 * affected fields are rewritten. Confirming asks for a target through ask_, with this dialog as
 * owner; only an answer closes it with kResizeOk, and Run then copies the size and target into
 * out. AskSaveAsPath is the default ask: the system save dialog with the program's save filter.
 */
#include "popup_dialog/resize_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "basic_lib/system_function.h"
#include "image/format_table.h"
#include "popup_dialog/frameless.h"
#include "ui_toolkit/dialog_runner.h"

namespace popup_dialog {
namespace {

struct FieldName {
  ResizeField field;
  const wchar_t* name;
};
// Links each field to its edit control's name; OnTextChanged ignores any control not listed here.
constexpr FieldName kFields[] = {{ResizeField::kWidth, L"wide"},
                                 {ResizeField::kHeight, L"height"},
                                 {ResizeField::kWidthPercent, L"wide_percent"},
                                 {ResizeField::kHeightPercent, L"height_percent"}};

const wchar_t* NameOf(ResizeField field) {
  for (const FieldName& f : kFields)
    if (f.field == field) return f.name;
  return L"";
}

DlgResizeImage2* g_current = nullptr;

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

std::optional<SaveAsAnswer> AskSaveAsPath(HWND owner, const std::wstring& proposed_name) {
  const std::wstring filter = image::FileDialogFilter(image::SaveAsFilter());
  // The buffer is 32768 zero-filled characters and at most 32767 are copied, so even a truncated
  // proposed name ends with a terminator.
  std::vector<wchar_t> file(32768, L'\0');
  std::copy_n(proposed_name.begin(), std::min(proposed_name.size(), file.size() - 1), file.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  // Starts on the first filter entry; the dialog writes the chosen entry back here, and that
  // becomes filter_index.
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrDefExt = L"jpg";
  // No trial file from the dialog: the writer tries the place itself and says when it cannot write there.
  ofn.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY |
              OFN_NOTESTFILECREATE;
  // Resolved from comdlg32.dll once, on first use; if it cannot be found, the call behaves as a
  // cancel.
  static const auto save_dialog =
      basic_lib::SystemFunction<decltype(&GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
  if (!save_dialog || !save_dialog(&ofn)) return std::nullopt;
  return SaveAsAnswer{file.data(), static_cast<int>(ofn.nFilterIndex)};
}

DlgResizeImage2::DlgResizeImage2(HWND owner, int picture_width, int picture_height, std::wstring current_path,
                                 AskSaveAsFn ask)
    : CWindowUI(L"modifysize.xml", L"VistromaResizeBox"), owner_(owner), current_path_(std::move(current_path)),
      ask_(std::move(ask)), state_(InitialResizeState(std::max(0, picture_width), std::max(0, picture_height))) {
  g_current = this;
}

DlgResizeImage2::~DlgResizeImage2() {
  if (g_current == this) g_current = nullptr;
}

DlgResizeImage2* DlgResizeImage2::Current() { return g_current; }

int DlgResizeImage2::Run(HWND owner, int picture_width, int picture_height, const std::wstring& current_path,
                         ResizeChoice& out, AskSaveAsFn ask) {
  DlgResizeImage2 dialog(owner, picture_width, picture_height, current_path, std::move(ask));
  const int code = ui_toolkit::RunModalDialog(dialog, owner);
  // out is written only for kResizeOk; after a cancel or failure it keeps what the caller put
  // there.
  if (code == kResizeOk) out = {dialog.state_.width, dialog.state_.height, dialog.target_path_};
  return code;
}

void DlgResizeImage2::InitWindow() {
  MakeFrameless(*this, owner_);
  const ResizeState& s = state_;
  if (ui_toolkit::CControlUI* size = FindControl(L"source_size"))
    SetText(size, std::to_wstring(s.source_width) + L" × " + std::to_wstring(s.source_height) + L" 像素");
  // Preset controls are named item1 onwards; a missing one is skipped, and each text is built from
  // the source size.
  for (int i = 0; i < kResizePresetCount; ++i)
    if (ui_toolkit::CControlUI* item = FindControl(L"item" + std::to_wstring(i + 1)))
      SetText(item, ResizePresetText(s.source_width, s.source_height, i));
  Write(ResizeField::kWidth, std::to_wstring(s.width));
  Write(ResizeField::kHeight, std::to_wstring(s.height));
  Write(ResizeField::kWidthPercent, std::to_wstring(s.width_percent));
  Write(ResizeField::kHeightPercent, std::to_wstring(s.height_percent));
  SetDefaultButton(FindControl(L"ok"));
}

void DlgResizeImage2::Notify(ui_toolkit::TNotifyUI& msg) {
  if (!msg.sender) return;
  const std::wstring& name = msg.sender->name;
  if (msg.type == L"textchanged") {
    OnTextChanged(msg.sender);
  } else if (msg.type == L"itemselect" && name == L"recommend") {
    OnPreset(static_cast<int>(msg.wparam));
  } else if (msg.type == L"click") {
    if (name == L"ok") OnConfirm();
    else if (name == L"cancel" || name == L"cls") Close(kResizeCancel);
  }
}

void DlgResizeImage2::OnTextChanged(ui_toolkit::CControlUI* edit) {
  const FieldName* field = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&](const FieldName& f) { return edit->name == f.name; });
  if (field == std::end(kFields)) return;
  const ui_toolkit::CControlUI* lock = FindControl(L"lock");
  // The aspect lock counts only when a "lock" control exists and is selected.
  const ResizeEdit result = ApplyResizeEdit(state_, field->field, GetText(edit), lock && lock->selected);
  state_ = result.state;
  // Each write the rules return is applied, the edited field's own included.
  for (const FieldWrite& w : result.writes) {
    Write(w.field, w.text);
    // An emptied field reads "0" again, selected so that the next digit typed replaces it.
    if (w.field == field->field && edit->native_window)
      SendMessageW(static_cast<HWND>(edit->native_window), EM_SETSEL, 0, -1);
  }
}

void DlgResizeImage2::OnPreset(int index) {
  // Negative indexes are ignored; others go to the preset rules unchecked.
  if (index < 0) return;
  state_ = ApplyResizePreset(state_, index);
  Write(ResizeField::kWidthPercent, std::to_wstring(state_.width_percent));
  Write(ResizeField::kHeightPercent, std::to_wstring(state_.height_percent));
  Write(ResizeField::kHeight, std::to_wstring(state_.height));
  Write(ResizeField::kWidth, std::to_wstring(state_.width));
}

void DlgResizeImage2::OnConfirm() {
  // The save dialog is owned by this dialog, so that the main window stays disabled under both.
  const std::optional<SaveAsAnswer> answer = ask_ ? ask_(hwnd(), ProposedSaveName(current_path_, FileExists))
                                                  : std::nullopt;
  // A cancelled save dialog, or having no ask, leaves the dialog open with its state unchanged.
  if (!answer) return;  // the user goes on choosing a size
  // The path's extension is completed from the chosen filter entry.
  target_path_ = image::FinishSaveAsName(answer->path, answer->filter_index);
  Close(kResizeOk);
}

void DlgResizeImage2::Write(ResizeField field, const std::wstring& text) {
  SetText(FindControl(NameOf(field)), text, false);
}

}  // namespace popup_dialog
