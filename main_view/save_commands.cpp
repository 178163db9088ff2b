// The main window's saving commands: save as, a rotation written back to the file, and the resized copy,
// made on the window's job thread while the view shows the saving tip.
#include <windows.h>
#include <shlwapi.h>

#include <memory>
#include <string>

#include "app/app_config.h"
#include "app/language.h"
#include "app/stat_client.h"
#include "basic_lib/com_init.h"
#include "basic_lib/text_case.h"
#include "image/current_picture.h"
#include "image/format_table.h"
#include "image/picture_writer.h"
#include "main_view/main_dlg.h"
#include "main_view/main_messages.h"
#include "main_view/view_services.h"
#include "popup_dialog/message_box.h"
#include "popup_dialog/resize_dialog.h"
#include "popup_dialog/resize_rules.h"
#include "view_render/title_info.h"

namespace main_view {
namespace {

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

void CTormaveDlg::ShowSaveError() {
  popup_dialog::ShowMessageBox(hwnd(), app::GetLanguageString(L"FILE", L"SAVE_ERROR"), popup_dialog::kMsgBoxOk);
}

void CTormaveDlg::CmdSaveAs(WORD) {
  image::CCurrentPicture& picture = services_.picture();
  if (!picture.GetLoader()) return;
  const auto answer =
      popup_dialog::AskSaveAsPath(hwnd(), popup_dialog::ProposedSaveName(picture.GetPath(), FileExists));
  if (!answer) return;
  const std::wstring target = image::FinishSaveAsName(answer->path, answer->filter_index);
  if (!picture.SaveAs(target, services_.config().save_jpeg_quality)) ShowSaveError();
}

void CTormaveDlg::RotateCurrent(RotateDirection direction) {
  image::CCurrentPicture& picture = services_.picture();
  const image::RotateWrite written =
      picture.Rotate(direction == RotateDirection::kRight, services_.config().rotate_auto_save != 0);
  const auto [width, height] = image::GetOrientedSize(picture.GetLoader().get());
  services_.title().SetSize(width, height);
  if (written == image::RotateWrite::kFailed) ShowSaveError();
}

void CTormaveDlg::CmdResize(WORD) {
  image::CCurrentPicture& picture = services_.picture();
  std::shared_ptr<image::CWICImageLoader> loader = picture.GetLoader();
  if (!loader) return;
  app::CStatSender::Get().Send(L"feature", L"clip");
  const auto [width, height] = image::GetOrientedSize(loader.get());
  popup_dialog::ResizeChoice choice;
  if (popup_dialog::DlgResizeImage2::Run(hwnd(), width, height, picture.GetPath(), choice) != popup_dialog::kResizeOk)
    return;
  view_.ShowSavingTip();
  // No command of the toolbar while the copy is made: the next picture, a delete or another save would
  // act on a file the job may still be reading or writing.
  if (toolbar_.hwnd()) EnableWindow(toolbar_.hwnd(), FALSE);
  const bool replaces_shown = basic_lib::EqualsNoCase(choice.target_path, picture.GetPath());
  const int orientation = loader->info.orientation;
  if (replaces_shown) {
    // Nothing of the shown picture may hold its file while the job replaces it: the job reads it
    // itself, and the picture is read again when the job is done.
    picture.ReleaseFile();
    loader.reset();
  } else {
    // The job reads the loader alongside the picture's own workers, never while one of them runs a
    // step that started before the job.
    picture.GetQueue().WaitRunning();
  }
  if (!jobs_) jobs_ = std::make_unique<basic_lib::SerialJobThread>();
  jobs_->PostJob([loader = std::move(loader), choice = std::move(choice), replaces_shown, orientation,
                  quality = services_.config().save_jpeg_quality, self = hwnd()] {
    basic_lib::FCAutoInitializeCOM com;
    bool saved = false;
    try {
      saved = replaces_shown
                  ? image::ResizeFileInPlace(choice.target_path, orientation, choice.width, choice.height, quality)
                  : image::ResizeAndSave(*loader, choice.target_path, choice.width, choice.height, quality);
    } catch (...) {
      saved = false;  // out of memory for the copy: the target stays as it was
    }
    PostMessageW(self, WM_APP_SAVE_DONE, saved ? 1 : 0, replaces_shown ? 1 : 0);
  });
}

void CTormaveDlg::OnSaveDone(bool saved, bool replaced_shown) {
  if (toolbar_.hwnd()) EnableWindow(toolbar_.hwnd(), TRUE);
  if (!saved) ShowSaveError();
  // The shown file was let go for the job: read again, new or, after a failure, as it was.
  if (replaced_shown && !current_path().empty()) {
    const std::wstring shown = current_path();  // a copy: opening replaces the picture's own
    OpenPath(shown);
  } else {
    view_.HideSavingTip();
  }
}

}  // namespace main_view
