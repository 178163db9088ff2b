#pragma once
// Effects: every change to the pixels of an FCObjImage is a small object that says whether it can work on
// an image, prepares itself, then changes one pixel at a time or the whole image at once. One driver
// (RunEffect) runs any of them, reports progress once a row and stops when the observer says so.
// An effect lives for one run and is used by one thread.
#include <atomic>
#include <cstdint>

#include "image/obj_image.h"

namespace image {

class FCProgressObserver {
 public:
  virtual ~FCProgressObserver() = default;
  // False asks the running effect to stop.
  virtual bool ReportProgress(int percent) = 0;
  // Set by the driver when it stopped the effect.
  int stop = 0;
};

enum class EffectKind : int { kWhole = 0, kPixel = 1 };

class FCImageEffect {
 public:
  virtual ~FCImageEffect() = default;
  [[nodiscard]] virtual bool Accepts(const FCObjImage& image) const {
    return image.IsValid() && image.ColorBits() >= 24;
  }
  [[nodiscard]] virtual EffectKind ProcessKind() const { return EffectKind::kPixel; }
  virtual void Prepare(const FCObjImage& /*image*/) {}
  virtual void ApplyPixel(const FCObjImage& /*image*/, int /*x*/, int /*y*/, std::uint8_t* /*pixel*/) {}
  virtual void ApplyWhole(FCObjImage& /*image*/, FCProgressObserver* /*observer*/) {}
  // One row of a pixel effect: ApplyPixel for each column. The enhancements override it with a loop the
  // compiler can vectorise, so a 24-megapixel zoom frame does not pay one virtual call a pixel.
  virtual void ApplyRow(const FCObjImage& image, int y, std::uint8_t* row);
};

void RunEffect(FCImageEffect& effect, FCObjImage& image, FCProgressObserver* observer);

}  // namespace image

namespace view_effect {

// Watches a background task's running flag: once another thread clears it, the effect stops after the
// row it is on.
class CEffectProgress final : public image::FCProgressObserver {
 public:
  explicit CEffectProgress(const std::atomic<int>* running) : running_(running) {}
  bool ReportProgress(int /*percent*/) override { return running_->load(std::memory_order_relaxed) != 0; }

 private:
  const std::atomic<int>* running_;
};

}  // namespace view_effect
