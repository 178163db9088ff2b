#pragma once
// The decoders of FreeImage.dll, tried in a fixed order by load_image: camera raw through LibRaw, WebP
// through libwebp, raw fax through libtiff, then everything else the FreeImage library reads. A decoder that does not know the
// file, or fails on it, leaves it to the next.
#include <cstdint>
#include <string>
#include <vector>

namespace freeimage {

// The most pixels a picture may have here (1 GiB of BGRA); a header asking for more is refused before
// anything is allocated.
inline constexpr long long kMaxPixels = 1ll << 28;

[[nodiscard]] constexpr bool AcceptableSize(long long w, long long h) {
  return w > 0 && h > 0 && w <= 65535 && h <= 65535 && w * h <= kMaxPixels;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> bgra;  // straight alpha, rows top-down
  // False for a size no picture needs (and a hostile header asks for).
  bool Allocate(long long w, long long h) {
    if (!AcceptableSize(w, h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    bgra.assign(static_cast<size_t>(w * h), 0xFF000000u);
    return true;
  }
};

struct Decoder {
  const char* name;
  bool (*knows)(const std::wstring& path);
  bool (*decode)(const std::wstring& path, Picture& out);
};

// Each decoder file defines one of these.
extern const Decoder kRawDecoder;
extern const Decoder kWebpDecoder;
extern const Decoder kG3Decoder;
extern const Decoder kLibraryDecoder;

// The whole file, or nothing when it cannot be read or is larger than any picture file we take (1 GiB).
std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path);
// At most the first `count` bytes of the file.
std::vector<std::uint8_t> ReadFileHead(const std::wstring& path, unsigned count);

}  // namespace freeimage
