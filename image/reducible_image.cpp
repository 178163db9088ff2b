/*
 * Shows a CReducibleImage to WIC as a full-size 32bppBGRA bitmap source, and finds the picture
 * again behind such a source through a private interface id. Decode asks ScaledSize for the size,
 * checks that size against the pixel budget, allocates the buffer and only then calls the
 * subclass's DecodeInto. The source decodes the whole picture into its own buffer on the first
 * CopyPixels that finds that buffer empty, under its lock, and later calls copy from it.
 */
#include "image/reducible_image.h"

#include <cstring>
#include <mutex>

#include "basic_lib/com_object.h"

namespace image {
namespace {

// An interface id of our own, by which a source made here is recognised again.
const GUID IID_ReducibleSourceSelf = {0x6b4f8a1e, 0x0c3d, 0x4f5a, {0x9e, 0x2b, 0x71, 0xd4, 0x3a, 0x58, 0xc0, 0x11}};

// Holds the picture by shared_ptr, so the picture lives as long as any COM reference to the
// source.
class ReducibleBitmapSource final : public basic_lib::CComObject<IWICBitmapSource> {
 public:
  explicit ReducibleBitmapSource(std::shared_ptr<const CReducibleImage> picture) : picture_(std::move(picture)) {}

  HRESULT STDMETHODCALLTYPE GetSize(UINT* w, UINT* h) override {
    if (!w || !h) return E_INVALIDARG;
    *w = static_cast<UINT>(picture_->width());
    *h = static_cast<UINT>(picture_->height());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
    if (!format) return E_INVALIDARG;
    *format = GUID_WICPixelFormat32bppBGRA;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override {
    if (!x || !y) return E_INVALIDARG;
    *x = *y = picture_->resolution();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
  HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT size, BYTE* buffer) override {
    const WICRect all{0, 0, picture_->width(), picture_->height()};
    const WICRect r = rect ? *rect : all;
    // A null rect means the whole picture; any rect reaching past the picture's edge is refused
    // before the buffer is checked.
    if (!buffer || r.X < 0 || r.Y < 0 || r.Width < 0 || r.Height < 0 || r.X + r.Width > all.Width ||
        r.Y + r.Height > all.Height)
      return E_INVALIDARG;
    // The last row needs only Width*4 bytes, not a full stride: a 10×3 rect with stride 48 needs
    // size 48*2+40 = 136. The product is taken in 64 bits so a large stride cannot wrap.
    if (stride < static_cast<UINT>(r.Width) * 4 ||
        (r.Height > 0 && static_cast<unsigned long long>(stride) * (r.Height - 1) + r.Width * 4ull > size))
      return WINCODEC_ERR_INSUFFICIENTBUFFER;
    // The lock keeps two threads from decoding into full_ at once.
    std::lock_guard<std::mutex> hold(lock_);
    // Sizes 0, 0 ask for the full size.
    if (full_.empty() && !picture_->Decode(0, 0, full_)) return WINCODEC_ERR_BADIMAGE;
    for (int y = 0; y < r.Height; ++y)
      std::memcpy(buffer + static_cast<size_t>(y) * stride, full_.Row(r.Y + y) + r.X, static_cast<size_t>(r.Width) * 4);
    return S_OK;
  }
  [[nodiscard]] std::shared_ptr<const CReducibleImage> picture() const { return picture_; }

 protected:
  // Answering the private id is what lets ReducibleBehind recognise this class.
  bool Supports(REFIID iid) const override { return iid == IID_IWICBitmapSource || iid == IID_ReducibleSourceSelf; }

 private:
  std::shared_ptr<const CReducibleImage> picture_;
  std::mutex lock_;
  BgraBuffer full_;
};

}  // namespace

bool CReducibleImage::Decode(int min_width, int min_height, BgraBuffer& out) const {
  int w = 0, h = 0;
  ScaledSize(min_width, min_height, w, h);
  if (w <= 0 || h <= 0) return false;
  // A forged header must not make us allocate more than the pixel budget.
  if (LevelBytes(static_cast<unsigned>(w), static_cast<unsigned>(h), 1) > CPixelBudget::Instance().bytes()) return false;
  out.Resize(w, h);
  // Rows are packed tightly: the pitch is exactly w*4.
  return DecodeInto(min_width, min_height, reinterpret_cast<std::uint8_t*>(out.pixels.data()), w * 4);
}

Microsoft::WRL::ComPtr<IWICBitmapSource> MakeReducibleSource(std::shared_ptr<const CReducibleImage> picture) {
  Microsoft::WRL::ComPtr<IWICBitmapSource> source;
  // A null picture gives a null source; Attach takes over the reference without an AddRef.
  if (picture) source.Attach(new ReducibleBitmapSource(std::move(picture)));
  return source;
}

std::shared_ptr<const CReducibleImage> ReducibleBehind(IWICBitmapSource* source) {
  if (!source) return nullptr;
  Microsoft::WRL::ComPtr<IUnknown> self;
  // Any other source fails this QueryInterface and gives null.
  if (FAILED(source->QueryInterface(IID_ReducibleSourceSelf, reinterpret_cast<void**>(self.GetAddressOf()))))
    return nullptr;
  // Only ReducibleBitmapSource answers the private id, so casting back to it holds.
  return static_cast<ReducibleBitmapSource*>(static_cast<IWICBitmapSource*>(self.Get()))->picture();
}

}  // namespace image
