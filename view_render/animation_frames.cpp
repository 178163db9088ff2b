/*
 * Times and composes animated GIF frames and plans how many decoded frames to hold in memory. The
 * delay helpers turn GIF hundredths of a second into timer periods with lower bounds. CGifCanvas
 * needs Reset before Add; each Add first undoes the previous frame according to that frame's
 * disposal, then draws the new frame over the screen, and FlattenOver gives an opaque copy on a
 * background colour. PlanAnimation decides whether all frames fit the memory budget or must come
 * in batches. CFrameRing holds the frames: it rotates them when it holds the whole animation and
 * consumes them when they come in batches.
 */
#include "view_render/animation_frames.h"

#include <algorithm>
#include <utility>

namespace view_render {

// A delay of 0 becomes 100 ms; otherwise, for example, 5 hundredths becomes 50 ms.
int FrameDelayMs(unsigned hundredths) { return hundredths == 0 ? 100 : static_cast<int>(hundredths) * 10; }

int TimerPeriodMs(int delay_ms) { return std::max(delay_ms, 10); }

// The first period is the part of the delay still left after shown_ms. With 30 ms or less left it
// fires after 10 ms: a 100 ms delay shown for 80 ms gives 10, shown for 40 ms gives 60.
int FirstPeriodMs(int delay_ms, long long shown_ms) {
  const long long left = static_cast<long long>(delay_ms) - std::max(shown_ms, 0LL);
  return left <= 30 ? 10 : static_cast<int>(left);
}

// Follows the GIF disposal codes: 2 restores the background, 3 restores what was there before.
// Every other code keeps the frame.
GifDisposal DisposalFromCode(unsigned code) {
  if (code == 2) return GifDisposal::kBackground;
  if (code == 3) return GifDisposal::kPrevious;
  return GifDisposal::kKeep;
}

bool CGifCanvas::Reset(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  screen_.Resize(width, height);
  Rewind();
  return true;
}

void CGifCanvas::Rewind() {
  std::fill(screen_.pixels.begin(), screen_.pixels.end(), 0u);
  has_last_ = false;
  saved_.clear();
}

// Clips the frame rectangle to the screen. Negative sizes count as 0, so an off-screen frame
// yields an empty clip.
CGifCanvas::Clip CGifCanvas::ClipOf(const GifFrameDesc& d) const {
  // In 64 bits: offsets and sizes are 16-bit in the file, but nothing here trusts that.
  const auto clamp = [](long long v, int hi) { return static_cast<int>(std::clamp<long long>(v, 0, hi)); };
  return {clamp(d.left, screen_.width), clamp(d.top, screen_.height),
          clamp(static_cast<long long>(d.left) + std::max(d.width, 0), screen_.width),
          clamp(static_cast<long long>(d.top) + std::max(d.height, 0), screen_.height)};
}

void CGifCanvas::Dispose() {
  if (!has_last_) return;
  const Clip c = ClipOf(last_);
  const size_t w = static_cast<size_t>(c.right - c.left);
  if (last_.disposal == GifDisposal::kBackground) {
    for (int y = c.top; y < c.bottom; ++y) std::fill_n(screen_.Row(y) + c.left, w, 0u);
  } else if (last_.disposal == GifDisposal::kPrevious && saved_.size() == w * static_cast<size_t>(c.bottom - c.top)) {
    for (int y = c.top; y < c.bottom; ++y)
      std::copy_n(saved_.data() + static_cast<size_t>(y - c.top) * w, w, screen_.Row(y) + c.left);
  }
}

// Does nothing until Reset has given the screen a size. The region under a kPrevious frame is
// saved before drawing, and the next Add's Dispose restores it. The source pixels are laid out
// desc.width per row, starting at desc.left and desc.top.
void CGifCanvas::Add(const GifFrameDesc& desc, const std::uint32_t* pixels) {
  if (screen_.empty()) return;
  Dispose();
  const Clip c = ClipOf(desc);
  const size_t w = static_cast<size_t>(c.right - c.left);
  saved_.clear();
  if (desc.disposal == GifDisposal::kPrevious) {
    saved_.resize(w * static_cast<size_t>(c.bottom - c.top));
    for (int y = c.top; y < c.bottom; ++y)
      std::copy_n(screen_.Row(y) + c.left, w, saved_.data() + static_cast<size_t>(y - c.top) * w);
  }
  for (int y = c.top; y < c.bottom; ++y) {
    const std::uint32_t* from = pixels + static_cast<size_t>(y - desc.top) * static_cast<size_t>(desc.width) +
                                (c.left - desc.left);
    std::uint32_t* to = screen_.Row(y) + c.left;
    for (size_t x = 0; x < w; ++x)
      if (from[x] >> 24) to[x] = from[x] | 0xFF000000u;  // GIF transparency is all or nothing
  }
  last_ = desc;
  has_last_ = true;
}

// Pixels that no frame has covered (alpha 0) get the opaque background colour.
void CGifCanvas::FlattenOver(std::uint32_t rgb, image::BgraBuffer& out) const {
  out.Resize(screen_.width, screen_.height);
  const std::uint32_t back = 0xFF000000u | (rgb & 0xFFFFFFu);
  std::transform(screen_.pixels.begin(), screen_.pixels.end(), out.pixels.begin(),
                 [back](std::uint32_t px) { return px >> 24 ? px : back; });
}

// One frame costs 4 bytes per pixel plus overhead, and at least 3 frames must fit the budget. For
// example, with a budget of 30 frames' worth, the batch is 2*30/3 = 20 frames and a refill comes
// at 10 left. That holds at most 10 + 20 = 30 frames. The 3-frame minimum keeps every batch at 2
// or more.
AnimationPlan PlanAnimation(int frames, int width, int height, std::size_t budget) {
  AnimationPlan plan;
  if (frames < 2 || width <= 0 || height <= 0) return plan;
  const unsigned long long frame_bytes =
      4ull * static_cast<unsigned>(width) * static_cast<unsigned>(height) + kFrameOverheadBytes;
  if (frame_bytes * 3 > budget) return plan;
  plan.playable = true;
  if (frame_bytes * static_cast<unsigned>(frames) <= budget) {
    plan.batch_frames = frames;
    return plan;
  }
  // A batch arrives while up to half a batch is still ahead: 1.5 batches at most are held.
  plan.whole = false;
  plan.batch_frames = static_cast<int>(std::min<unsigned long long>(2 * budget / (3 * frame_bytes),
                                                                    static_cast<unsigned>(frames)));
  plan.refill_at = plan.batch_frames / 2;
  return plan;
}

void CFrameRing::Replace(std::vector<AnimationFrame> frames, bool whole) {
  frames_.assign(std::make_move_iterator(frames.begin()), std::make_move_iterator(frames.end()));
  whole_ = whole;
}

void CFrameRing::Append(std::vector<AnimationFrame> frames) {
  for (AnimationFrame& f : frames) frames_.push_back(std::move(f));
}

// With fewer than 2 frames there is nothing to advance to. A whole animation moves its front frame
// to the back; a batched one drops it.
bool CFrameRing::Advance() {
  if (frames_.size() < 2) return false;
  if (whole_) frames_.push_back(frames_.front());
  frames_.pop_front();
  return true;
}

}  // namespace view_render
