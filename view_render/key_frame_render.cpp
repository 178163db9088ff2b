/*
 * Pre-renders a still picture. A fit frame is shown first; once the view zooms past the fit ratio,
 * zoom frames are made at twice and four times the fit ratio and at the largest level the pixel
 * budget allows. Small pictures get their frames on the UI thread. Larger ones get them from tasks
 * on the current picture's queue, and the results come back as messages to the pre-renderer's
 * message window; a result is dropped when its generation or the picture's has moved on. The fit
 * frame comes from the system cache, a shell thumbnail or a full decode. Draw orders the frames by
 * ratio and draws them with a Direct2D DC target, or with GDI when there is no target.
 */
#include "view_render/key_frame_render.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "basic_lib/dib_info.h"
#include "basic_lib/gdi_draw.h"
#include "basic_lib/launch_profile.h"
#include "image/current_picture.h"
#include "image/enhancement.h"
#include "image/format_table.h"
#include "image/pixel_budget.h"
#include "image/resample.h"
#include "image/thumbnail_cache.h"
#include "basic_lib/async_task.h"
#include "view_render/d2d_target.h"
#include "view_render/frame_choice.h"
#include "view_render/system_cache.h"

namespace view_render {
namespace {

// The fit frame of a picture, made on a worker from the fastest source that has it.
class CAsyncCreateFitView : public basic_lib::CAsyncTask {
 public:
  CAsyncCreateFitView(unsigned generation, std::shared_ptr<image::CWICImageLoader> loader, std::wstring path,
                      HWND target, int w, int h, bool skip_cache, Microsoft::WRL::ComPtr<IWICBitmapSource> preview,
                      HBRUSH background, bool ignore_icc, FitDecoder decode)
      : generation(generation), loader_(std::move(loader)), path_(std::move(path)), target_(target), w_(w), h_(h),
        skip_cache_(skip_cache), preview_(std::move(preview)), background_(background), ignore_icc_(ignore_icc),
        decode_(std::move(decode)) {}
  // For writable file types with no preview, the shell's thumbnails are tried first: the cached
  // large size (unless skip_cache_), then one extracted at the requested size. Only after both is
  // the picture decoded through decode_, from the preview or from the loader.
  void Run() override {
    const int max_side = std::max(w_, h_);
    if (!preview_ && image::IsWritableType(image::ClassifyImagePath(path_))) {
      const std::vector<std::uint8_t>* colour = ignore_icc_ && loader_ ? &loader_->colour_context : nullptr;
      if (!skip_cache_) {
        const auto request = image::RequestShellThumbnail(path_, max_side, image::ThumbnailMode::kExtractLargeSize);
        if (request.bitmap) bitmap = image::ThumbnailToSize(request, w_, h_, colour, background_);
        if (bitmap) {
          // A cached large thumbnail is only good up to kLargeThumbnail a side, so a view with a
          // larger side gets it now and a second task, skipping the cache, later.
          needs_better = max_side > image::kLargeThumbnail;
          return;
        }
      }
      const auto request = image::RequestShellThumbnail(path_, max_side, image::ThumbnailMode::kExtractRequestedSize);
      if (request.usable()) bitmap = image::ThumbnailToSize(request, w_, h_, colour, background_);
      if (bitmap) return;
    }
    // A cancelled task stops here, before the full decode.
    if (!KeepRunning()) return;
    if (preview_) {
      // The preview is wrapped in a loader of its own so that decode_ takes it like a file, with
      // colour management off.
      image::CWICImageLoader from_preview;
      from_preview.source = preview_;
      bitmap = decode_(from_preview, w_, h_, false, background_);
    } else if (loader_) {
      bitmap = decode_(*loader_, w_, h_, !ignore_icc_, background_);
    }
    // A decoded frame is final; needs_better stays false even when decoding failed, so the handler
    // then reports failure.
    needs_better = false;
  }
  void OnComplete() override {
    // SendMessage returns only after the handler has run, so the task still exists while the
    // handler reads it through wParam.
    if (IsWindow(target_)) SendMessageW(target_, WM_APP_FIT_FRAME_READY, reinterpret_cast<WPARAM>(this), 0);
  }
  const unsigned generation;  // of the current picture it works for
  basic_lib::ScopedBitmap bitmap;  // taken over by the pre-renderer
  bool needs_better = false;

 private:
  std::shared_ptr<image::CWICImageLoader> loader_;
  std::wstring path_;
  HWND target_;
  int w_, h_;
  bool skip_cache_;
  Microsoft::WRL::ComPtr<IWICBitmapSource> preview_;
  HBRUSH background_;
  bool ignore_icc_;
  FitDecoder decode_;
};

// A frame of the picture at `ratio` of picture_w x picture_h, scaled from `source`; null when it does not fit
// in the pixel budget beside what is held (the frame and the drawing target's copy of it).
std::shared_ptr<CZoomKeyFrame> BuildFrame(const image::BgraBuffer& source, float ratio, int picture_w, int picture_h,
                                          const std::atomic<int>* running) {
  // Sizes are truncated and kept at least 1: a 3000 x 2000 picture at 0.25 gives 750 x 500.
  const int w = std::max(1, static_cast<int>(static_cast<float>(picture_w) * ratio));
  const int h = std::max(1, static_cast<int>(static_cast<float>(picture_h) * ratio));
  auto frame = std::make_shared<CZoomKeyFrame>();
  // Two copies' worth of bytes are reserved, one for the frame's DIB and one for the render
  // target's bitmap made from it. The hold lives in the frame, so the reservation lasts as long as
  // the frame does.
  frame->hold = image::CPixelBudget::Instance().Reserve(2 * image::LevelBytes(w, h, 1));
  if (!frame->hold) return nullptr;
  image::BgraBuffer scaled;
  const image::BgraBuffer* use = &source;
  // A frame at the source's own size uses the source as it is, with no resampling.
  if (w != source.width || h != source.height) {
    if (!image::Resample(source, w, h, image::ResampleFilter::kArea, scaled)) return nullptr;
    use = &scaled;
  }
  frame->ratio = ratio;
  if (!frame->image.CreatePremultiplied(*use)) return nullptr;
  image::ApplyEnhancement(frame->image, running);
  return frame;
}

// The zoom frames of a picture: 2x and 4x the fit ratio while below 1.0, then actual size.
class CAsyncCreateZoomContext : public basic_lib::CAsyncTask {
 public:
  CAsyncCreateZoomContext(unsigned generation, std::shared_ptr<image::CWICImageLoader> loader, HWND target, float fit,
                          bool colour_manage)
      : generation(generation), loader_(std::move(loader)), target_(target), fit_(fit), colour_manage_(colour_manage) {}
  void Run() override {
    if (!loader_ || !IsWindow(target_)) return;
    const auto [w, h] = image::GetOrientedSize(loader_.get());
    // A size that is unreadable or empty gives no frames at all.
    if (w <= 0 || h <= 0) return;
    // The largest level of the picture whose pixels fit three times over beside what is held already (the
    // decoded level, the frame made of it, the drawing target's copy of that frame): actual size for
    // ordinary pictures, a half, quarter or eighth of a JPEG too large for that.
    image::CPixelBudget& budget = image::CPixelBudget::Instance();
    // A level divides both sides, rounded up: 9001 x 6001 at level 2 gives 4501 x 3001.
    const auto level = image::LargestLevelWithin(static_cast<unsigned>(w), static_cast<unsigned>(h),
                                                 image::ScalingOf(*loader_), 3, budget.available());
    if (!level) return;
    const int level_w = (w + *level - 1) / *level, level_h = (h + *level - 1) / *level;
    // This hold covers the decoded level only while Run lasts; each frame reserves its own.
    const image::PixelHold hold = budget.Reserve(image::LevelBytes(level_w, level_h, 1));
    image::BgraBuffer top;
    if (!hold || !image::DecodeToPixels(*loader_, level_w, level_h, colour_manage_, top)) return;
    // The level's share of the picture: 1.0 at actual size, about 0.5 at level 2.
    const float top_ratio = static_cast<float>(level_w) / static_cast<float>(w);
    // A zoom frame at or above the top level would only enlarge it.
    const ZoomFramePlan plan = PlanZoomFrames(fit_);
    // The four-times frame is tried only after the twice frame was made. Each frame is delivered
    // as soon as it exists, so drawing can use it before the rest are built.
    if (plan.a && *plan.a < top_ratio) {
      a = BuildFrame(top, *plan.a, w, h, &running_flag());
      if (!Deliver()) return;
      if (a && plan.b && *plan.b < top_ratio) {
        b = BuildFrame(top, *plan.b, w, h, &running_flag());
        if (!Deliver()) return;
      }
    }
    if (!KeepRunning()) return;
    // The last frame is the decoded level at its own size, so it needs no resampling. It is then
    // labelled with top_ratio so that it stands for its true scale of the picture, and it fills
    // the actual-size slot.
    f = BuildFrame(top, 1.0f, top.width, top.height, &running_flag());
    if (f) f->ratio = top_ratio;
  }
  void OnComplete() override {
    if (IsWindow(target_)) SendMessageW(target_, WM_APP_ZOOM_FRAMES_READY, reinterpret_cast<WPARAM>(this), 0);
  }
  const unsigned generation;  // of the current picture it works for
  std::shared_ptr<CZoomKeyFrame> a, b, f;

 private:
  // Progress: the frames so far go to the pre-renderer while the rest are built; false when it is gone.
  bool Deliver() {
    if (!KeepRunning()) return false;
    // Without a queue window the task runs synchronously on the UI thread, so progress is left to
    // the single OnComplete.
    if (!queue_window()) return IsWindow(target_) != FALSE;  // run on the UI thread: OnComplete delivers
    return SendThroughQueue(target_, WM_APP_ZOOM_FRAMES_READY, reinterpret_cast<WPARAM>(this), 0);
  }
  std::shared_ptr<image::CWICImageLoader> loader_;
  HWND target_;
  float fit_;
  bool colour_manage_;
};

}  // namespace

// The Direct2D copy is made on the first draw and reused afterwards; it belongs to the target it
// was made on, which is why Reset drops it.
bool CZoomKeyFrame::Draw(ID2D1RenderTarget* target, int left, int top, int right, int bottom) {
  if (!d2d && image.IsValid()) {
    // 96 DPI keeps one bitmap pixel to one DIP, so the destination rectangle is in pixels.
    const D2D1_BITMAP_PROPERTIES props{{DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED}, 96.0f, 96.0f};
    if (FAILED(target->CreateBitmap(D2D1::SizeU(static_cast<UINT32>(image.Width()), static_cast<UINT32>(image.Height())),
                                    image.RowPointer(0), static_cast<UINT32>(image.Stride()), &props, &d2d)))
      d2d.Reset();
  }
  if (!d2d) return false;
  const D2D1_RECT_F dest{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right),
                         static_cast<float>(bottom)};
  // The destination width is compared with the bitmap's width: a 2000-pixel-wide frame drawn 800
  // pixels wide gives 0.4 and takes the multi-sample path.
  const float scale = static_cast<float>(right - left) / static_cast<float>(d2d->GetPixelSize().width);
  Microsoft::WRL::ComPtr<ID2D1DeviceContext> context;
  // Shrinking below half uses the multi-sample filter where the target has it.
  if (scale < 0.5f && SUCCEEDED(target->QueryInterface(__uuidof(ID2D1DeviceContext),
                                                        reinterpret_cast<void**>(context.GetAddressOf())))) {
    context->DrawBitmap(d2d.Get(), &dest, 1.0f, D2D1_INTERPOLATION_MODE_MULTI_SAMPLE_LINEAR, nullptr, nullptr);
  } else {
    target->DrawBitmap(d2d.Get(), dest, 1.0f, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
  }
  return true;
}

CPreRenderKeyFrame::CPreRenderKeyFrame(CViewRenderer& renderer, HWND view_window, image::CCurrentPicture& picture,
                                       CSystemCache& cache, Settings settings)
    : CPreRender(renderer), view_(view_window), picture_(picture), cache_(cache), generation_(picture.generation()),
      settings_(std::move(settings)), fit_ratio_(renderer.zoom().ratio()),
      fit_w_(renderer.zoom().geometry().zoomed_width), fit_h_(renderer.zoom().geometry().zoomed_height) {
  // Without a decoder given, the fit frame is decoded by image::DecodeToSize.
  if (!settings_.fit_decoder) settings_.fit_decoder = image::DecodeToSize;
  LOGBRUSH canvas{};
  // With no brush or a failed query the canvas is black.
  const COLORREF back = settings_.background && GetObjectW(settings_.background, sizeof(canvas), &canvas) ? canvas.lbColor : 0;
  // Direct2D colours are floats from 0 to 1: RGB(255, 128, 0) gives 1.0, about 0.502 and 0.
  canvas_ = {GetRValue(back) / 255.0f, GetGValue(back) / 255.0f, GetBValue(back) / 255.0f, 1.0f};
  CreateMessageWindow(nullptr);
  // The message window has to exist before StartFit, because tasks queued there report to hwnd().
  StartFit();
}

CPreRenderKeyFrame::~CPreRenderKeyFrame() {
  DestroyMessageWindow();  // later completions find nobody to deliver to
}

// The three zoom kinds map to a_, b_ and f_; kFit maps to null, which callers read as the fit
// frame.
const std::shared_ptr<CZoomKeyFrame>* CPreRenderKeyFrame::ZoomFrame(KeyFrame which) const {
  switch (which) {
    case KeyFrame::kTwiceFit:
      return &a_;
    case KeyFrame::kFourTimesFit:
      return &b_;
    case KeyFrame::kActualSize:
      return &f_;
    case KeyFrame::kFit:
      break;
  }
  return nullptr;
}

bool CPreRenderKeyFrame::has_zoom_frame(KeyFrame which) const {
  const std::shared_ptr<CZoomKeyFrame>* frame = ZoomFrame(which);
  return frame && *frame;
}

HBITMAP CPreRenderKeyFrame::GetFrameBitmap(FitFrameStage stage) {
  // At the first stage any fit bitmap, provisional or not, is handed out; at later stages only
  // once fit_ready_ is set.
  return stage == FitFrameStage::kFirst || fit_ready_ ? fit_bitmap_.get() : nullptr;
}

void CPreRenderKeyFrame::SetFitBitmap(basic_lib::ScopedBitmap bitmap) {
  if (!bitmap) return;
  // The view is told only when the first bitmap arrives, so a better one replacing a provisional
  // one does not post the message again.
  if (!fit_bitmap_ && view_ && IsWindow(view_)) PostMessageW(view_, WM_APP_FIRST_FRAME_READY, generation_, 0);
  fit_bitmap_ = std::move(bitmap);
  // The render target's copy is made again from the new bitmap when it is next drawn.
  fit_frame_.d2d.Reset();
  fit_frame_.image.Destroy();
}

// The fit frame's DIB is made lazily from the fit bitmap, its rows read as opaque. On a failed
// read it is destroyed, so the next call tries again.
CZoomKeyFrame* CPreRenderKeyFrame::FitFrame() {
  if (!fit_frame_.image.IsValid() && fit_bitmap_) {
    BITMAP info{};
    // bmHeight can be negative, hence the abs.
    const int h = GetObjectW(fit_bitmap_.get(), sizeof(info), &info) ? std::abs(info.bmHeight) : 0;
    if (h && fit_frame_.image.Create(info.bmWidth, -h, 32) &&
        !basic_lib::ReadOpaqueRows(fit_bitmap_.get(), info.bmWidth, h,
                                   reinterpret_cast<std::uint32_t*>(fit_frame_.image.Pixels())))
      fit_frame_.image.Destroy();
  }
  return &fit_frame_;
}

void CPreRenderKeyFrame::QueueFitView(bool skip_cache) {
  // Nothing is queued once another picture is current.
  if (!Current()) return;
  image::CCurrentPicture& picture = picture_;
  picture.GetQueue().AddTask(std::make_unique<CAsyncCreateFitView>(
      generation_, picture.GetLoader(), picture.GetPath(), hwnd(), fit_w_, fit_h_, skip_cache,
      picture.HasPreview() ? Microsoft::WRL::ComPtr<IWICBitmapSource>(picture.GetPreview()) : nullptr,
      settings_.background, settings_.ignore_embedded_icc, settings_.fit_decoder));
}

void CPreRenderKeyFrame::FitFailed() {
  // The fit is settled even on failure, so GetFrameBitmap stops holding back; the report to the
  // view carries this generation.
  fit_ready_ = true;
  if (view_ && IsWindow(view_)) PostMessageW(view_, WM_APP_FRAME_FAILED, generation_, 0);
}

void CPreRenderKeyFrame::StartFit() {
  image::CCurrentPicture& picture = picture_;
  const auto loader = picture.GetLoader();
  const auto [pw, ph] = image::GetOrientedSize(loader.get());
  CSystemCache& cache = cache_;
  // Small pictures are decoded at once on the UI thread. Otherwise the cache's frame is used when
  // it is final; if not, its provisional frame is shown and a fit task is queued, unless a preload
  // is already running.
  if (loader && IsSmallPicture(pw, ph)) {
    basic_lib::ScopedBitmap bitmap;
    // The same boundary as a task's: a decode that throws is a decode that failed.
    try {
      bitmap = settings_.fit_decoder(*loader, fit_w_, fit_h_, !settings_.ignore_embedded_icc, settings_.background);
    } catch (...) {
      bitmap.reset();
    }
    if (bitmap) SetFitBitmap(std::move(bitmap));
    else FitFailed();
    // Either outcome settles the fit, and the cache is started only after the UI-thread decode.
    fit_ready_ = true;
    cache.Start();
    return;
  }
  FitLookup found = cache.LookupFit(fit_w_, fit_h_);
  if (found.final) {
    SetFitBitmap(std::move(found.bitmap));
    fit_ready_ = true;
    cache.Start();
    return;
  }
  SetFitBitmap(std::move(found.bitmap));  // a provisional frame, when there is one
  // With a preload running for this window no task is queued; WM_APP_PRELOAD_DONE then looks the
  // cache up again.
  if (cache.FindRunningPreload(hwnd())) return;
  QueueFitView(false);
}

LRESULT CPreRenderKeyFrame::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  CSystemCache& cache = cache_;
  switch (msg) {
    case WM_APP_FIT_FRAME_READY: {
      auto* task = reinterpret_cast<CAsyncCreateFitView*>(wp);
      // Work for another picture, or for this one before it was opened again, never reaches the screen.
      if (task->generation != generation_ || !Current()) return 1;
      // SetFitBitmap ignores a null bitmap, so a provisional frame already shown stays.
      SetFitBitmap(std::move(task->bitmap));
      // Failure is reported only when there is no fit bitmap at all, neither provisional nor from
      // the task.
      if (!fit_bitmap_ && (task->failed() || !task->needs_better)) {
        FitFailed();
        cache.Start();
        return 1;
      }
      if (task->needs_better) {
        // The thumbnail is shown now and a second task that skips the cache brings the full-size
        // frame; fit_ready_ stays false until it arrives.
        QueueFitView(true);
      } else {
        fit_ready_ = true;
        cache.Start();
      }
      cache.Start();
      renderer_.RedrawAndShow();
      return 1;
    }
    case WM_APP_PRELOAD_DONE: {
      if (!Current()) return 1;
      FitLookup found = cache.LookupFit(fit_w_, fit_h_);
      SetFitBitmap(std::move(found.bitmap));
      // A result that is not final is shown for now, and a task that bypasses the cache makes the
      // real one.
      if (found.final) {
        fit_ready_ = true;
      } else {
        QueueFitView(true);
      }
      cache.Start();
      renderer_.RedrawAndShow();
      return 1;
    }
    case WM_APP_ZOOM_FRAMES_READY: {
      auto* task = reinterpret_cast<CAsyncCreateZoomContext*>(wp);
      if (task->generation != generation_ || !Current()) return 1;
      // One task can deliver several times, first as progress and then on completion; each time
      // the three slots take whatever exists so far, nulls included.
      a_ = task->a;
      b_ = task->b;
      f_ = task->f;
      renderer_.RedrawAndShow();
      return 1;
    }
  }
  return FCMessageWindow::WindowProc(msg, wp, lp);
}

void CPreRenderKeyFrame::RequestZoomContext() {
  // The render target is made on the first zoom request, even when the picture has already moved
  // on.
  if (!target_) target_ = CreateDcRenderTarget(settings_.hardware_zoom);
  if (!Current()) return;
  image::CCurrentPicture& picture = picture_;
  const auto loader = picture.GetLoader();
  auto task = std::make_unique<CAsyncCreateZoomContext>(generation_, loader, hwnd(), fit_ratio_,
                                                        !settings_.ignore_embedded_icc);
  const auto [pw, ph] = image::GetOrientedSize(loader.get());
  // Large pictures go to the queue. Small ones run here and deliver through OnComplete directly,
  // since Deliver finds no queue window.
  if (!IsSmallPicture(pw, ph)) {
    picture.GetQueue().AddTask(std::move(task));
    return;
  }
  basic_lib::RunGuarded(*task);
  task->OnComplete();
}

void CPreRenderKeyFrame::DrawFit(HDC dc, int left, int top, int right, int bottom) {
  if (!fit_bitmap_) return;
  basic_lib::DrawBitmap(dc, fit_bitmap_.get(), RECT{left, top, right, bottom});
  // Drawing the fit bitmap marks the launch's first-frame stage.
  basic_lib::MarkLaunchStage(basic_lib::LaunchStage::kFirstFrame);
}

// Binds the render target to the whole bitmap selected in dc, then, inside each clip rectangle,
// draws the first frame in order that succeeds. It returns false only when the DC has no bitmap or
// binding fails, and the caller then draws with GDI.
bool CPreRenderKeyFrame::DrawWithTarget(HDC dc, const FrameOrder& order, int left, int top, int right, int bottom) {
  BITMAP info{};
  HGDIOBJ selected = GetCurrentObject(dc, OBJ_BITMAP);
  if (!selected || !GetObjectW(selected, sizeof(info), &info) || info.bmWidth == 0) return false;
  const RECT whole{0, 0, info.bmWidth, std::abs(info.bmHeight)};
  if (FAILED(target_->BindDC(dc, &whole))) return false;
  // A DC render target ignores the DC's clip region; the region's rectangles (the strips a pan
  // uncovered) become clips of its own.
  std::vector<RECT> clips;
  const basic_lib::ScopedRegion region(CreateRectRgn(0, 0, 0, 0));
  // GetClipRgn returns 1 when the DC has a clip region; with none, or on an error, the whole
  // bitmap is the one clip.
  if (GetClipRgn(dc, region.get()) == 1) {
    // The first call, with a null buffer, gives the size; an empty region gives no clips, so
    // nothing is drawn.
    const DWORD size = GetRegionData(region.get(), 0, nullptr);
    std::vector<BYTE> data(size);
    auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
    if (size && GetRegionData(region.get(), size, rgn)) {
      const auto* rects = reinterpret_cast<const RECT*>(rgn->Buffer);
      clips.assign(rects, rects + rgn->rdh.nCount);
    }
  } else {
    clips.push_back(whole);
  }
  target_->BeginDraw();
  // With the identity transform, frames draw in the DC's pixel coordinates.
  target_->SetTransform(D2D1::Matrix3x2F::Identity());
  for (const RECT& clip : clips) {
    target_->PushAxisAlignedClip(D2D1::RectF(static_cast<float>(clip.left), static_cast<float>(clip.top),
                                             static_cast<float>(clip.right), static_cast<float>(clip.bottom)),
                                 D2D1_ANTIALIAS_MODE_ALIASED);
    // What the target hands back to the DC replaces what was there (the canvas the renderer filled in).
    target_->Clear(canvas_);
    for (KeyFrame which : order) {
      const std::shared_ptr<CZoomKeyFrame>* zoom = ZoomFrame(which);
      CZoomKeyFrame* frame = zoom ? zoom->get() : FitFrame();
      // kFit has no zoom slot, so it draws the fit frame's DIB. A frame not yet built, or one
      // whose bitmap fails, is skipped for the next in the order.
      if (frame && frame->Draw(target_.Get(), left, top, right, bottom)) break;
    }
    target_->PopAxisAlignedClip();
  }
  // A lost device drops the target and every frame bitmap made on it; the next zoomed draw asks
  // for the zoom frames afresh.
  if (target_->EndDraw() == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) Reset();
  return true;
}

void CPreRenderKeyFrame::Draw(HDC dc, int left, int top, int right, int bottom) {
  const float ratio = renderer_.zoom().ratio();
  // At or below the fit ratio, GDI stretches the fit bitmap and no zoom frames are asked for.
  if (ratio <= fit_ratio_) {
    DrawFit(dc, left, top, right, bottom);
    return;
  }
  // The first zoom past the fit ratio asks once for the zoom frames. Until they come, a and b are
  // absent, so the order is actual size and then fit.
  if (!zoom_requested_) {
    zoom_requested_ = true;
    RequestZoomContext();
  }
  // Example: with a = 0.4 and b = 0.8, ratio 0.6 tries four times fit and then fit; ratio 0.9
  // tries actual size, four times fit, then fit.
  const FrameOrder order = FramesToTry(ratio, a_ ? std::optional<float>(a_->ratio) : std::nullopt,
                                       b_ ? std::optional<float>(b_->ratio) : std::nullopt);
  if (target_ && DrawWithTarget(dc, order, left, top, right, bottom)) return;
  // No render target: the same frames drawn with GDI from their DIBs.
  for (KeyFrame which : order) {
    const std::shared_ptr<CZoomKeyFrame>* frame = ZoomFrame(which);
    // kFit ends the order, so reaching it draws the fit bitmap; zoom frames not yet built or
    // without a valid DIB are passed over.
    if (!frame) {
      DrawFit(dc, left, top, right, bottom);
      return;
    }
    if (*frame && (*frame)->image.IsValid()) {
      (*frame)->image.Draw(dc, left, top, right, bottom);
      return;
    }
  }
}

// Drops everything tied to the render target (the Direct2D copies, the target and the zoom frames)
// and clears the zoom request, so the next zoomed draw rebuilds all of them.
void CPreRenderKeyFrame::Reset() {
  CreateMessageWindow(nullptr);
  zoom_requested_ = false;
  fit_frame_.d2d.Reset();
  target_.Reset();
  a_.reset();
  b_.reset();
  f_.reset();
}

}  // namespace view_render
