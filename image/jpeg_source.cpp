#include "image/jpeg_source.h"

#include <turbojpeg.h>

#include "image/jpeg_markers.h"

namespace image {
namespace {

// A decompressor for one call. Not kept per thread: a thread-local handle freed as a pool thread ends was
// seen to take the process down under Wine (the fuzz driver's threads), and making one costs nothing
// beside a decode.
class ScopedDecompressor {
 public:
  ScopedDecompressor() : handle_(tjInitDecompress()) {}
  ScopedDecompressor(const ScopedDecompressor&) = delete;
  ScopedDecompressor& operator=(const ScopedDecompressor&) = delete;
  ~ScopedDecompressor() {
    if (handle_) tjDestroy(handle_);
  }
  [[nodiscard]] tjhandle get() const { return handle_; }

 private:
  tjhandle handle_;
};

// The factors 1/8, 1/4, 1/2, 1/1: the only ones with SIMD paths.
constexpr int kDenominators[] = {8, 4, 2, 1};

}  // namespace

std::shared_ptr<CJpegImage> CJpegImage::Open(std::vector<std::uint8_t> bytes) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return nullptr;
  const ScopedDecompressor decompressor;
  tjhandle tj = decompressor.get();
  int w = 0, h = 0, subsampling = 0, colourspace = 0;
  if (!tj || tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsampling,
                                 &colourspace) != 0 ||
      w <= 0 || h <= 0)
    return nullptr;
  std::shared_ptr<CJpegImage> jpeg(new CJpegImage);
  jpeg->bytes_ = std::move(bytes);
  jpeg->width_ = w;
  jpeg->height_ = h;
  return jpeg;
}

double CJpegImage::resolution() const { return JpegResolution(bytes_); }

void CJpegImage::ScaledSize(int min_width, int min_height, int& width, int& height) const {
  width = width_;
  height = height_;
  if (min_width <= 0 && min_height <= 0) return;  // the whole picture
  // A scale that falls a little short is still taken: enlarging by up to a tenth loses less than decoding
  // four times the pixels costs, and the 1/8-step scales are the only fast ones.
  for (int denominator : kDenominators) {
    width = (width_ + denominator - 1) / denominator;
    height = (height_ + denominator - 1) / denominator;
    if (width * 10 >= min_width * 9 && height * 10 >= min_height * 9) return;
  }
}

bool CJpegImage::DecodeInto(int min_width, int min_height, std::uint8_t* pixels, int pitch) const {
  int w = width_, h = height_;
  ScaledSize(min_width, min_height, w, h);
  const ScopedDecompressor decompressor;
  tjhandle tj = decompressor.get();
  if (!tj || !pixels || pitch < w * 4) return false;
  const int rc = tjDecompress2(tj, bytes_.data(), static_cast<unsigned long>(bytes_.size()), pixels, w, pitch, h,
                               TJPF_BGRA, 0);
  // A warning (a stream cut short, a bad marker) still leaves the rows that decoded.
  return rc == 0 || tjGetErrorCode(tj) == TJERR_WARNING;
}

}  // namespace image
