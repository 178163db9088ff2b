/*
 * Writes one-colour JPEG and PNG files of any size while holding a single row: RgbRow builds that
 * row once, and each writer hands it over again for every line of the picture. The JPEG goes
 * through libjpeg's stdio destination. The PNG is put together by hand: signature and IHDR first,
 * then deflate output cut into IDAT chunks as it arrives, then IEND, with PutBe32 and WriteChunk
 * laying out the big-endian lengths and CRCs.
 */
#include "tests/support/large_picture.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

namespace test_support {
namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using ScopedFile = std::unique_ptr<FILE, FileCloser>;

// Repeats R, G, B from 0xRRGGBB across the row; 0x336699 at width 2 gives 33 66 99 33 66 99.
std::vector<std::uint8_t> RgbRow(int width, std::uint32_t colour) {
  std::vector<std::uint8_t> row(static_cast<size_t>(width) * 3);
  for (size_t i = 0; i < row.size(); i += 3) {
    row[i] = static_cast<std::uint8_t>(colour >> 16);
    row[i + 1] = static_cast<std::uint8_t>(colour >> 8);
    row[i + 2] = static_cast<std::uint8_t>(colour);
  }
  return row;
}

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

bool WriteChunk(FILE* f, const char* type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> chunk;
  PutBe32(chunk, static_cast<std::uint32_t>(data.size()));
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the length, which is why it starts four bytes in.
  PutBe32(chunk, static_cast<std::uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4))));
  return std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
}

}  // namespace

bool WriteLargeJpeg(const std::wstring& path, int width, int height, std::uint32_t colour) {
  ScopedFile file(_wfopen(path.c_str(), L"wb"));
  if (!file) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, file.get());
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 80, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> row = RgbRow(width, colour);
  JSAMPROW rows[1] = {row.data()};
  while (cinfo.next_scanline < cinfo.image_height) jpeg_write_scanlines(&cinfo, rows, 1);
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::ferror(file.get()) == 0;
}

bool WriteLargePng(const std::wstring& path, int width, int height, std::uint32_t colour) {
  ScopedFile file(_wfopen(path.c_str(), L"wb"));
  if (!file) return false;
  static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBe32(header, static_cast<std::uint32_t>(width));
  PutBe32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  if (std::fwrite(kSignature, 1, sizeof kSignature, file.get()) != sizeof kSignature ||
      !WriteChunk(file.get(), "IHDR", header))
    return false;
  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return false;
  std::vector<std::uint8_t> row = RgbRow(width, colour);
  // Each PNG row starts with its filter byte, so a width of 4 gives 3 × 4 + 1 = 13 bytes per row.
  row.insert(row.begin(), 0);  // filter: none
  std::vector<std::uint8_t> out(1 << 20);
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    // Only the last row finishes the stream, so zlib writes its trailer once, at the end.
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      const size_t made = out.size() - z.avail_out;
      // Whatever deflate made in this pass goes out as its own IDAT chunk; a reader joins all IDAT
      // data back into one stream.
      if (made) ok = ok && WriteChunk(file.get(), "IDAT", {out.begin(), out.begin() + static_cast<std::ptrdiff_t>(made)});
    } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
  }
  deflateEnd(&z);
  return ok && WriteChunk(file.get(), "IEND", {});
}

}  // namespace test_support
