#pragma once
// CConvertMsgBox: the format-conversion box ("convert_box.xml"). It shows the file name and a drop-down
// "dropList" of target labels (a CListWnd under it) and ends with 1 ("right_btn", convert), 2 ("left_btn",
// cancel) or 8 ("cls" and Esc).
//
// The main window (command "convert format"):
//   if (popup_dialog::IsGifPath(path)) {
//     popup_dialog::ShowNoticeBox(hwnd, popup_dialog::kGifConvertNotice, popup_dialog::kGifConvertNoticeButton);
//   } else {
//     std::wstring label;
//     if (popup_dialog::CConvertMsgBox::Run(hwnd, PathFindFileNameW(path.c_str()), popup_dialog::ConvertTargetsFor(path),
//                                           label) == popup_dialog::kConvertOk && !label.empty())
//       popup_dialog::ConvertImageFormat(path, label, save_jpeg_quality, orientation_or_minus_1);
//   }
// UI thread only.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "popup_dialog/list_wnd.h"
#include "ui_toolkit/window.h"

namespace popup_dialog {

inline constexpr int kConvertOk = 1;      // "right_btn"
inline constexpr int kConvertCancel = 2;  // "left_btn"
inline constexpr int kConvertClosed = 8;  // "cls", and Esc

class CConvertMsgBox : public ui_toolkit::CWindowUI {
 public:
  CConvertMsgBox(HWND owner, std::wstring file_name, std::vector<std::wstring> targets);
  ~CConvertMsgBox() override;

  // The box being shown, so the main window can close it when it goes itself.
  [[nodiscard]] static CConvertMsgBox* Current();

  // Runs the box modally over owner and returns its close code (-1 when it could not be shown). chosen is
  // the label picked in the list, empty when none was.
  static int Run(HWND owner, const std::wstring& file_name, const std::vector<std::wstring>& targets,
                 std::wstring& chosen);

  [[nodiscard]] int selected_index() const { return selected_; }
  [[nodiscard]] const std::vector<std::wstring>& targets() const { return targets_; }
  // The drop-down, once it has been opened.
  [[nodiscard]] CListWnd* list() const { return list_.get(); }

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
  LRESULT OnNcHitTest(POINT client) override;

 private:
  void ShowList();
  void CloseList();
  void OnListChosen(int index);

  HWND owner_;
  std::wstring file_name_;
  std::vector<std::wstring> targets_;
  int selected_ = -1;
  std::unique_ptr<CListWnd> list_;
};

}  // namespace popup_dialog
