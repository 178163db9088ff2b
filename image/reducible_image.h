#pragma once
// A picture our own decoders read, which they can reduce while decoding it (a JPEG by its DCT scales, a
// very large PNG by averaging rows as they stream), so that a picture too large for the pixel budget is
// still shown at a smaller level. The same picture is handed to the rest of the pipeline as a WIC bitmap
// source of its full size that decodes itself in full on first use, and recognised behind it again.
// Any thread: a picture is read-only once open; each decode has its own decoder state.
#include <wincodec.h>
#include <wrl/client.h>

#include <cstdint>
#include <memory>

#include "image/bgra_buffer.h"
#include "image/pixel_budget.h"

namespace image {

class CReducibleImage {
 public:
  virtual ~CReducibleImage() = default;
  [[nodiscard]] virtual int width() const = 0;
  [[nodiscard]] virtual int height() const = 0;
  [[nodiscard]] virtual DecodeScaling scaling() const = 0;
  // Dots per inch the file states; 0 when it states none.
  [[nodiscard]] virtual double resolution() const = 0;
  // The size DecodeInto(min_width, min_height) gives (0, 0: the full size).
  virtual void ScaledSize(int min_width, int min_height, int& width, int& height) const = 0;
  // Pixels (32bppBGRA, straight alpha) at ScaledSize's size into memory of the caller, rows of `pitch`
  // bytes. False for a broken stream; a stream cut short still gives what it holds.
  virtual bool DecodeInto(int min_width, int min_height, std::uint8_t* pixels, int pitch) const = 0;

  // The same into a buffer of its own; false too when a forged header asks for more than the budget.
  bool Decode(int min_width, int min_height, BgraBuffer& out) const;
};

// The picture as a 32bppBGRA WIC bitmap source at full size.
Microsoft::WRL::ComPtr<IWICBitmapSource> MakeReducibleSource(std::shared_ptr<const CReducibleImage> picture);
// The picture behind a source made above, or null for any other source.
[[nodiscard]] std::shared_ptr<const CReducibleImage> ReducibleBehind(IWICBitmapSource* source);

}  // namespace image
