/*
 * Builds a whole PNG in memory: the signature, IHDR, an optional iCCP chunk carrying a compressed
 * colour profile, a single IDAT with every row deflated at once, and IEND. All pixel rows are held
 * before compression, so memory grows with the size of the picture.
 */
#include "tests/support/png_builder.h"

#include <zlib.h>

#include <string>

namespace test_support {
namespace {

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& in) {
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  std::vector<std::uint8_t> out(size);
  // On failure this gives an empty vector, and the chunk then carries it as empty data.
  if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), Z_BEST_SPEED) != Z_OK) return {};
  out.resize(size);
  return out;
}

void Chunk(std::vector<std::uint8_t>& png, const char (&type)[5], const std::vector<std::uint8_t>& body) {
  PutBig32(png, static_cast<std::uint32_t>(body.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), body.begin(), body.end());
  // The CRC runs from the type onwards and leaves out the length written just before start.
  PutBig32(png, static_cast<std::uint32_t>(
                    crc32(crc32(0, nullptr, 0), png.data() + start, static_cast<uInt>(png.size() - start))));
}

}  // namespace

std::vector<std::uint8_t> BuildPng(int width, int height, const std::function<std::uint32_t(int x, int y)>& colour,
                                   std::span<const std::uint8_t> icc_profile) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, static_cast<std::uint32_t>(width));
  PutBig32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, not interlaced
  Chunk(png, "IHDR", header);
  if (!icc_profile.empty()) {
    const std::string name = "test profile";
    std::vector<std::uint8_t> body(name.begin(), name.end());
    // iCCP holds the profile name, its zero terminator and a compression method byte of 0 for
    // deflate, followed by the zlib stream.
    body.push_back(0);  // end of the name
    body.push_back(0);  // deflate
    const std::vector<std::uint8_t> packed = Deflate({icc_profile.begin(), icc_profile.end()});
    body.insert(body.end(), packed.begin(), packed.end());
    Chunk(png, "iCCP", body);
  }
  std::vector<std::uint8_t> rows;
  // Each row is one filter byte plus three per pixel: width 2 and height 3 reserve 3 × 7 = 21
  // bytes.
  rows.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      // colour is called once per pixel, row by row from the top left.
      const std::uint32_t rgb = colour(x, y);
      rows.insert(rows.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                               static_cast<std::uint8_t>(rgb)});
    }
  }
  Chunk(png, "IDAT", Deflate(rows));
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace test_support
