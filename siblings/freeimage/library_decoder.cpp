// Everything else through the FreeImage library (PSD, TGA, PCX, PNM, XPM, XBM, SGI, RAS, IFF, PICT, KOALA,
// WBMP, CUT, DDS, G3, HDR, PFM, JNG, PCD, JPEG 2000, JPEG XR, and TIFF beyond what the platform reads): the format
// from the file's signature, else from its extension for the kinds that have none.
#include <windows.h>

#include <FreeImage.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "siblings/freeimage/decoder.h"
#include "siblings/freeimage/tone_map.h"

namespace freeimage {
namespace {

struct Unload {
  void operator()(FIBITMAP* dib) const { FreeImage_Unload(dib); }
};
using Dib = std::unique_ptr<FIBITMAP, Unload>;

// The static library's plugin table, built once for the one call this library lives for.
class Library {
 public:
  Library() {
    FreeImage_Initialise(FALSE);
    FreeImage_SetOutputMessage([](FREE_IMAGE_FORMAT, const char*) {});  // failures are reported by result
  }
  ~Library() { FreeImage_DeInitialise(); }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

void Ready() { static const Library library; }

// The format a signature names (detected), else the one the extension names, when the library reads it.
FREE_IMAGE_FORMAT Readable(FREE_IMAGE_FORMAT detected, const std::wstring& path) {
  const FREE_IMAGE_FORMAT fif = detected != FIF_UNKNOWN ? detected : FreeImage_GetFIFFromFilenameU(path.c_str());
  return fif != FIF_UNKNOWN && FreeImage_FIFSupportsReading(fif) ? fif : FIF_UNKNOWN;
}

bool CopyRows(FIBITMAP* dib32, Picture& out) {
  if (!dib32 || FreeImage_GetBPP(dib32) != 32 || !out.Allocate(FreeImage_GetWidth(dib32), FreeImage_GetHeight(dib32)))
    return false;
  // The library keeps rows bottom-up, in BGRA order on this platform.
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.bgra[static_cast<size_t>(y) * out.width], FreeImage_GetScanLine(dib32, out.height - 1 - y),
                static_cast<size_t>(out.width) * 4);
  return true;
}

bool ToneMapped(FIBITMAP* dib, Picture& out) {
  const Dib rgbaf(FreeImage_ConvertToRGBAF(dib));
  if (!rgbaf || !out.Allocate(FreeImage_GetWidth(rgbaf.get()), FreeImage_GetHeight(rgbaf.get()))) return false;
  std::vector<LinearPixel> linear(out.bgra.size());
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&linear[static_cast<size_t>(y) * out.width], FreeImage_GetScanLine(rgbaf.get(), out.height - 1 - y),
                static_cast<size_t>(out.width) * sizeof(LinearPixel));
  ToneMapToBgra(linear, out.bgra);
  return true;
}

bool ToBgra(FIBITMAP* dib, Picture& out) {
  switch (FreeImage_GetImageType(dib)) {
    case FIT_BITMAP:
    case FIT_RGB16:
    case FIT_RGBA16:
      return CopyRows(Dib(FreeImage_ConvertTo32Bits(dib)).get(), out);
    case FIT_UINT16: {  // grey, its high byte shown
      const Dib grey(FreeImage_ConvertTo8Bits(dib));
      return grey && CopyRows(Dib(FreeImage_ConvertTo32Bits(grey.get())).get(), out);
    }
    case FIT_FLOAT:
    case FIT_RGBF:
    case FIT_RGBAF:
      return ToneMapped(dib, out);
    default: {  // other sample types, stretched over the displayable range
      const Dib standard(FreeImage_ConvertToStandardType(dib, TRUE));
      return standard && CopyRows(Dib(FreeImage_ConvertTo32Bits(standard.get())).get(), out);
    }
  }
}

bool Knows(const std::wstring& path) {
  Ready();
  return Readable(FreeImage_GetFileTypeU(path.c_str(), 0), path) != FIF_UNKNOWN;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The size a DDS header declares. Its reader cannot be asked for the header alone, and allocates (and
// clears) the whole picture before it finds the data missing: a header of a few million rows took gigabytes
// and most of a minute.
bool DdsSizeAcceptable(const std::vector<std::uint8_t>& b) {
  return b.size() >= 20 && AcceptableSize(Le32(b, 16), Le32(b, 12));
}

// The attribute lists of an OpenEXR file's headers, read from the whole file: every attribute's name, type
// and value must lie in the file. Given a size of gigabytes (or, in a header cut short, the garbage its
// stream wrapper leaves where the size would be), the library's reader allocated it and read on for minutes.
// The data window must be a size a picture may have here, and the file must hold at least the table of its
// chunks' offsets: the reader makes and reads that table (for a window of 268 million rows, without end)
// even when asked for the header alone.
bool ExrHeadersPlausible(const std::vector<std::uint8_t>& b) {
  if (b.size() < 8) return false;
  const bool multipart = (b[5] & 0x10) != 0;  // bit 12 of the version field
  size_t at = 8;
  const auto text = [&](std::string_view& out) -> bool {  // a null-terminated name, at most 255 characters
    const size_t start = at;
    while (at < b.size() && b[at] != 0 && at - start < 256) ++at;
    out = std::string_view(reinterpret_cast<const char*>(b.data()) + start, at - start);
    return at < b.size() && b[at++] == 0;
  };
  const auto i32 = [&](size_t where) { return static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(b, where))); };
  for (int headers = 0; headers < 4096; ++headers) {
    std::int64_t width = 0, height = 0, tile_width = 0, tile_height = 0;
    for (;;) {
      if (at >= b.size()) return false;
      if (b[at] == 0) {  // the end of this header's attributes
        ++at;
        break;
      }
      std::string_view name, type;
      if (!text(name) || !text(type) || at + 4 > b.size()) return false;
      const std::uint32_t size = Le32(b, at);
      at += 4;
      if (size > b.size() - at) return false;
      if (name == "dataWindow" && type == "box2i" && size == 16) {
        width = i32(at + 8) - i32(at) + 1;
        height = i32(at + 12) - i32(at + 4) + 1;
      } else if (name == "tiles" && type == "tiledesc" && size >= 8) {
        tile_width = Le32(b, at);
        tile_height = Le32(b, at + 4);
      }
      at += size;
    }
    if (!AcceptableSize(width, height)) return false;
    // At least: the tiles of level 0, or blocks of the most rows any compression takes.
    const auto blocks = [](std::int64_t length, std::int64_t block) { return (length + block - 1) / block; };
    const auto chunks = static_cast<std::uint64_t>(tile_width > 0 && tile_height > 0
                                                       ? blocks(width, tile_width) * blocks(height, tile_height)
                                                       : blocks(height, 256));
    if (chunks > b.size() / 8) return false;
    if (!multipart) return true;
    if (at >= b.size()) return false;
    if (b[at] == 0) return true;  // the empty header after the last
  }
  return false;
}

// The file's bytes for the library's readers, with a file's behaviour (a seek past the end succeeds, a
// read there gives nothing) at memory speed: a reader told by a damaged header to read millions of rows of
// a small file asks for each of them, and each refusal from the file cost a system call; minutes in all.
struct MemoryFile {
  std::vector<std::uint8_t> bytes;
  long position = 0;
};

unsigned DLL_CALLCONV MemoryRead(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* file = static_cast<MemoryFile*>(handle);
  if (size == 0 || file->position < 0 || static_cast<size_t>(file->position) >= file->bytes.size()) return 0;
  // As a file's read: what is there of the last item is copied too, and the position moves past it.
  const size_t left = file->bytes.size() - static_cast<size_t>(file->position);
  const size_t copied = std::min<size_t>(static_cast<size_t>(size) * count, left);
  std::memcpy(buffer, file->bytes.data() + file->position, copied);
  file->position += static_cast<long>(copied);
  return static_cast<unsigned>(copied / size);
}

unsigned DLL_CALLCONV MemoryWrite(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV MemorySeek(fi_handle handle, long offset, int origin) {
  auto* file = static_cast<MemoryFile*>(handle);
  const long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? file->position
                                                                     : static_cast<long long>(file->bytes.size());
  const long long to = base + offset;
  if (to < 0 || to > 0x7FFFFFFF) return -1;
  file->position = static_cast<long>(to);
  return 0;
}

long DLL_CALLCONV MemoryTell(fi_handle handle) { return static_cast<MemoryFile*>(handle)->position; }

FreeImageIO MemoryIo() { return {MemoryRead, MemoryWrite, MemorySeek, MemoryTell}; }

FIBITMAP* Load(FREE_IMAGE_FORMAT fif, MemoryFile& file, int flags) {
  FreeImageIO io = MemoryIo();
  file.position = 0;
  return FreeImage_LoadFromHandle(fif, &io, &file, flags);
}

bool Decode(const std::wstring& path, Picture& out) {
  Ready();
  MemoryFile file{ReadWholeFile(path)};
  if (file.bytes.empty()) return false;
  FreeImageIO io = MemoryIo();
  const FREE_IMAGE_FORMAT fif = Readable(FreeImage_GetFileTypeFromHandle(&io, &file, 0), path);
  if (fif == FIF_UNKNOWN || (fif == FIF_DDS && !DdsSizeAcceptable(file.bytes)) ||
      (fif == FIF_EXR && !ExrHeadersPlausible(file.bytes)))
    return false;
  // The size from the header alone first, where the format's reader can: a picture too large to hold is
  // refused before its pixels are allocated.
  if (FreeImage_FIFSupportsNoPixels(fif)) {
    const Dib header(Load(fif, file, FIF_LOAD_NOPIXELS));
    if (!header || !AcceptableSize(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()))) return false;
  }
  const Dib dib(Load(fif, file, 0));
  if (!dib || !FreeImage_HasPixels(dib.get()) ||
      !AcceptableSize(FreeImage_GetWidth(dib.get()), FreeImage_GetHeight(dib.get())))
    return false;
  return ToBgra(dib.get(), out);
}

}  // namespace

const Decoder kLibraryDecoder{"FreeImage", Knows, Decode};

}  // namespace freeimage
