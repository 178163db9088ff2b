#include "view_render/animation_render.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "basic_lib/async_task.h"
#include "basic_lib/gdi_draw.h"
#include "view_render/gif_frames.h"
#include "view_render/key_frame_render.h"
#include "view_render/system_cache.h"

namespace view_render {
namespace {

// Composes a batch of frames on a worker. The first task of a pre-renderer opens the file itself, plans
// how many frames are held, and composes the first batch; later ones go on with the composer the
// pre-renderer kept. Stops after the current frame once it is cancelled (another picture is opened) or
// the pre-renderer's window is gone.
class CAsyncLoadAnimation : public basic_lib::CAsyncTask {
 public:
  CAsyncLoadAnimation(unsigned generation, HWND target, std::wstring path, std::uint32_t canvas, std::size_t budget,
                      std::shared_ptr<CGifComposer> composer, int frames)
      : generation(generation), composer(std::move(composer)), target_(target), path_(std::move(path)),
        canvas_(canvas), budget_(budget), wanted_(frames) {}
  void Run() override {
    if (!composer) {
      composer = CGifComposer::Open(path_, canvas_);
      if (!composer) return;
      plan = PlanAnimation(composer->frame_count(), composer->width(), composer->height(), budget_);
      if (!plan.playable) return;
      wanted_ = plan.batch_frames;
    }
    frames.reserve(static_cast<size_t>(wanted_));
    for (int i = 0; i < wanted_; ++i) {
      if (!KeepRunning() || !IsWindow(target_)) return;
      AnimationFrame frame;
      if (!composer->Next(frame)) return;  // a damaged frame: playback stops where it is
      frames.push_back(std::move(frame));
    }
    complete = true;
  }
  void OnComplete() override {
    if (IsWindow(target_)) SendMessageW(target_, WM_APP_ANIMATION_LOADED, reinterpret_cast<WPARAM>(this), 0);
  }

  const unsigned generation;  // of the current picture it works for
  std::shared_ptr<CGifComposer> composer;
  AnimationPlan plan;  // made by the first task only
  std::vector<AnimationFrame> frames;
  bool complete = false;  // every frame asked for is there

 private:
  HWND target_;
  std::wstring path_;
  std::uint32_t canvas_;
  std::size_t budget_;
  int wanted_;
};

}  // namespace

CPreRenderAnimation::CPreRenderAnimation(CViewRenderer& renderer, HWND view_window, image::CCurrentPicture& picture,
                                         CSystemCache& cache, HBRUSH background, std::size_t budget)
    : CPreRender(renderer), view_(view_window), picture_(picture), generation_(picture.generation()),
      canvas_(BrushRgb(background)),
      hold_(image::CPixelBudget::Instance().Reserve(
          std::min<std::uint64_t>(budget, image::CPixelBudget::Instance().available()))),
      budget_(static_cast<std::size_t>(hold_.bytes())) {
  CreateMessageWindow(nullptr);
  const auto loader = picture.GetLoader();
  std::unique_ptr<CGifComposer> first = loader ? CGifComposer::Create(loader->decoder, canvas_) : nullptr;
  AnimationFrame frame;
  if (first && first->Next(frame)) {
    std::vector<AnimationFrame> only;
    only.push_back(std::move(frame));
    ring_.Replace(std::move(only), false);
    ShowFront();
    first_shown_ = std::chrono::steady_clock::now();
    QueueBatch(nullptr, 0);
  } else if (view_ && IsWindow(view_)) {
    PostMessageW(view_, WM_APP_FRAME_FAILED, generation_, 0);
  }
  cache.Start();
}

CPreRenderAnimation::~CPreRenderAnimation() {
  DestroyMessageWindow();  // the timer ends with it, and later completions find nobody to deliver to
}

HBITMAP CPreRenderAnimation::GetFrameBitmap(FitFrameStage) { return shown_.IsValid() ? shown_.Bitmap() : nullptr; }

void CPreRenderAnimation::Draw(HDC dc, int left, int top, int right, int bottom) {
  if (shown_.IsValid()) basic_lib::DrawBitmap(dc, shown_.Bitmap(), RECT{left, top, right, bottom});
}

void CPreRenderAnimation::QueueBatch(std::shared_ptr<CGifComposer> composer, int frames) {
  if (!Current()) return;
  picture_.GetQueue().AddTask(std::make_unique<CAsyncLoadAnimation>(generation_, hwnd(), picture_.GetPath(), canvas_,
                                                                    budget_, std::move(composer), frames));
  batch_queued_ = true;
}

void CPreRenderAnimation::ShowFront() {
  const AnimationFrame* front = ring_.front();
  if (!front || !front->pixels) return;
  const image::BgraBuffer& px = *front->pixels;
  if ((shown_.Width() != px.width || shown_.Height() != px.height) && !shown_.Create(px.width, -px.height, 32)) return;
  GdiFlush();  // drawing from the DIB has finished before its pixels change
  for (int y = 0; y < px.height; ++y) std::memcpy(shown_.RowPointer(y), px.Row(y), static_cast<size_t>(px.width) * 4);
  ++frames_shown_;
}

void CPreRenderAnimation::OnLoaded(WPARAM wp) {
  auto* task = reinterpret_cast<CAsyncLoadAnimation*>(wp);
  // Work for another picture, or for this one before it was opened again, never reaches the screen.
  if (task->generation != generation_ || !Current()) return;
  batch_queued_ = false;
  if (!task->complete) return;
  if (!playing_) {
    // The first batch starts with the frame already on screen, which has been there for a while.
    plan_ = task->plan;
    ring_.Replace(std::move(task->frames), plan_.whole);
    if (!plan_.whole) composer_ = std::move(task->composer);
    playing_ = true;
    const auto shown = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                             first_shown_).count();
    SetTimer(hwnd(), kAnimationTimer, static_cast<UINT>(FirstPeriodMs(ring_.front()->delay_ms, shown)), nullptr);
    return;
  }
  ring_.Append(std::move(task->frames));
  if (waiting_) {
    waiting_ = false;
    OnTimer();
  }
}

void CPreRenderAnimation::OnTimer() {
  if (!Current()) {  // another picture is open: nothing more of this one is shown
    KillTimer(hwnd(), kAnimationTimer);
    return;
  }
  if (!ring_.Advance()) {
    // The next batch is late: the frame stays until it comes.
    KillTimer(hwnd(), kAnimationTimer);
    waiting_ = true;
    return;
  }
  ShowFront();
  renderer_.RedrawAndShow();
  SetTimer(hwnd(), kAnimationTimer, static_cast<UINT>(TimerPeriodMs(ring_.front()->delay_ms)), nullptr);
  if (!ring_.whole() && !batch_queued_ && ring_.ahead() <= static_cast<size_t>(plan_.refill_at))
    QueueBatch(composer_, plan_.batch_frames);
}

LRESULT CPreRenderAnimation::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_APP_ANIMATION_LOADED:
      OnLoaded(wp);
      return 0;
    case WM_TIMER:
      if (wp != kAnimationTimer) break;
      OnTimer();
      return 0;
  }
  return FCMessageWindow::WindowProc(msg, wp, lp);
}

}  // namespace view_render
