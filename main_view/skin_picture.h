#pragma once
// The pictures of the main window's child windows: PNG files in the "resources" folder beside the program,
// read with GDI+ into 32-bit images, premultiplied for drawing or straight when an effect works on them
// first. A missing or broken file leaves the image empty, and the item that draws it draws nothing.
#include <algorithm>
#include <memory>

#include "basic_lib/dpi_scale.h"
#include "image/effect_premultiply.h"
#include "image/obj_image.h"

namespace main_view {

// Each file is read once per process (the state items come and go with every picture shown); the
// shared image is never changed. LoadSkinPicture gives a copy to change.
// At a dpi other than 96 the picture is its 100 % size scaled by the dpi rule, made from the double-size
// file beside it ("name@2x.png") where there is one: as it is at 192 dpi, reduced by area in between.
[[nodiscard]] std::shared_ptr<const image::FCObjImage> SharedSkinPicture(const wchar_t* name, bool premultiplied,
                                                                         int dpi = basic_lib::kBaseDpi);
bool LoadSkinPicture(const wchar_t* name, bool premultiplied, image::FCObjImage& out, int dpi = basic_lib::kBaseDpi);
// The page-turn arrow's fade, run on a straight-alpha copy: each alpha scaled by the opacity percent
// (0-100), then the colours premultiplied by the new alpha.
class CEffectFillCurrentAlpha final : public image::FCEffectPremultipleAlpha {
 public:
  explicit CEffectFillCurrentAlpha(int alpha_percent) : percent_(std::clamp(alpha_percent, 0, 100)) {}
  void ApplyPixel(const image::FCObjImage& image, int x, int y, std::uint8_t* pixel) override;

 private:
  int percent_;
};

}  // namespace main_view
