#pragma once
// CPreRenderKeyFrame: the pre-renderer of a still picture. It keeps one fit frame, made first and as
// fast as it can be had (the rotation preview, the thumbnail cache, a running preload, an extraction, a
// decode), and, once the user zooms beyond fit, frames at twice and four times the fit ratio (while
// below actual size) and at actual size, each resampled at its own ratio by the viewer's resampler.
// Pictures up to 1,640,960 pixels get their frames on the UI thread, larger ones from tasks on the
// current picture's queue, whose results come back as messages to this object's window. A result of
// another generation of the current picture than this pre-renderer's is dropped unseen. When no fit frame
// can be made (the decode fails or its task fails), the view hears WM_APP_FRAME_FAILED.
// UI thread only; the tasks hold their own references to the loader and the frames they build.
#include <windows.h>

#include <d2d1.h>
#include <d2d1_1.h>
#include <d2d1helper.h>
#include <wrl/client.h>

#include <functional>
#include <memory>
#include <string>

#include "image/current_picture.h"
#include "image/obj_image.h"
#include "image/pixel_budget.h"
#include "basic_lib/message_window.h"
#include "basic_lib/scoped_handle.h"
#include "view_render/frame_choice.h"
#include "view_render/view_renderer.h"

namespace view_render {

inline constexpr UINT WM_APP_ZOOM_FRAMES_READY = 0x81F5;
inline constexpr UINT WM_APP_FIRST_FRAME_READY = 0x81F6;
inline constexpr UINT WM_APP_FIT_FRAME_READY = 0x81FA;
// To the view (posted): no fit frame could be made for the picture of generation wParam.
inline constexpr UINT WM_APP_FRAME_FAILED = 0x8207;

class CSystemCache;

// Makes a picture's fit frame: image::DecodeToSize unless a test hands in another. Runs on workers too.
using FitDecoder = std::function<basic_lib::ScopedBitmap(const image::CWICImageLoader& loader, int width, int height,
                                                         bool colour_manage, HBRUSH background)>;

struct CZoomKeyFrame {
  float ratio = 1.0f;
  image::FCObjImage image;  // 32 bpp, premultiplied
  Microsoft::WRL::ComPtr<ID2D1Bitmap> d2d;  // made from image on the UI thread when first drawn
  image::PixelHold hold;  // the image and the drawing target's copy of it, in the pixel budget
  // Places the frame over the rectangle through the render target; false without a bitmap.
  bool Draw(ID2D1RenderTarget* target, int left, int top, int right, int bottom);
};

class CPreRenderKeyFrame : public CPreRender, public basic_lib::FCMessageWindow {
 public:
  struct Settings {
    HBRUSH background = nullptr;
    bool ignore_embedded_icc = false;
    bool hardware_zoom = false;
    FitDecoder fit_decoder;  // empty: image::DecodeToSize
  };
  // The frames are those of the picture's current generation; the cache serves fit frames it already has.
  CPreRenderKeyFrame(CViewRenderer& renderer, HWND view_window, image::CCurrentPicture& picture, CSystemCache& cache,
                     Settings settings);
  ~CPreRenderKeyFrame() override;

  HBITMAP GetFrameBitmap(FitFrameStage stage) override;
  void Draw(HDC dc, int left, int top, int right, int bottom) override;

  [[nodiscard]] bool fit_ready() const { return fit_ready_; }
  // Whether a zoom frame is built; false for KeyFrame::kFit, which is not one (see fit_ready).
  [[nodiscard]] bool has_zoom_frame(KeyFrame which) const;
  [[nodiscard]] bool has_render_target() const { return target_ != nullptr; }
  // After a lost device: a new window (tasks for the old one find it gone), no target, no zoom frames.
  void Reset();

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void StartFit();
  void SetFitBitmap(basic_lib::ScopedBitmap bitmap);
  // No fit frame can be had: the view shows the load error.
  void FitFailed();
  [[nodiscard]] bool Current() const { return picture_.generation() == generation_; }
  void QueueFitView(bool skip_cache);
  void RequestZoomContext();
  void DrawFit(HDC dc, int left, int top, int right, int bottom);
  bool DrawWithTarget(HDC dc, const FrameOrder& order, int left, int top, int right, int bottom);
  // The zoom frame's slot; null for KeyFrame::kFit.
  [[nodiscard]] const std::shared_ptr<CZoomKeyFrame>* ZoomFrame(KeyFrame which) const;
  // The fit bitmap as a frame for the render target, copied from the bitmap on first use.
  CZoomKeyFrame* FitFrame();

  HWND view_;
  image::CCurrentPicture& picture_;
  CSystemCache& cache_;
  const unsigned generation_;
  Settings settings_;
  float fit_ratio_;
  int fit_w_, fit_h_;
  basic_lib::ScopedBitmap fit_bitmap_;
  bool fit_ready_ = false;
  bool zoom_requested_ = false;
  std::shared_ptr<CZoomKeyFrame> a_, b_, f_;
  CZoomKeyFrame fit_frame_;  // the fit bitmap as a frame for the render target
  Microsoft::WRL::ComPtr<ID2D1DCRenderTarget> target_;
  D2D1_COLOR_F canvas_{0, 0, 0, 1};  // the background brush's colour, each repainted strip's start
};

}  // namespace view_render
