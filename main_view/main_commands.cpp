// The main window's commands: keys of the accelerator table, clicks of the view's items and of the
// caption buttons, and choices relayed from menus.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <span>
#include <string>

#include "app/app_config.h"
#include "app/language.h"
#include "app/my_log.h"
#include "app/stat_client.h"
#include "basic_lib/system_function.h"
#include "image/current_picture.h"
#include "image/format_table.h"
#include "main_view/main_dlg.h"
#include "main_view/main_messages.h"
#include "main_view/view_services.h"
#include "popup_dialog/about_box.h"
#include "popup_dialog/convert_box.h"
#include "popup_dialog/convert_targets.h"
#include "popup_dialog/format_converter.h"
#include "popup_dialog/image_info_wnd.h"
#include "popup_dialog/message_box.h"
#include "ui_toolkit/dialog_runner.h"
#include "view_render/system_cache.h"

namespace main_view {
namespace {

// The open dialog (single selection) starting in folder; empty when cancelled.
std::wstring DlgOpenFile(HWND owner, const std::wstring& folder) {
  // The filter lists the readable formats under a caption taken from the language file.
  const std::wstring filter = image::FileDialogFilter(image::OpenFilter(app::GetLanguageString(L"FILE", L"SUPPORT_FILE")));
  // 32768 characters, with nMaxFile set to the same count, so long paths fit.
  std::wstring buffer(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  // An empty folder passes null, and the dialog picks its own starting folder.
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  // OFN_NOCHANGEDIR keeps the process's working directory as it was.
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // The function is looked up in comdlg32 once, on the first call; if it is not found every call
  // returns empty, as if cancelled.
  static const auto open_dialog =
      basic_lib::SystemFunction<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
  if (!open_dialog || !open_dialog(&ofn)) return {};
  // c_str() cuts the buffer at its first null, dropping the padding.
  return buffer.c_str();
}

std::wstring FolderOf(const std::wstring& path) {
  // Example: D:\pics\a.png gives D:\pics; a name with no slash gives an empty string.
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

}  // namespace

std::span<const CTormaveDlg::Command> CTormaveDlg::CommandTable() {
  // Every command of the window, by id. A null handler is a command whose window or service comes later:
  // it does nothing, quietly.
  static constexpr Command kTable[] = {
      {ID_INFO, &CTormaveDlg::CmdInfo},
      {ID_LOCATION, &CTormaveDlg::CmdLocation},
      {ID_FIT_ACTUAL, &CTormaveDlg::CmdView},
      {ID_ZOOM_IN, &CTormaveDlg::CmdView},
      {ID_ZOOM_OUT, &CTormaveDlg::CmdView},
      {ID_PREVIOUS, &CTormaveDlg::CmdFolder},
      {ID_NEXT, &CTormaveDlg::CmdFolder},
      {ID_ROTATE_LEFT, &CTormaveDlg::CmdRotate},
      {ID_ROTATE_RIGHT, &CTormaveDlg::CmdRotate},
      {ID_DELETE, &CTormaveDlg::CmdDelete},
      {ID_RESIZE, &CTormaveDlg::CmdResize},
      {ID_ENHANCE, &CTormaveDlg::CmdEnhance},
      {ID_MAIN_MENU, &CTormaveDlg::CmdMainMenu},
      {ID_FULL_SCREEN, &CTormaveDlg::CmdFullScreen},
      {ID_CONVERT, &CTormaveDlg::CmdConvert},
      {ID_OPEN, &CTormaveDlg::CmdOpen},
      {ID_SAVE_AS, &CTormaveDlg::CmdSaveAs},
      {ID_COPY, &CTormaveDlg::CmdCopy},
      {ID_SHOW_IN_FOLDER, &CTormaveDlg::CmdShowInFolder},
      {ID_NO_ACTION, nullptr},
      {ID_PRINT, &CTormaveDlg::CmdPrint},
      {ID_WALLPAPER, &CTormaveDlg::CmdWallpaper},
      {ID_TOPMOST, &CTormaveDlg::CmdTopmost},
      {ID_WHEEL_PAGES, &CTormaveDlg::CmdWheel},
      {ID_WHEEL_ZOOM, &CTormaveDlg::CmdWheel},
      {ID_TOOLBAR_TOP, &CTormaveDlg::CmdToolbarDock},
      {ID_TOOLBAR_BOTTOM, &CTormaveDlg::CmdToolbarDock},
      {ID_SETTINGS, &CTormaveDlg::CmdSettings},
      {ID_ABOUT, &CTormaveDlg::CmdAbout},
      {ID_REDRAW, &CTormaveDlg::CmdView},
      {ID_OPEN_WITH, &CTormaveDlg::CmdOpenWith},
      {ID_FEEDBACK, &CTormaveDlg::CmdFeedback},
      {ID_SCROLL_UP, &CTormaveDlg::CmdView},
      {ID_SCROLL_DOWN, &CTormaveDlg::CmdView},
      {ID_DEFAULT_VIEWER, &CTormaveDlg::CmdDefaultViewer},
      {ID_CLOSE_REQUEST, &CTormaveDlg::CmdCaption},
      {ID_MAXIMISE_RESTORE, &CTormaveDlg::CmdCaption},
      {ID_MINIMISE, &CTormaveDlg::CmdCaption},
  };
  return kTable;
}

// A linear search through the table; an id not in the table is ignored, and an entry with a null
// handler stops the search without calling anything.
void CTormaveDlg::OnCommand(WORD id) {
  for (const Command& command : CommandTable())
    if (command.id == id) {
      if (command.handler) (this->*command.handler)(id);
      return;
    }
}

void CTormaveDlg::CmdCaption(WORD id) {
  // Any id other than close and minimise toggles between maximised and restored.
  if (id == ID_CLOSE_REQUEST) RequestClose();
  else if (id == ID_MINIMISE) SendMessageW(hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  else SendMessageW(hwnd(), WM_SYSCOMMAND, IsZoomed(hwnd()) ? SC_RESTORE : SC_MAXIMIZE, 0);
}

void CTormaveDlg::CmdView(WORD id) {
  switch (id) {
    case ID_FIT_ACTUAL: view_.ToggleFitActual(); break;
    case ID_ZOOM_IN: view_.ZoomStep(ZoomDirection::kIn); break;
    case ID_ZOOM_OUT: view_.ZoomStep(ZoomDirection::kOut); break;
    case ID_SCROLL_UP: case ID_SCROLL_DOWN: view_.ScrollPage(id); break;
    // Redraw rebuilds the view only when its window exists.
    case ID_REDRAW: if (view_.hwnd()) view_.ShowPicture(); break;
    default: break;
  }
}

void CTormaveDlg::CmdEnhance(WORD) { toolbar_.OnEnhanceCommand(); }

void CTormaveDlg::CmdInfo(WORD) { toolbar_.OnInfoCommand(); }

void CTormaveDlg::CmdLocation(WORD) {
  const auto loader = services_.picture().GetLoader();
  // The statistic is sent even when no picture is loaded.
  if (loader) popup_dialog::OpenShootingLocation(hwnd(), loader->info.gps_position, services_.config().gps_map_vendor);
  app::CStatSender::Get().Send(L"feature", L"location");
}

void CTormaveDlg::CmdFolder(WORD id) { MoveInFolder(id == ID_PREVIOUS ? -1 : +1); }

void CTormaveDlg::CmdRotate(WORD id) {
  // Nothing while nothing is shown or the picture is animated; the view knows both.
  view_.Rotate(id == ID_ROTATE_LEFT ? RotateDirection::kLeft : RotateDirection::kRight);
}

void CTormaveDlg::CmdFullScreen(WORD) { ToggleFullScreen(); }

void CTormaveDlg::CmdOpen(WORD) { OpenWithDialog(); }

void CTormaveDlg::CmdMainMenu(WORD) {
  const app::CAppConfig& config = services_.config();
  MainMenuState state;
  // The menu's checks are read when it opens: topmost from the live window style, the rest from
  // the config.
  state.default_viewer = config.set_default_viewer != 0;
  state.topmost = (GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  state.wheel = config.mouse_wheel_action;
  menubar_.OpenMenu(state);
}

void CTormaveDlg::CmdTopmost(WORD) {
  HWND self = hwnd();
  const bool topmost = (GetWindowLongPtrW(self, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  SetWindowPos(self, topmost ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // This returns after turning topmost off, or when the flag took on the first try.
  if (topmost || (GetWindowLongPtrW(self, GWL_EXSTYLE) & WS_EX_TOPMOST)) return;
  // Wine drops the request of a window that already stands first in the z-order, and with it the flag;
  // one step back in the order first makes the change one it carries out.
  constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  SetWindowPos(self, GetWindow(self, GW_HWNDNEXT) ? GetWindow(self, GW_HWNDNEXT) : HWND_BOTTOM, 0, 0, 0, 0, kKeep);
  SetWindowPos(self, HWND_TOPMOST, 0, 0, 0, 0, kKeep);
}

void CTormaveDlg::CmdWheel(WORD id) {
  // Not saved here: the settings go to the file with the window's other state.
  app::CAppConfig& config = services_.config();
  // Only ID_WHEEL_ZOOM selects zoom; any other id selects page turning. Clearing
  // show_wheel_favorite stops the wheel prompt.
  config.mouse_wheel_action = id == ID_WHEEL_ZOOM ? app::WheelAction::kZoom : app::WheelAction::kTurnPages;
  config.show_wheel_favorite = 0;
}

void CTormaveDlg::CmdToolbarDock(WORD id) {
  // 1 docks the toolbar at the bottom and 0 at the top; the relayout applies it at once.
  services_.config().toolbar_dock = id == ID_TOOLBAR_BOTTOM ? 1 : 0;
  Relayout(CurrentLayout());
}

void CTormaveDlg::CmdConvert(WORD) {
  // The targets follow from the name alone; a picture that could not be read has no metadata record.
  const std::wstring path = current_path();
  // The loader is only needed for the orientation, which is -1 when the picture could not be read.
  const auto loader = services_.picture().GetLoader();
  if (path.empty() || !PathFileExistsW(path.c_str())) return;
  // GIF files are refused with a notice, and no targets are offered for them.
  if (popup_dialog::IsGifPath(path)) {
    popup_dialog::ShowNoticeBox(hwnd(), popup_dialog::kGifConvertNotice, popup_dialog::kGifConvertNoticeButton);
    return;
  }
  std::wstring chosen;
  const int result = popup_dialog::CConvertMsgBox::Run(hwnd(), PathFindFileNameW(path.c_str()),
                                                       popup_dialog::ConvertTargetsFor(path), chosen);
  // Only a result of 1 with a chosen target converts; the JPEG quality comes from the saved
  // settings.
  if (result != 1 || chosen.empty()) return;
  (void)popup_dialog::ConvertImageFormat(path, chosen, services_.config().save_jpeg_quality,
                                         loader ? loader->info.orientation : -1);
}

void CTormaveDlg::CmdFeedback(WORD) {
  if (feedback_ && feedback_->hwnd()) return;  // one form at a time: asked again while it runs
  // A form whose window is gone is destroyed before the new one is made.
  feedback_.reset();
  feedback_ = std::make_unique<popup_dialog::CFeedbackDlg>(hwnd());
  (void)ui_toolkit::RunModalDialog(*feedback_, hwnd());
}

void CTormaveDlg::CmdAbout(WORD) {
  if (!popup_dialog::DlgAbout2::Current()) popup_dialog::DlgAbout2::Run(hwnd());
}

void CTormaveDlg::MoveInFolder(int offset) {
  const std::wstring path = services_.folder_list().GetNeighbourPath(offset);
  if (path.empty()) return;  // the start or end of a folder without wrap-around
  // The preload direction is set before the open, so the cache looks ahead in the direction of
  // travel.
  services_.cache().SetDirection(offset < 0 ? view_render::PreloadDirection::kBackward
                                            : view_render::PreloadDirection::kForward);
  OpenPath(path);
}

void CTormaveDlg::OpenWithDialog() {
  // The dialog starts in the current file's folder; with no file it starts wherever the dialog
  // chooses.
  const std::wstring chosen = DlgOpenFile(hwnd(), FolderOf(current_path()));
  if (!chosen.empty()) OpenPath(chosen);
}

void CTormaveDlg::ToggleFullScreen() {
  HWND self = hwnd();
  const LONG_PTR style = GetWindowLongPtrW(self, GWL_STYLE);
  if (!full_screen_) {
    full_screen_ = true;
    ShowWindow(maximise_button_.hwnd(), SW_HIDE);
    ShowWindow(minimise_button_.hwnd(), SW_HIDE);
    ShowWindow(menubar_.hwnd(), SW_HIDE);
    RECT r{};
    GetWindowRect(self, &r);
    // The rectangle is kept only on entry and cleared on exit, so a second exit cannot apply an
    // old position.
    saved_rect_ = r;
    SetWindowLongPtrW(self, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_THICKFRAME)) | WS_POPUP);
    // The size is that of the primary screen. SWP_FRAMECHANGED is needed for the style change to
    // take effect.
    SetWindowPos(self, nullptr, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOZORDER | SWP_FRAMECHANGED);
  } else {
    full_screen_ = false;
    // The popup style is swapped back for the sizing frame before the saved rectangle is restored.
    SetWindowLongPtrW(self, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_THICKFRAME);
    if (saved_rect_) {
      const RECT& r = *saved_rect_;
      SetWindowPos(self, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    saved_rect_.reset();
    ShowWindow(maximise_button_.hwnd(), SW_SHOW);
    ShowWindow(minimise_button_.hwnd(), SW_SHOW);
    ShowWindow(menubar_.hwnd(), SW_SHOW);
  }
  // Both directions relayout, because the caption buttons and menu bar are hidden or shown.
  Relayout(CurrentLayout());
  toolbar_.OnFullScreenChanged(full_screen_);
  UpdateWindow(self);
}

}  // namespace main_view
