/*
 * Runs any effect on an image, either as one whole-image call or row by row through ApplyRow,
 * asking the observer for progress after each row.
 */
#include "image/image_effect.h"

namespace image {

void FCImageEffect::ApplyRow(const FCObjImage& image, int y, std::uint8_t* row) {
  // Bytes per pixel: a 32-bit image steps 4 bytes a column.
  const int step = image.ColorBits() / 8;
  for (int x = 0; x < image.Width(); ++x, row += step) ApplyPixel(image, x, y, row);
}

void RunEffect(FCImageEffect& effect, FCObjImage& image, FCProgressObserver* observer) {
  if (!effect.Accepts(image)) return;
  effect.Prepare(image);
  if (observer && !observer->ReportProgress(0)) observer->stop = 1;
  switch (effect.ProcessKind()) {
    case EffectKind::kWhole:
      effect.ApplyWhole(image, observer);
      return;
    case EffectKind::kPixel:
      // A stop asked before the start still lets the first row through: progress is read between rows.
      for (int y = 0; y < image.Height(); ++y) {
        effect.ApplyRow(image, y, image.RowPointer(y));
        if (!observer) continue;
        // With height 200, row y=99 reports 100*100/200 = 50. The 64-bit product keeps tall images
        // from overflowing.
        if (!observer->ReportProgress(static_cast<int>(100LL * (y + 1) / image.Height()))) {
          observer->stop = 1;
          return;
        }
        if (observer->stop) return;
      }
      return;
  }
}

}  // namespace image
