#pragma once
// The one-click enhancement applied to every picture made for display: the process-wide current mode
// (0 none, 1 brighter, 2 more colourful, 3 sharper) and the runner that applies it to an image in place.
// The mode is set on the UI thread and read by workers; it is never saved.
#include <atomic>
#include <memory>

#include "image/image_effect.h"
#include "image/obj_image.h"

namespace image {

enum class EnhanceMode : int { kNone = 0, kBrighter = 1, kColourful = 2, kSharper = 3 };

void SetEnhancementMode(int mode);
[[nodiscard]] int EnhancementMode();
// The effect of a mode: brightness 20; saturation x 1.2; the 3 x 3 sharpening kernel. Null for 0 and for
// anything outside 1-3.
[[nodiscard]] std::unique_ptr<FCImageEffect> MakeEnhancement(int mode);

// Applies the current mode; when given a task's running flag, clearing the flag stops the run after the
// row it is on (the caller then drops the image).
class CEnhanceRunner {
 public:
  explicit CEnhanceRunner(const std::atomic<int>* running = nullptr);
  void ApplyEnhancement(FCObjImage& image);

 private:
  std::unique_ptr<view_effect::CEffectProgress> progress_;
};

// Display pictures hold premultiplied colours; the effects work on the colours as stored, and a colour
// pushed above its alpha is brought back to it so transparent parts stay transparent.
void ApplyEnhancement(FCObjImage& image, const std::atomic<int>* running = nullptr);

}  // namespace image
