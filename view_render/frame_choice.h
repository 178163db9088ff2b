#pragma once
// Which pre-rendered frames can draw a zoom ratio, best first.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>

namespace view_render {

// The frames of a still picture's pre-renderer.
enum class KeyFrame {
  kTwiceFit,      // twice the fit ratio, while that is below actual size
  kFourTimesFit,  // four times the fit ratio, while that is below actual size
  kActualSize,    // the ratio 1.0
  kFit,           // the fit frame, always there to fall back on
};

// A few frames in the order to try them; at most four, held in place (a paint makes one).
class FrameOrder {
 public:
  FrameOrder() = default;
  FrameOrder(std::initializer_list<KeyFrame> frames) {
    for (KeyFrame f : frames) push_back(f);
  }
  void push_back(KeyFrame f) {
    if (size_ < frames_.size()) frames_[size_++] = f;
  }
  [[nodiscard]] const KeyFrame* begin() const { return frames_.data(); }
  [[nodiscard]] const KeyFrame* end() const { return frames_.data() + size_; }
  [[nodiscard]] std::size_t size() const { return size_; }
  friend bool operator==(const FrameOrder& a, const FrameOrder& b) {
    if (a.size_ != b.size_) return false;
    for (std::size_t i = 0; i < a.size_; ++i)
      if (a.frames_[i] != b.frames_[i]) return false;
    return true;
  }

 private:
  std::array<KeyFrame, 4> frames_{};
  std::size_t size_ = 0;
};

// The frames worth trying for a ratio given the ratios of the twice- and four-times-fit frames (when they
// exist), best first; the fit frame always ends the list.
[[nodiscard]] FrameOrder FramesToTry(float ratio, std::optional<float> a, std::optional<float> b);
// The ratios of the zoom frames a fit ratio gets: 2x and 4x while below 1.0, then 1.0.
struct ZoomFramePlan {
  std::optional<float> a, b;
};
[[nodiscard]] ZoomFramePlan PlanZoomFrames(float fit_ratio);
// Pictures up to this many pixels get their frames on the UI thread.
inline constexpr long long kSynchronousPixels = 1640960;
[[nodiscard]] constexpr bool IsSmallPicture(long long width, long long height) {
  return width * height <= kSynchronousPixels;
}

}  // namespace view_render
