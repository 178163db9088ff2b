#pragma once
// ViewServices: the objects around the picture on screen, made once by the application and handed to
// the main window and the image view, which reach them only through it. It owns the current picture,
// the system cache, the title and the folder list, ties them together (the current picture tells the
// title what was opened, the folder list tells the title its position and the system cache the neighbours
// to preload) and hands each what it uses: the picture and the cache to the renderers it makes, the
// user's settings to all. Destroyed in member order reversed: the folder scan stops first, then the
// preloads, then the picture's own work. UI thread only.
#include <windows.h>

#include <functional>
#include <memory>

#include "app/app_config.h"
#include "folder/current_folder_image.h"
#include "image/current_picture.h"
#include "view_render/key_frame_render.h"
#include "view_render/system_cache.h"
#include "view_render/title_info.h"
#include "view_render/view_renderer.h"

namespace main_view {

class ViewServices {
 public:
  explicit ViewServices(app::CAppConfig& config);
  ViewServices(const ViewServices&) = delete;
  ViewServices& operator=(const ViewServices&) = delete;

  // Where the title finds the main window; may be called again with another.
  void SetMainWindow(std::function<HWND()> main_window) { main_window_ = std::move(main_window); }
  // How the program follows the single-instance setting at once (the application's hand-off receiver).
  void SetSingleInstanceSwitch(std::function<void(bool)> apply) { single_instance_switch_ = std::move(apply); }
  void ApplySingleInstance(bool on) const {
    if (single_instance_switch_) single_instance_switch_(on);
  }
  // How fit frames are made (tests hand in a faulty one); empty: the decoder's own.
  void SetFitDecoder(view_render::FitDecoder decoder) { fit_decoder_ = std::move(decoder); }

  [[nodiscard]] app::CAppConfig& config() { return config_; }
  [[nodiscard]] image::CCurrentPicture& picture() { return picture_; }
  [[nodiscard]] view_render::CSystemCache& cache() { return cache_; }
  [[nodiscard]] view_render::CTitleInfo& title() { return title_; }
  [[nodiscard]] folder::CCurrentFolderImage& folder_list() { return folder_list_; }

  // A renderer for the current picture in a view area of this size, with the settings of the moment.
  [[nodiscard]] std::unique_ptr<view_render::CViewRenderer> MakeRenderer(HWND view, int width, int height);

 private:
  app::CAppConfig& config_;
  std::function<HWND()> main_window_;
  std::function<void(bool)> single_instance_switch_;
  view_render::FitDecoder fit_decoder_;
  image::CCurrentPicture picture_;
  view_render::CSystemCache cache_{picture_};
  view_render::CTitleInfo title_;
  folder::CCurrentFolderImage folder_list_;
};

}  // namespace main_view
