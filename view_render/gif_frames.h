#pragma once
// CGifComposer: a GIF's frames read one after another through WIC's GIF decoder and composed on the
// logical screen as the file says (offsets, transparency, disposal), each handed out over the canvas
// colour with its delay. The platform's own frame compositing is not used: Wine's has none. After the
// last frame it starts again at the first. Used by one thread at a time (the UI thread for frame 0, then
// the tasks that compose the rest in turn).
#include <windows.h>
#include <wincodec.h>
#include <wrl/client.h>

#include <memory>
#include <string>

#include "view_render/animation_frames.h"

namespace view_render {

class CGifComposer {
 public:
  // Null when the decoder is not a GIF's or its screen cannot be read. canvas is 0xRRGGBB.
  [[nodiscard]] static std::unique_ptr<CGifComposer> Create(Microsoft::WRL::ComPtr<IWICBitmapDecoder> decoder,
                                                            std::uint32_t canvas);
  // The file opened for reading only; null as above or when it cannot be opened.
  [[nodiscard]] static std::unique_ptr<CGifComposer> Open(const std::wstring& path, std::uint32_t canvas);

  [[nodiscard]] int frame_count() const { return frames_; }
  [[nodiscard]] int width() const { return canvas_.screen().width; }
  [[nodiscard]] int height() const { return canvas_.screen().height; }
  // The next frame as the view shows it; false when it cannot be read (a damaged file).
  bool Next(AnimationFrame& out);

 private:
  CGifComposer() = default;
  bool ReadFrame(UINT index, GifFrameDesc& desc, image::BgraBuffer& pixels) const;

  Microsoft::WRL::ComPtr<IWICBitmapDecoder> decoder_;
  std::uint32_t canvas_colour_ = 0;
  int frames_ = 0;
  int next_ = 0;
  CGifCanvas canvas_;
};

// The canvas brush's colour as 0xRRGGBB; black without a brush.
[[nodiscard]] std::uint32_t BrushRgb(HBRUSH brush);

}  // namespace view_render
