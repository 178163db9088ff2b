/*
 * Wires the owned objects together in the constructor through callbacks that capture this. Most of
 * them read the user's settings when called, so later changes apply at once. MakeRenderer builds a
 * renderer from the settings at the moment of the call plus callbacks into the picture, the cache
 * and the title.
 */
#include "main_view/view_services.h"

#include "app/language.h"
#include "app/my_log.h"
#include "view_render/animation_render.h"
#include "widget_window/ui_event.h"

namespace main_view {
namespace {

view_render::TitleTexts TitleTextsFromPack() {
  // Every text comes from the language file's "TITLE" section under its numeric key.
  const auto key = [](const wchar_t* k) { return app::GetLanguageString(L"TITLE", k); };
  view_render::TitleTexts t;
  t.key10 = key(L"10");
  t.key11 = key(L"11");
  t.key12 = key(L"12");
  t.key13 = key(L"13");
  t.key30 = key(L"30");
  t.key31 = key(L"31");
  t.key32 = key(L"32");
  t.key40 = key(L"40");
  t.key41 = key(L"41");
  t.chinese = app::IsChineseLanguage();
  t.cjk = app::IsCjkLanguage();
  return t;
}

}  // namespace

ViewServices::ViewServices(app::CAppConfig& config) : config_(config) {
  // The main window is looked up on every call and is null until SetMainWindow supplies one. This
  // is why SetMainWindow may come later or be called again.
  title_.SetMainWindow([this] { return main_window_ ? main_window_() : nullptr; });
  title_.SetTexts(TitleTextsFromPack());

  image::OpenOptions options;
  // Orientation by tag is read once here. Unlike the callbacks below, later changes to this
  // setting do not reach the picture's options.
  options.orientation_by_tag = config_.orientation_by_tag != 0;
  picture_.SetOpenOptions(options);
  picture_.SetPictureObserver([this](const std::wstring& path, const image::CImageExifInfo* exif, int w, int h) {
    // A picture without EXIF information gives an empty shooting time.
    title_.SetPicture(path, w, h, exif ? exif->shooting_time : std::wstring());
  });

  folder::CCurrentFolderImage::Listeners listeners;
  listeners.position = [this](int index, int count) { title_.SetPosition(index, count); };
  listeners.neighbours = [this](const std::wstring& folder, int index, const std::deque<std::wstring>& names) {
    cache_.UpdateNeighbours(folder, index, names);
  };
  // The loop setting is read each time the folder list asks, so changing it takes effect without
  // rebuilding.
  listeners.loop = [this] { return config_.view_folder_loop != 0; };
  folder_list_.SetListeners(std::move(listeners));

  view_render::CSystemCache::Settings cache;
  cache.preload_enable = [this] { return config_.preload_enable != 0; };
  cache.ignore_embedded_icc = [this] { return config_.ignore_embedded_icc != 0; };
  cache.background = [this] { return config_.canvas_brush(); };
  cache_.SetSettings(std::move(cache));
}

std::unique_ptr<view_render::CViewRenderer> ViewServices::MakeRenderer(HWND view, int width, int height) {
  const app::CAppConfig& config = config_;
  // Uses the current picture's size after its orientation is applied.
  const auto [pw, ph] = image::GetOrientedSize(picture_.GetLoader().get());

  view_render::CViewRenderer::Settings s;
  s.zoom.max_zoom_ratio = config.max_zoom_ratio;
  s.zoom.double_click_actual_size = config.double_click_action != 0;
  s.long_image_mode = config.long_image_mode != 0;
  s.canvas = config.canvas_brush();
  view_render::CPreRenderKeyFrame::Settings frames;
  frames.background = config.canvas_brush();
  frames.ignore_embedded_icc = config.ignore_embedded_icc != 0;
  frames.hardware_zoom = config.hardware_zoom != 0;
  frames.fit_decoder = fit_decoder_;
  // frames is captured by copy, so the settings stay as they were when this renderer was made.
  // Each call picks an animation pre-render, which gets only the background, for an animated
  // picture, and a key-frame pre-render otherwise.
  s.make_pre_render = [this, view, frames](view_render::CViewRenderer& r) -> std::unique_ptr<view_render::CPreRender> {
    if (picture_.IsAnimated())
      return std::make_unique<view_render::CPreRenderAnimation>(r, view, picture_, cache_, frames.background);
    return std::make_unique<view_render::CPreRenderKeyFrame>(r, view, picture_, cache_, frames);
  };
  // Cancelling clears every queued job of the current picture.
  s.cancel_work = [this] { picture_.GetQueue().CancelAll(); };
  s.zoom_percent = [this](float ratio) { title_.SetZoomPercent(ratio); };
  s.zoom_changed = [](float ratio, float fit) { widget_window::RaiseUIEvent(widget_window::CUIEventViewZoomChanged(ratio, fit)); };
  s.log = [](const std::wstring& line) { VLOG_INFO << line; };
  return std::make_unique<view_render::CViewRenderer>(view, pw, ph, picture_.IsLongPicture(), width, height, std::move(s));
}

}  // namespace main_view
