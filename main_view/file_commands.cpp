// The main window's commands on the shown file and the desktop: delete to the recycle bin, show in the
// shell's folder window, open with another program, make it the wallpaper, print it, copy it.
#include <windows.h>

#include <string>

#include "app/app_config.h"
#include "app/app_paths.h"
#include "app/my_log.h"
#include "basic_lib/win32_system.h"
#include "folder/current_folder_image.h"
#include "image/clipboard_copy.h"
#include "image/current_picture.h"
#include "image/save_image.h"
#include "main_view/main_dlg.h"
#include "main_view/print_picture.h"
#include "main_view/view_services.h"
#include "popup_dialog/delete_confirm.h"

namespace main_view {
namespace {

// What a wallpaper needs: a JPEG of its own, so it outlives edits, moves and deletion of the picture.
constexpr int kWallpaperQuality = 90;

}  // namespace

using basic_lib::FileExists;

void CTormaveDlg::CmdDelete(WORD) {
  const std::wstring path = current_path();
  if (!FileExists(path)) return;
  app::CAppConfig& config = services_.config();
  if (config.show_delete_confirm) {
    bool stop_asking = false;
    if (popup_dialog::DlgDeleteConfirm2::Run(hwnd(), stop_asking) != popup_dialog::kDeleteConfirmed) return;
    if (stop_asking) config.show_delete_confirm = 0;
  }
  // Nothing of ours holds the file while the shell moves it.
  image::CCurrentPicture& picture = services_.picture();
  picture.ReleaseFile();
  basic_lib::RecycleFile(path, basic_lib::kRecycleSilently);
  // A file the quiet attempt could not move (read-only, in use): the shell asks and explains itself.
  if (FileExists(path)) basic_lib::RecycleFile(path, basic_lib::kRecycleAskingShell);
  if (FileExists(path)) {
    picture.Reopen();
    view_.ShowPicture();
    return;
  }
  // The picture that takes its place in the folder; none after the last one: the welcome page.
  OpenPath(services_.folder_list().RemoveAndGetNext(path));
}

void CTormaveDlg::CmdShowInFolder(WORD) {
  const std::wstring path = current_path();
  if (FileExists(path)) basic_lib::RevealInFolder(path);
}

void CTormaveDlg::CmdOpenWith(WORD) {
  const std::wstring path = current_path();
  if (FileExists(path)) basic_lib::ShowOpenWith(path);
}

void CTormaveDlg::CmdWallpaper(WORD) {
  image::CCurrentPicture& picture = services_.picture();
  const auto loader = picture.GetLoader();
  if (!loader) return;
  picture.GetQueue().WaitRunning();
  const std::wstring wallpaper = app::GetTempFolder() + L"wallpaper.jpg";
  const auto [width, height] = image::GetOrientedSize(loader.get());
  image::BgraBuffer pixels;
  // A failed copy leaves the last one, which the desktop is given all the same.
  if (image::DecodeToPixels(*loader, width, height, false, pixels))
    (void)image::SaveImage(pixels, wallpaper, image::IMG_JPG, kWallpaperQuality, {});
  basic_lib::SetDesktopWallpaper(wallpaper, basic_lib::WallpaperStyle::kFit,
                                 [](const std::wstring& line) { VLOG_INFO << line; });
}

void CTormaveDlg::CmdPrint(WORD) { PrintPicture(services_.picture(), app::GetTempFolder()); }

void CTormaveDlg::CmdCopy(WORD) {
  image::CCurrentPicture& picture = services_.picture();
  const auto loader = picture.GetLoader();
  if (!loader) return;
  picture.CopyToClipboard([&](const std::wstring& path) { image::CopyImageToClipboard(hwnd(), *loader, path); });
}

}  // namespace main_view
