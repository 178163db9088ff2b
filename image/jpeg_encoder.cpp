/*
 * Encodes a BGRA buffer to JPEG bytes with libjpeg-turbo's one-shot compressor. The compressor
 * handle and the output buffer the library allocates are each held by a unique_ptr, so every
 * return frees them.
 */
#include "image/jpeg_encoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace image {
namespace {

struct CompressorDeleter {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct BufferDeleter {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

}  // namespace

bool EncodeJpeg(const BgraBuffer& pixels, int quality, std::vector<std::uint8_t>& out) {
  out.clear();
  // A pixel count that disagrees with width x height is refused, because the encoder reads width *
  // 4 bytes for each of height rows.
  if (pixels.empty() || pixels.pixels.size() != static_cast<size_t>(pixels.width) * pixels.height) return false;
  const std::unique_ptr<void, CompressorDeleter> tj(tjInitCompress());
  if (!tj) return false;
  unsigned char* written = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(tj.get(), reinterpret_cast<const unsigned char*>(pixels.pixels.data()), pixels.width,
                             pixels.width * 4, pixels.height, TJPF_BGRA, &written, &size, TJSAMP_420,
                             std::clamp(quality, 1, 100), 0);
  // Taken over before rc is checked, so a buffer the library allocated is freed even when
  // compression fails.
  const std::unique_ptr<unsigned char, BufferDeleter> owned(written);
  if (rc != 0 || !written) return false;
  out.assign(written, written + size);
  return true;
}

}  // namespace image
