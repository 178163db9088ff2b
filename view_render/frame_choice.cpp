/*
 * Orders the pre-rendered frames to try for a zoom ratio, and gives a fit ratio its zoom frame
 * ratios.
 */
#include "view_render/frame_choice.h"

namespace view_render {

FrameOrder FramesToTry(float ratio, std::optional<float> a, std::optional<float> b) {
  using enum KeyFrame;
  FrameOrder order;
  if (b) {
    if (ratio > *b) order = {kActualSize, kFourTimesFit};
    else if (a && ratio > *a) order = {kFourTimesFit};
    else order = {kTwiceFit};
  } else if (!a) {
    order = {kActualSize};
  } else if (ratio > *a) {
    order = {kActualSize, kTwiceFit};
  } else {
    order = {kTwiceFit};
  }
  order.push_back(kFit);
  return order;
}

ZoomFramePlan PlanZoomFrames(float fit) {
  ZoomFramePlan plan;
  // Example: a fit of 0.2 gives a = 0.4 and b = 0.8; a fit of 0.3 gives only a = 0.6, because 1.2
  // is not below 1.
  if (2 * fit < 1.0f) {
    plan.a = 2 * fit;
    if (4 * fit < 1.0f) plan.b = 4 * fit;
  }
  return plan;
}

}  // namespace view_render
