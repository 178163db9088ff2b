#pragma once
// DlgResizeImage2: the resize dialog ("modifysize.xml"). The user picks a new pixel size for the picture
// on screen (typed pixels or percentages, optionally with the aspect ratio locked, or one of four presets)
// and then a file for the resized copy in the system save dialog. The dialog resizes nothing itself.
//
// The main window (command "resize", only with a picture loaded):
//   popup_dialog::ResizeChoice choice;
//   if (popup_dialog::DlgResizeImage2::Run(hwnd, picture_width, picture_height, current_path, choice) ==
//       popup_dialog::kResizeOk)
//     queue the resize job with current_path, choice.target_path, choice.width and choice.height;
// Run returns kResizeOk (1) once a target was chosen, kResizeCancel (2) for "cancel", "cls" and Esc, and -1
// when the window could not be made. A field the user emptied hands on 0 as it is.
// UI thread only.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "popup_dialog/resize_rules.h"
#include "ui_toolkit/window.h"

namespace popup_dialog {

inline constexpr int kResizeOk = 1;
inline constexpr int kResizeCancel = 2;

struct ResizeChoice {
  int width = 0;
  int height = 0;
  std::wstring target_path;  // completed with the chosen filter's extension when it had none writable
};

// What the save dialog answered: the path as typed and the 1-based entry of its filter
// ("JPEG|*.jpg|PNG|*.png|BMP|*.bmp|GIF|*.gif|TIFF|*.tiff").
struct SaveAsAnswer {
  std::wstring path;
  int filter_index = 1;
};
// Asks for the target, starting at proposed_name; nullopt when the user cancels.
using AskSaveAsFn = std::function<std::optional<SaveAsAnswer>(HWND owner, const std::wstring& proposed_name)>;

// The system save dialog: default extension "jpg", overwriting only after the user agreed.
std::optional<SaveAsAnswer> AskSaveAsPath(HWND owner, const std::wstring& proposed_name);

class DlgResizeImage2 : public ui_toolkit::CWindowUI {
 public:
  // ask replaces the system save dialog (tests).
  DlgResizeImage2(HWND owner, int picture_width, int picture_height, std::wstring current_path,
                  AskSaveAsFn ask = AskSaveAsPath);
  ~DlgResizeImage2() override;

  static int Run(HWND owner, int picture_width, int picture_height, const std::wstring& current_path,
                 ResizeChoice& out, AskSaveAsFn ask = AskSaveAsPath);

  // The dialog being shown, for a script driving it.
  [[nodiscard]] static DlgResizeImage2* Current();

  [[nodiscard]] const ResizeState& state() const { return state_; }

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;

 private:
  void OnTextChanged(ui_toolkit::CControlUI* edit);
  void OnPreset(int index);
  void OnConfirm();
  void Write(ResizeField field, const std::wstring& text);

  HWND owner_;
  std::wstring current_path_;
  AskSaveAsFn ask_;
  ResizeState state_;
  std::wstring target_path_;
};

}  // namespace popup_dialog
