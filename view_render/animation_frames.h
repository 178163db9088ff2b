#pragma once
// The platform-free half of animation playback: how long each frame stays on screen, how a GIF's frames
// are composed on its logical screen (offsets, transparency, disposal), how many composed frames are kept
// at once, and the ring the pre-renderer plays from. No HWND, no COM: the WIC reading and the timer live
// in gif_frames.cpp and animation_render.cpp.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "image/bgra_buffer.h"

namespace view_render {

// A frame's delay in milliseconds from the container's hundredths of a second; 0 (unset) plays 100 ms.
[[nodiscard]] int FrameDelayMs(unsigned hundredths);
// The timer period that shows a frame for its delay; the system times nothing shorter than 10 ms.
[[nodiscard]] int TimerPeriodMs(int delay_ms);
// The first period once the frames arrive: what is left of the first frame's delay after it has already
// been on screen for shown_ms; a remainder of 30 ms or less is cut to the shortest period.
[[nodiscard]] int FirstPeriodMs(int delay_ms, long long shown_ms);

// What a frame leaves on the logical screen for the next one (the graphic control extension's code).
enum class GifDisposal {
  kKeep,        // 0 (none) and 1 (keep): the frame stays; the undefined codes 4-7 are read as this too
  kBackground,  // 2: its rectangle becomes transparent, showing the canvas colour
  kPrevious,    // 3: its rectangle returns to what was there before it
};
[[nodiscard]] GifDisposal DisposalFromCode(unsigned code);

// One frame as stored: its rectangle on the logical screen, its disposal and its delay.
struct GifFrameDesc {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  GifDisposal disposal = GifDisposal::kKeep;
  int delay_ms = 100;
};

// The logical screen frames are composed on: straight BGRA, alpha 0 where nothing has been drawn.
class CGifCanvas {
 public:
  // An empty (transparent) screen; false when the size is not positive.
  bool Reset(int width, int height);
  // Applies the previous frame's disposal, then draws this frame's opaque pixels (alpha 0 is transparent)
  // at its offset, clipped to the screen. pixels holds desc.width x desc.height, row 0 first.
  void Add(const GifFrameDesc& desc, const std::uint32_t* pixels);
  // Back to an empty screen before frame 0 comes again.
  void Rewind();
  // The screen over an opaque colour (0xRRGGBB): every pixel opaque, what the view shows.
  void FlattenOver(std::uint32_t rgb, image::BgraBuffer& out) const;
  [[nodiscard]] const image::BgraBuffer& screen() const { return screen_; }

 private:
  struct Clip {
    int left, top, right, bottom;
  };
  [[nodiscard]] Clip ClipOf(const GifFrameDesc& desc) const;
  void Dispose();

  image::BgraBuffer screen_;
  GifFrameDesc last_;
  bool has_last_ = false;
  std::vector<std::uint32_t> saved_;  // the last frame's rectangle as it was before it, for kPrevious
};

// How many composed frames are held at once, so that a long animation of large frames cannot exhaust
// memory. All frames are kept and looped over when they fit in the budget; otherwise frames are composed
// in batches as playback nears the end of what is held, and dropped once shown.
struct AnimationPlan {
  bool whole = true;     // all frames held, the ring loops over them
  int batch_frames = 0;  // frames composed per task
  int refill_at = 0;     // another batch is asked for when no more than this many frames are ahead
  bool playable = false; // false: one frame alone is more than a third of the budget; no playback
};
inline constexpr std::size_t kAnimationBudgetBytes = std::size_t{256} << 20;
// What a held frame costs beside its pixels (its owner, the buffer's header, the heap's share), so that
// many tiny frames are bounded too.
inline constexpr std::size_t kFrameOverheadBytes = 128;
[[nodiscard]] AnimationPlan PlanAnimation(int frames, int width, int height,
                                          std::size_t budget = kAnimationBudgetBytes);

// A composed frame, shared between the ring and the task that made it, and how long it stays on screen.
struct AnimationFrame {
  std::shared_ptr<const image::BgraBuffer> pixels;  // opaque BGRA of the logical screen's size
  int delay_ms = 100;
};

// The frames the pre-renderer plays; the front is on screen. A whole ring loops by moving the front to
// the back; otherwise the front is dropped and newer batches are appended.
class CFrameRing {
 public:
  void Replace(std::vector<AnimationFrame> frames, bool whole);
  void Append(std::vector<AnimationFrame> frames);
  // The next frame comes to the front; false (the front stays) when none is there yet.
  bool Advance();
  [[nodiscard]] const AnimationFrame* front() const { return frames_.empty() ? nullptr : &frames_.front(); }
  // Frames behind the front that have not been shown in this pass.
  [[nodiscard]] std::size_t ahead() const { return frames_.empty() ? 0 : frames_.size() - 1; }
  [[nodiscard]] bool whole() const { return whole_; }

 private:
  std::deque<AnimationFrame> frames_;
  bool whole_ = false;
};

}  // namespace view_render
