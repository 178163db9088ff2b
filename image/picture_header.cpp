#include "image/picture_header.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "image/pixel_budget.h"

namespace image {
namespace {

std::uint32_t Be16(std::span<const std::uint8_t> b, size_t at) { return std::uint32_t{b[at]} << 8 | b[at + 1]; }
std::uint32_t Be32(std::span<const std::uint8_t> b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }
std::uint32_t Le16(std::span<const std::uint8_t> b, size_t at) { return std::uint32_t{b[at + 1]} << 8 | b[at]; }
std::uint32_t Le32(std::span<const std::uint8_t> b, size_t at) { return Le16(b, at + 2) << 16 | Le16(b, at); }
std::uint32_t Le24(std::span<const std::uint8_t> b, size_t at) { return Le16(b, at) | std::uint32_t{b[at + 2]} << 16; }
bool Starts(std::span<const std::uint8_t> b, const char* magic, size_t at = 0) {
  const size_t n = std::strlen(magic);
  return b.size() >= at + n && std::memcmp(b.data() + at, magic, n) == 0;
}

std::optional<DeclaredPicture> Declared(HeaderFormat format, std::uint64_t w, std::uint64_t h) {
  if (w == 0 || h == 0) return std::nullopt;
  DeclaredPicture picture;
  picture.format = format;
  picture.width = w;
  picture.height = h;
  return picture;
}

// The frame header and the first scan header: size, sampling, and whether the decoder must buffer the
// whole image's coefficients (progressive, or a first scan that does not hold every component).
std::optional<DeclaredPicture> ReadJpeg(std::span<const std::uint8_t> b) {
  std::optional<DeclaredPicture> picture;
  int components = 0;
  bool multi_scan = false;
  size_t at = 2;
  // Bounded by the head's length: every step moves forward.
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9) break;
    const size_t length = Be16(b, at + 2);
    if (length < 2 || at + 2 + length > b.size()) break;
    const auto body = b.subspan(at + 4, length - 2);
    const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof && !picture) {
      if (body.size() < 6) return std::nullopt;
      components = body[5];
      if (components == 0 || body.size() < 6 + 3u * components) return std::nullopt;
      picture = Declared(HeaderFormat::kJpeg, Be16(body, 3), Be16(body, 1));
      if (!picture) return std::nullopt;
      int hmax = 1, vmax = 1;
      for (int c = 0; c < components; ++c) {
        hmax = std::max(hmax, body[6 + 3 * c + 1] >> 4);
        vmax = std::max(vmax, body[6 + 3 * c + 1] & 15);
      }
      const std::uint64_t mcu_w = 8u * hmax, mcu_h = 8u * vmax;
      const std::uint64_t mcus_x = (picture->width + mcu_w - 1) / mcu_w, mcus_y = (picture->height + mcu_h - 1) / mcu_h;
      picture->mcus = mcus_x * mcus_y;
      for (int c = 0; c < components; ++c) {
        const std::uint64_t hs = std::max(1, body[6 + 3 * c + 1] >> 4), vs = std::max(1, body[6 + 3 * c + 1] & 15);
        picture->coefficient_bytes += mcus_x * hs * mcus_y * vs * 128;  // 64 coefficients of 2 bytes per block
      }
      const bool progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
      multi_scan = progressive;
      picture->huffman = marker <= 0xC7;
    } else if (marker == 0xDA) {
      if (!picture) return std::nullopt;
      if (!body.empty() && body[0] < components) multi_scan = true;
      break;
    }
    at += 2 + length;
  }
  if (picture && !multi_scan) picture->coefficient_bytes = 0;
  return picture;
}

// The size, and how much data the pixels need at the least: deflate codes at best 258 bytes in 2 bits.
std::optional<DeclaredPicture> ReadPng(std::span<const std::uint8_t> b) {
  auto picture = Declared(HeaderFormat::kPng, Be32(b, 16), Be32(b, 20));
  if (!picture || b.size() < 29) return picture;
  const std::uint8_t depth = b[24], colour = b[25];
  static constexpr std::uint64_t kChannels[] = {1, 1, 3, 1, 2, 1, 4};  // by colour type: grey, RGB, palette, ...
  const std::uint64_t bits = depth * (colour < std::size(kChannels) ? kChannels[colour] : 1);
  const std::uint64_t row = (picture->width * bits + 7) / 8;
  constexpr std::uint64_t kMax = ~std::uint64_t{0};
  const std::uint64_t data = row > kMax / picture->height ? kMax : row * picture->height;
  picture->min_data_bytes = 8 + 25 + data / 1032;  // the signature and the header chunk before any data
  picture->interlaced = b[28] != 0;
  return picture;
}

// The first directory's size, and the extent of every directory of the chain (loops and runaway chains
// are damage too).
std::optional<DeclaredPicture> ReadTiff(std::span<const std::uint8_t> b) {
  const bool little = b[0] == 'I';
  auto u16 = [&](size_t at) { return little ? Le16(b, at) : Be16(b, at); };
  auto u32 = [&](size_t at) { return little ? Le32(b, at) : Be32(b, at); };
  if (u16(2) != 42) return std::nullopt;
  static constexpr std::uint32_t kTypeSize[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  std::uint64_t w = 0, h = 0, end = 8;
  bool malformed = false;
  std::vector<std::uint32_t> visited;
  for (std::uint32_t ifd = u32(4); ifd != 0 && !malformed;) {
    if (visited.size() >= 256 || std::find(visited.begin(), visited.end(), ifd) != visited.end()) {
      malformed = true;
      break;
    }
    visited.push_back(ifd);
    end = std::max<std::uint64_t>(end, ifd + 2ull);
    if (ifd + 2ull > b.size()) break;  // beyond the bytes read: judged by the decoder
    const size_t count = u16(ifd);
    end = std::max<std::uint64_t>(end, ifd + 2ull + 12ull * count + 4);
    if (ifd + 2ull + 12ull * count + 4 > b.size()) break;
    // Strip or tile offsets and their byte counts: (offset array, count array) with their types and lengths.
    struct Array {
      std::uint32_t type = 0, count = 0, at = 0;
    } offsets, sizes;
    for (size_t i = 0; i < count; ++i) {
      const size_t e = ifd + 2 + 12 * i;
      const std::uint32_t tag = u16(e), type = u16(e + 2), n = u32(e + 4);
      if (type == 0 || type >= std::size(kTypeSize)) {
        malformed = true;
        break;
      }
      const std::uint64_t bytes = std::uint64_t{kTypeSize[type]} * n;
      const std::uint32_t at = bytes <= 4 ? static_cast<std::uint32_t>(e + 8) : u32(e + 8);
      if (bytes > 4) end = std::max<std::uint64_t>(end, at + bytes);
      // Read as whatever integer type it is stored in.
      const std::uint64_t value = type == 3 ? u16(e + 8) : type == 4 ? u32(e + 8) : type == 1 ? b[e + 8] : 0;
      if (visited.size() == 1 && tag == 256) w = value;
      if (visited.size() == 1 && tag == 257) h = value;
      if (tag == 273 || tag == 324) offsets = {type, n, at};
      if (tag == 279 || tag == 325) sizes = {type, n, at};
    }
    const auto item = [&](const Array& a, std::uint32_t i) -> std::uint64_t {
      return a.type == 3 ? u16(a.at + 2ull * i) : u32(a.at + 4ull * i);
    };
    const auto readable = [&](const Array& a) {
      return (a.type == 3 || a.type == 4) && a.at + std::uint64_t{a.count} * kTypeSize[a.type] <= b.size();
    };
    if (!malformed && offsets.count == sizes.count && readable(offsets) && readable(sizes))
      for (std::uint32_t i = 0; i < offsets.count; ++i) end = std::max(end, item(offsets, i) + item(sizes, i));
    ifd = u32(ifd + 2 + 12 * count);
  }
  // A size not among the bytes read leaves only the structure to judge here; the decoder reports the size.
  auto picture = Declared(HeaderFormat::kTiff, w ? w : 1, h ? h : 1);
  if (picture) {
    picture->referenced_end = end;
    picture->malformed = malformed;
  }
  return picture;
}

std::optional<DeclaredPicture> ReadWebp(std::span<const std::uint8_t> b) {
  if (b.size() < 30) return std::nullopt;
  if (Starts(b, "VP8X", 12)) return Declared(HeaderFormat::kWebp, Le24(b, 24) + 1ull, Le24(b, 27) + 1ull);
  if (Starts(b, "VP8L", 12) && b[20] == 0x2F) {
    const std::uint32_t bits = Le32(b, 21);
    return Declared(HeaderFormat::kWebp, (bits & 0x3FFF) + 1ull, ((bits >> 14) & 0x3FFF) + 1ull);
  }
  if (Starts(b, "VP8 ", 12)) return Declared(HeaderFormat::kWebp, Le16(b, 26) & 0x3FFF, Le16(b, 28) & 0x3FFF);
  return std::nullopt;
}

// "P1" to "P6", then width, height (and the largest value but for bitmaps) as decimal text with comments.
std::optional<DeclaredPicture> ReadPnm(std::span<const std::uint8_t> b) {
  const int kind = b[1] - '0';
  size_t at = 2;
  std::uint64_t fields[3] = {0, 0, 0};  // width, height, largest value (bitmaps have none)
  const int wanted = kind == 1 || kind == 4 ? 2 : 3;
  for (int f = 0; f < wanted; ++f) {
    for (;;) {  // white space and comments
      while (at < b.size() && (b[at] == ' ' || b[at] == '\t' || b[at] == '\r' || b[at] == '\n')) ++at;
      if (at < b.size() && b[at] == '#') {
        while (at < b.size() && b[at] != '\n') ++at;
        continue;
      }
      break;
    }
    if (at >= b.size() || b[at] < '0' || b[at] > '9') return std::nullopt;
    for (int digits = 0; at < b.size() && b[at] >= '0' && b[at] <= '9'; ++at)
      if (++digits <= 10) fields[f] = fields[f] * 10 + (b[at] - '0');
  }
  auto picture = Declared(HeaderFormat::kPnm, fields[0], fields[1]);
  if (picture && kind >= 4) {
    const std::uint64_t sample = fields[2] > 255 ? 2 : 1;
    const std::uint64_t row = kind == 4 ? (fields[0] + 7) / 8 : fields[0] * sample * (kind == 6 ? 3 : 1);
    picture->min_data_bytes = at + 1 + row * fields[1];
  }
  return picture;
}

// The 18-byte header: colour-map and image types, size at 12.
std::optional<DeclaredPicture> ReadTga(std::span<const std::uint8_t> b) {
  const std::uint8_t map_type = b[1], type = b[2], depth = b[16];
  if (map_type > 1 || !(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return std::nullopt;
  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return std::nullopt;
  auto picture = Declared(HeaderFormat::kTga, Le16(b, 12), Le16(b, 14));
  if (picture) {
    const std::uint64_t data = picture->width * picture->height * ((depth + 7) / 8);
    // A run-length packet holds up to 128 pixels in one byte and one pixel.
    picture->min_data_bytes = 18 + b[0] + (type >= 9 ? data / 128 : data);
  }
  return picture;
}

// An icon image stored as a DIB (a PNG image carries its own checked header) must be the size its directory
// entry says, twice as tall for its mask, with a bit depth a DIB can have, and its colour table, pixels and
// mask must lie within the bytes the entry gives it. The platform's icon decoders size their buffers from
// one of these and copy by the other; a file where they disagree is damaged, and is not handed to them.
// Bytes beyond those read are not judged here.
bool IcoImageConsistent(std::span<const std::uint8_t> b, std::uint64_t offset, std::uint64_t size,
                        std::uint32_t width, std::uint32_t height) {
  if (offset + 40 > b.size()) return true;
  if (Starts(b, "\x89PNG", static_cast<size_t>(offset))) return true;
  const std::uint32_t header = Le32(b, offset);
  const auto dib_width = static_cast<std::int32_t>(Le32(b, offset + 4));
  const auto dib_height = static_cast<std::int32_t>(Le32(b, offset + 8));
  const std::uint32_t bits = Le16(b, offset + 14), colours = Le32(b, offset + 32);
  if (header < 40 || header > size || dib_width != static_cast<std::int32_t>(width) ||
      dib_height != 2 * static_cast<std::int32_t>(height))
    return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (bits <= 8 && colours > (1u << bits)) return false;
  const std::uint64_t table = bits <= 8 ? 4ull * (colours ? colours : 1ull << bits) : 0;
  const std::uint64_t pixels = ((std::uint64_t{width} * bits + 31) / 32) * 4 * height;
  const std::uint64_t mask = ((std::uint64_t{width} + 31) / 32) * 4 * height;
  // Some writers leave the mask out of 32-bit images, whose alpha makes it unneeded.
  return header + table + pixels + (bits == 32 ? 0 : mask) <= size;
}

// The icon directory: every image it lists must lie in the file; the largest listed size is the size.
std::optional<DeclaredPicture> ReadIco(std::span<const std::uint8_t> b) {
  const std::uint32_t count = Le16(b, 4);
  if (count == 0) return std::nullopt;
  DeclaredPicture picture;
  picture.format = HeaderFormat::kIco;
  picture.width = picture.height = 1;
  picture.referenced_end = 6 + 16ull * count;
  for (std::uint32_t i = 0; i < count && 6 + 16ull * (i + 1) <= b.size(); ++i) {
    const size_t e = 6 + 16 * i;
    picture.width = std::max<std::uint64_t>(picture.width, b[e] ? b[e] : 256);
    picture.height = std::max<std::uint64_t>(picture.height, b[e + 1] ? b[e + 1] : 256);
    const std::uint64_t size = Le32(b, e + 8), offset = Le32(b, e + 12);
    if (size == 0 || offset < 6 + 16ull * count) picture.malformed = true;
    if (!IcoImageConsistent(b, offset, size, b[e] ? b[e] : 256, b[e + 1] ? b[e + 1] : 256)) picture.malformed = true;
    picture.referenced_end = std::max(picture.referenced_end, offset + size);
  }
  return picture;
}

// The DDS header: size at 12 and 16, a volume's depth at 24, the mipmap levels at 28, and behind a "DX10"
// pixel format an array's size. The platform's decoder walks every slice and level a header declares, read
// as they stand: a count of billions kept it busy without end. More levels than halving the size allows
// make the file damaged, and its slices must fit in the file.
std::optional<DeclaredPicture> ReadDds(std::span<const std::uint8_t> b) {
  if (b.size() < 128 || Le32(b, 4) != 124) return std::nullopt;
  auto picture = Declared(HeaderFormat::kDds, Le32(b, 16), Le32(b, 12));
  if (!picture) return picture;
  const std::uint64_t longest = std::max(picture->width, picture->height);
  std::uint64_t levels = 1;
  while (longest >> levels) ++levels;
  const std::uint64_t mipmaps = Le32(b, 28), depth = std::max<std::uint32_t>(1, Le32(b, 24));
  std::uint64_t array = 1;
  if (Starts(b, "DX10", 84)) {
    if (b.size() < 148) return std::nullopt;
    array = std::max<std::uint32_t>(1, Le32(b, 140));
  }
  if (mipmaps > levels) picture->malformed = true;
  std::uint64_t bits = 1;  // saturating: every factor may be billions
  for (const std::uint64_t factor : {picture->width, picture->height, depth, array})
    bits = bits > UINT64_MAX / factor ? UINT64_MAX : bits * factor;
  picture->min_data_bytes = 128 + bits / 8;
  return picture;
}

}  // namespace

std::optional<DeclaredPicture> ReadPictureHeader(std::span<const std::uint8_t> b) {
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return ReadJpeg(b);
  if (b.size() >= 24 && Starts(b, "\x89PNG\r\n\x1a\n") && Starts(b, "IHDR", 12)) return ReadPng(b);
  if (b.size() >= 10 && (Starts(b, "GIF87a") || Starts(b, "GIF89a")))
    return Declared(HeaderFormat::kGif, Le16(b, 6), Le16(b, 8));
  if (b.size() >= 26 && Starts(b, "BM")) {
    const std::uint32_t header = Le32(b, 14);
    if (header == 12) return Declared(HeaderFormat::kBmp, Le16(b, 18), Le16(b, 20));
    if (header < 40) return std::nullopt;
    const auto h = static_cast<std::int32_t>(Le32(b, 22));
    const std::uint64_t height = h < 0 ? 0ull - static_cast<std::int64_t>(h) : static_cast<std::uint64_t>(h);
    return Declared(HeaderFormat::kBmp, static_cast<std::int32_t>(Le32(b, 18)) < 0 ? 0 : Le32(b, 18), height);
  }
  if (b.size() >= 8 && (Starts(b, "II") || Starts(b, "MM"))) return ReadTiff(b);
  if (Starts(b, "RIFF") && Starts(b, "WEBP", 8)) return ReadWebp(b);
  if (b.size() >= 26 && Starts(b, "8BPS")) return Declared(HeaderFormat::kPsd, Be32(b, 18), Be32(b, 14));
  if (b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6') return ReadPnm(b);
  if (b.size() >= 6 && Le16(b, 0) == 0 && Le16(b, 2) == 1) return ReadIco(b);
  if (Starts(b, "DDS ")) return ReadDds(b);
  return std::nullopt;
}

std::optional<DeclaredPicture> ReadPictureHeader(std::span<const std::uint8_t> head, std::wstring_view extension) {
  if (auto picture = ReadPictureHeader(head)) return picture;
  // TGA has no signature: only its name says what it is.
  if (head.size() >= 18 && extension.size() == 4 && (extension[1] | 0x20) == 't' && (extension[2] | 0x20) == 'g' &&
      (extension[3] | 0x20) == 'a')
    return ReadTga(head);
  return std::nullopt;
}

SizeVerdict JudgeDeclaredSize(const DeclaredPicture& picture, std::uint64_t file_bytes, std::uint64_t budget) {
  if (picture.malformed || picture.referenced_end > file_bytes || picture.min_data_bytes > file_bytes)
    return SizeVerdict::kImplausible;
  if (picture.format == HeaderFormat::kJpeg) {
    // Each unit takes at least one bit of Huffman code: a file shorter than that was cut or forged.
    if (picture.huffman && file_bytes < picture.mcus / 8) return SizeVerdict::kImplausible;
    // The decoder's coefficients are held whole, whatever the output scale.
    if (picture.coefficient_bytes > budget) return SizeVerdict::kTooLarge;
    return DecodableWithin(picture.width, picture.height, DecodeScaling::kDct, budget - picture.coefficient_bytes)
               ? SizeVerdict::kShowable
               : SizeVerdict::kTooLarge;
  }
  // A PNG beyond a full decode is reduced as its rows stream, unless it is interlaced.
  const DecodeScaling scaling =
      picture.format == HeaderFormat::kPng && !picture.interlaced ? DecodeScaling::kBox : DecodeScaling::kNone;
  return DecodableWithin(picture.width, picture.height, scaling, budget) ? SizeVerdict::kShowable
                                                                         : SizeVerdict::kTooLarge;
}

}  // namespace image
