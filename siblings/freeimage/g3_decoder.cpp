// Raw CCITT Group 3 fax (.g3), which the FreeImage library as Debian builds it does not read (its reader
// reached into libtiff's internals). The data becomes the one strip of a TIFF held in memory, and libtiff's
// fax decoder reads it row by row, each row the fax standard's 1728 pixels, until the data ends.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "basic_lib/text_case.h"
#include "image/format_table.h"
#include "siblings/freeimage/decoder.h"

namespace freeimage {
namespace {

constexpr std::uint32_t kFaxWidth = 1728;
constexpr std::uint32_t kMaxRows = 16384;  // a long fax page at fine resolution is about 4400

struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  toff_t position = 0;
};

tsize_t Read(thandle_t handle, tdata_t out, tsize_t size) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size < 0 || file->position >= file->bytes.size()) return 0;
  const size_t count = std::min(static_cast<size_t>(size), static_cast<size_t>(file->bytes.size() - file->position));
  std::memcpy(out, file->bytes.data() + file->position, count);
  file->position += count;
  return static_cast<tsize_t>(count);
}
tsize_t Write(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(handle);
  const toff_t base = whence == SEEK_CUR ? file->position : whence == SEEK_END ? file->bytes.size() : 0;
  file->position = base + offset;
  return file->position;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }
int Map(thandle_t, tdata_t*, toff_t*) { return 0; }
void Unmap(thandle_t, tdata_t, toff_t) {}

struct TiffClose {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// The coded lines of the page: the stretches of data between end-of-line codes (eleven or more zeros and a
// one), up to the end of the data or two end-of-line codes in a row, which begin the end-of-page sequence.
// Every code of a line has a one in it, so a stretch holding a one that ends no end-of-line code is a line.
std::uint32_t CountLines(const std::vector<std::uint8_t>& fax) {
  std::uint32_t lines = 0, zeros = 0;
  bool data = false;
  for (const std::uint8_t byte : fax)
    for (int bit = 7; bit >= 0; --bit) {
      if (!(byte >> bit & 1)) {
        ++zeros;
        continue;
      }
      if (zeros >= 11) {  // an end-of-line code
        if (!data && lines > 0) return lines;
        if (data) ++lines;
        data = false;
      } else {
        data = true;
      }
      zeros = 0;
    }
  return data ? lines + 1 : lines;
}

// A little-endian TIFF whose one strip is the fax data: 1-bit, white is zero, one-dimensional coding.
std::vector<std::uint8_t> WrapAsTiff(const std::vector<std::uint8_t>& fax, std::uint32_t lines) {
  struct Entry {
    std::uint16_t tag, type;
    std::uint32_t value;
  };
  constexpr std::uint16_t kShort = 3, kLong = 4;
  constexpr std::uint32_t kEntries = 10, kDataAt = 8 + 2 + kEntries * 12 + 4;
  const Entry entries[kEntries] = {
      {256, kLong, kFaxWidth}, {257, kLong, lines},  {258, kShort, 1},
      {259, kShort, 3},  // CCITT Group 3
      {262, kShort, 0},  // white is zero
      {273, kLong, kDataAt}, {277, kShort, 1}, {278, kLong, lines},
      {279, kLong, static_cast<std::uint32_t>(fax.size())}, {292, kLong, 0},  // Group 3 options: 1D
  };
  std::vector<std::uint8_t> b = {'I', 'I', 42, 0};
  Put32(b, 8);
  Put16(b, kEntries);
  for (const Entry& e : entries) {
    Put16(b, e.tag);
    Put16(b, e.type);
    Put32(b, 1);
    if (e.type == kShort) {
      Put16(b, e.value);
      Put16(b, 0);
    } else {
      Put32(b, e.value);
    }
  }
  Put32(b, 0);
  b.insert(b.end(), fax.begin(), fax.end());
  return b;
}

bool Knows(const std::wstring& path) { return basic_lib::EqualsNoCase(image::PathExtension(path), L".g3"); }

bool Decode(const std::wstring& path, Picture& out) {
  std::vector<std::uint8_t> fax = ReadWholeFile(path);
  if (fax.empty() || fax.size() > (64u << 20)) return false;
  TIFFSetErrorHandler(nullptr);  // a fax ends in what the decoder reports as damage
  TIFFSetWarningHandler(nullptr);
  const std::uint32_t lines = std::min(CountLines(fax), kMaxRows);
  if (lines == 0) return false;
  MemoryFile file{WrapAsTiff(fax, lines)};
  const std::unique_ptr<TIFF, TiffClose> tiff(
      TIFFClientOpen("fax", "rm", &file, Read, Write, Seek, Close, Size, Map, Unmap));
  if (!tiff) return false;
  std::vector<std::uint8_t> row(kFaxWidth / 8);
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t y = 0; y < lines && TIFFReadScanline(tiff.get(), row.data(), y) == 1; ++y)
    for (std::uint32_t x = 0; x < kFaxWidth; ++x)
      pixels.push_back(row[x / 8] >> (7 - x % 8) & 1 ? 0xFF000000u : 0xFFFFFFFFu);
  const long long rows = static_cast<long long>(pixels.size() / kFaxWidth);
  if (!out.Allocate(kFaxWidth, rows)) return false;
  out.bgra = std::move(pixels);
  return true;
}

}  // namespace

const Decoder kG3Decoder{"fax G3", Knows, Decode};

}  // namespace freeimage
