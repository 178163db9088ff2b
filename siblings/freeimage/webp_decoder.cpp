// WebP through libwebp's decoder.
#include <webp/decode.h>

#include <cstring>

#include "siblings/freeimage/decoder.h"

namespace freeimage {
namespace {

bool Knows(const std::wstring& path) {
  const std::vector<std::uint8_t> b = ReadFileHead(path, 12);
  // Only a RIFF container whose form type at byte 8 is WEBP is claimed, and a file shorter than 12
  // bytes never is.
  return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WEBP", 4) == 0;
}

bool Decode(const std::wstring& path, Picture& out) {
  const std::vector<std::uint8_t> b = ReadWholeFile(path);
  int w = 0, h = 0;
  if (!WebPGetInfo(b.data(), b.size(), &w, &h) || !out.Allocate(w, h)) return false;
  // libwebp writes straight into out.bgra with a stride of 4 bytes per pixel, and a null return
  // means the decode failed.
  return WebPDecodeBGRAInto(b.data(), b.size(), reinterpret_cast<std::uint8_t*>(out.bgra.data()),
                            out.bgra.size() * 4, w * 4) != nullptr;
}

}  // namespace

const Decoder kWebpDecoder{"webp", Knows, Decode};

}  // namespace freeimage
