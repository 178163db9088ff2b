#pragma once
// CTormaveDlg: the process's one main window, a borderless dialog (template 102, class
// "VistromaMainFrameClass-b1f78b3cc4bd764c") run modally as the program's main loop. It draws the dark
// canvas and the caption strip with its title and buttons, hosts the image view, the toolbar, the menu
// bar and the logo, turns keys
// (accelerator table 128), clicks and private messages into commands, answers hand-offs from later
// launches, and takes the close path: closing flag, the quit message, a forced exit one second later.
// UI thread only.
#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/modal_dialog.h"
#include "basic_lib/dpi_scale.h"
#include "basic_lib/scoped_handle.h"
#include "ipc/ipc_message_mgr.h"
#include "main_view/default_viewer_check.h"
#include "main_view/image_view.h"
#include "main_view/logo.h"
#include "main_view/main_layout.h"
#include "main_view/menubar.h"
#include "basic_lib/serial_job_thread.h"
#include "main_view/toolbar.h"
#include "main_view/view_services.h"
#include "popup_dialog/feedback_dlg.h"
#include "popup_dialog/png_button.h"
#include "popup_dialog/setting_dialog.h"

namespace main_view {

class CTormaveDlg : public app::CModalDialog {
 public:
  // The services are the picture, folder and title this window shows; they outlive it.
  explicit CTormaveDlg(ViewServices& services);
  ~CTormaveDlg() override;

  // Registers the main window class as a copy of the system dialog class; before the first dialog.
  static bool RegisterWindowClass(HINSTANCE instance);

  bool PreTranslateMessage(MSG& msg) override;

  // The close request of the close button, of the session end and of the tray.
  void RequestClose();
  [[nodiscard]] bool closing() const { return closing_; }
  [[nodiscard]] bool full_screen() const { return full_screen_; }
  // The current picture's path; empty for none.
  [[nodiscard]] const std::wstring& current_path() const;
  [[nodiscard]] UINT quit_message() const { return quit_message_; }
  [[nodiscard]] WndMainImageView& view() { return view_; }
  [[nodiscard]] WndMainLogo& logo() { return logo_; }
  // The toolbar, for instance to disable its window while a long job runs.
  [[nodiscard]] WndMainToolbar& toolbar() { return toolbar_; }
  [[nodiscard]] WndMainMenubar& menubar() { return menubar_; }

  // Opens a path on the current picture and shows it.
  void OpenPath(const std::wstring& path);
  void OnCommand(WORD id);

 protected:
  bool OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnOK() override {}  // Enter is a key of the view, never an end of the program
  void OnCancel() override;
  void OnDestroy() override;

 private:
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  void OnClose();
  void OnTimer(UINT_PTR id);
  void OnStartOpen();
  void OnDefaultViewerChecked(bool associated);
  // The default-viewer offer (at most one), and closing it with the window.
  void OnAskDefaultViewer();
  void CloseDefaultViewerPrompt();
  void OnSetDefaultViewer(bool on);
  void OnOpenFromInstance(const wchar_t* path);
  void OnSize();
  void OnPaint();
  void StartStatistics();
  void OnNcPaint();
  void OnGetMinMaxInfo(MINMAXINFO* info);
  // The caption strip's fonts and buttons at the window's dpi.
  void LoadCaptionArtwork(int maximise_picture);
  // A move to a monitor of another density (WM_DPICHANGED): the suggested rectangle, then every part of
  // the window placed and drawn at the new dpi.
  void OnDpiChanged(int dpi, const RECT& suggested);
  void OnDropFiles(HDROP drop);
  void OnTitleWidth(int width, int height);
  LRESULT OnCtlColorStatic(HDC dc, HWND control);
  [[nodiscard]] MainLayout CurrentLayout() const;
  void Relayout(const MainLayout& layout);
  void BringToFront();
  void CompletelyExit();

  // Commands: one handler per family, found through the table.
  struct Command {
    WORD id;
    void (CTormaveDlg::*handler)(WORD id);
  };
  static std::span<const Command> CommandTable();
  void CmdCaption(WORD id);
  void CmdView(WORD id);
  void CmdEnhance(WORD id);
  // The information window (a toggle) and the shooting place on the map.
  void CmdInfo(WORD id);
  void CmdLocation(WORD id);
  void CmdFolder(WORD id);
  void CmdRotate(WORD id);
  void CmdFullScreen(WORD id);
  void CmdMainMenu(WORD id);
  void CmdConvert(WORD id);
  void CmdOpen(WORD id);
  void CmdTopmost(WORD id);
  void CmdWheel(WORD id);
  void CmdToolbarDock(WORD id);
  void CmdAbout(WORD id);
  // The settings window: at most one; the lock-screen request shows its lock-screen page.
  void CmdSettings(WORD id);
  void OpenSettings(popup_dialog::SettingPage page);
  // The main menu's default-viewer switch.
  void CmdDefaultViewer(WORD id);
  void CmdFeedback(WORD id);
  // The file and the desktop: the recycle bin, the shell's folder window and program chooser, the
  // wallpaper, the printer, the clipboard.
  void CmdDelete(WORD id);
  void CmdShowInFolder(WORD id);
  void CmdOpenWith(WORD id);
  void CmdWallpaper(WORD id);
  void CmdPrint(WORD id);
  void CmdCopy(WORD id);
  // Saving: save as, the rotation written back, the resized copy made on the job thread.
  void CmdSaveAs(WORD id);
  void CmdResize(WORD id);
  void RotateCurrent(RotateDirection direction);
  void OnSaveDone(bool saved, bool replaced_shown);
  void ShowSaveError();
  void MoveInFolder(int offset);
  void ToggleFullScreen();
  void OpenWithDialog();

  ViewServices& services_;
  WndMainImageView view_;
  WndMainToolbar toolbar_{services_};
  WndMainMenubar menubar_;
  WndMainLogo logo_;
  std::vector<std::wstring> pending_opens_;  // hand-offs waiting for the one being opened
  bool opening_from_instance_ = false;
  HACCEL accelerators_ = nullptr;
  std::optional<RECT> saved_rect_;  // the window's place before full screen
  UINT quit_message_ = 0;
  CStartDefaultViewerCheck default_viewer_check_;
  basic_lib::ScopedBrush brush_;
  basic_lib::ScopedFont font_normal_, font_bold_;
  popup_dialog::CPngButton close_button_, maximise_button_, minimise_button_;
  int dpi_ = basic_lib::kBaseDpi;
  bool closing_ = false;
  bool statistics_started_ = false;
  bool full_screen_ = false;
  std::unique_ptr<basic_lib::SerialJobThread> jobs_;
  std::unique_ptr<popup_dialog::DlgSetting2> settings_;
  std::unique_ptr<popup_dialog::CFeedbackDlg> feedback_;  // from its opening until it reports its end
  // The channel with the tray: its close request takes the close path.
  ipc::CTrayLink tray_link_{ipc::CIPCMessageMgr::Get(), [this] { RequestClose(); }};
};

}  // namespace main_view
