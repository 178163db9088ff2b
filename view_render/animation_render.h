#pragma once
// CPreRenderAnimation: the pre-renderer of an animated GIF. It shows the first frame at once, has the
// frames composed on the current picture's queue (CAsyncLoadAnimation) and plays them in a loop from a
// timer on its own message-only window, each frame for its own delay. Frames are not zoomed separately:
// the frame on screen is stretched into the destination. Composed frames are held within a memory budget
// (PlanAnimation): a long animation of large frames is composed batch by batch as it plays.
// Results of tasks made for another generation of the current picture than this one's are dropped.
// Threads: the ring, the timer and the bitmap on screen belong to the UI thread. A task's frames are its
// own until its completion hands them over; the composer kept between batches is only held here, and used
// by the one task composing the next batch.
#include <windows.h>

#include <chrono>
#include <memory>

#include "image/current_picture.h"
#include "image/obj_image.h"
#include "image/pixel_budget.h"
#include "basic_lib/message_window.h"
#include "view_render/animation_frames.h"
#include "view_render/view_renderer.h"

namespace view_render {

// To the pre-renderer's window (sent by a task's completion): wParam = the CAsyncLoadAnimation.
inline constexpr UINT WM_APP_ANIMATION_LOADED = 0x81FB;
inline constexpr UINT_PTR kAnimationTimer = 100;

class CGifComposer;
class CSystemCache;

class CPreRenderAnimation : public CPreRender, public basic_lib::FCMessageWindow {
 public:
  // view_window hears WM_APP_FRAME_FAILED when not even the first frame can be read; background is the
  // canvas the frames' transparent parts show.
  CPreRenderAnimation(CViewRenderer& renderer, HWND view_window, image::CCurrentPicture& picture, CSystemCache& cache,
                      HBRUSH background, std::size_t budget = kAnimationBudgetBytes);
  ~CPreRenderAnimation() override;

  HBITMAP GetFrameBitmap(FitFrameStage stage) override;
  void Draw(HDC dc, int left, int top, int right, int bottom) override;

  // Frames brought to the screen since construction, the first one included.
  [[nodiscard]] unsigned frames_shown() const { return frames_shown_; }
  [[nodiscard]] bool playing() const { return playing_; }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  [[nodiscard]] bool Current() const { return picture_.generation() == generation_; }
  void QueueBatch(std::shared_ptr<CGifComposer> composer, int frames);
  void OnLoaded(WPARAM task);
  void OnTimer();
  // Copies the ring's front into the bitmap on screen.
  void ShowFront();

  HWND view_;
  image::CCurrentPicture& picture_;
  const unsigned generation_;
  const std::uint32_t canvas_;
  // The frames' share of the pixel budget (at most the budget asked for), held while the pre-renderer lives.
  image::PixelHold hold_;
  const std::size_t budget_;
  CFrameRing ring_;
  AnimationPlan plan_;
  std::shared_ptr<CGifComposer> composer_;  // between batches of an animation too long to hold whole
  bool batch_queued_ = false;
  bool waiting_ = false;  // the timer found no next frame and stopped until the next batch
  bool playing_ = false;
  unsigned frames_shown_ = 0;
  std::chrono::steady_clock::time_point first_shown_;
  image::FCObjImage shown_;  // 32 bpp, opaque: the front frame
};

}  // namespace view_render
