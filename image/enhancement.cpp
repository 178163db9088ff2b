/*
 * Keeps the current enhancement mode in an atomic and turns it into an effect, or into null for
 * kNone and unknown values. The runner runs that effect with optional progress, then clamps
 * colours to alpha.
 */
#include "image/enhancement.h"

#include <algorithm>

#include "image/effect_convolute.h"
#include "image/effect_hue_saturation.h"
#include "image/effect_lut.h"

namespace image {
namespace {

std::atomic<int> g_mode{0};

// An effect can raise a premultiplied colour above its alpha; clamping restores that rule. For
// example, 250 at alpha 200 becomes 200. Images that are not 32-bit are left as they are.
void KeepColoursWithinAlpha(FCObjImage& image) {
  if (image.ColorBits() != 32) return;
  for (int y = 0; y < image.Height(); ++y) {
    std::uint8_t* px = image.RowPointer(y);
    for (int x = 0; x < image.Width(); ++x, px += 4) {
      px[0] = std::min(px[0], px[3]);
      px[1] = std::min(px[1], px[3]);
      px[2] = std::min(px[2], px[3]);
    }
  }
}

}  // namespace

void SetEnhancementMode(int mode) { g_mode.store(mode); }

int EnhancementMode() { return g_mode.load(); }

std::unique_ptr<FCImageEffect> MakeEnhancement(int mode) {
  // An int matching no case falls out of the switch and returns null.
  switch (static_cast<EnhanceMode>(mode)) {
    case EnhanceMode::kBrighter:
      return std::make_unique<FCEffectBrightnessContrast>(20, 0);
    case EnhanceMode::kColourful:
      return std::make_unique<FCEffectHueSaturation>(0, 306);
    case EnhanceMode::kSharper:
      return std::make_unique<FCEffectSharp>();
    case EnhanceMode::kNone:
      break;
  }
  return nullptr;
}

CEnhanceRunner::CEnhanceRunner(const std::atomic<int>* running) {
  // Without a running flag there is no progress object, so the run cannot be stopped.
  if (running) progress_ = std::make_unique<view_effect::CEffectProgress>(running);
}

void CEnhanceRunner::ApplyEnhancement(FCObjImage& image) {
  const auto effect = MakeEnhancement(g_mode.load());
  if (!effect) return;
  RunEffect(*effect, image, progress_.get());
  // A stopped run skips the clamp, because the caller drops the image anyway.
  if (!progress_ || !progress_->stop) KeepColoursWithinAlpha(image);
}

void ApplyEnhancement(FCObjImage& image, const std::atomic<int>* running) {
  CEnhanceRunner(running).ApplyEnhancement(image);
}

}  // namespace image
