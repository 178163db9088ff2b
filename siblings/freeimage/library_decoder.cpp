// Everything else through the FreeImage library (PSD, TGA, PCX, PNM, XPM, XBM, SGI, RAS, IFF, PICT, KOALA,
// WBMP, CUT, DDS, G3, HDR, PFM, JNG, PCD, JPEG 2000, JPEG XR, and TIFF beyond what the platform reads): the format
// from the file's signature, else from its extension for the kinds that have none.
#include <windows.h>

#include <FreeImage.h>

#include <cstdint>
#include <cstring>
#include <memory>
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

FREE_IMAGE_FORMAT Format(const std::wstring& path) {
  Ready();
  FREE_IMAGE_FORMAT fif = FreeImage_GetFileTypeU(path.c_str(), 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilenameU(path.c_str());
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

bool Knows(const std::wstring& path) { return Format(path) != FIF_UNKNOWN; }

std::uint32_t Le32(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The size a DDS header declares. Its reader cannot be asked for the header alone, and allocates (and
// clears) the whole picture before it finds the data missing: a header of a few million rows took gigabytes
// and most of a minute.
bool DdsSizeAcceptable(const std::vector<std::uint8_t>& b) {
  return b.size() >= 20 && AcceptableSize(Le32(b, 16), Le32(b, 12));
}

// The attribute lists of an OpenEXR file's headers: every attribute's value must lie in the file. Given a
// size of gigabytes, the library's reader allocated it and went on reading for most of a minute.
bool ExrHeadersPlausible(const std::vector<std::uint8_t>& b, std::uint64_t file_bytes) {
  if (b.size() < 8) return false;
  const bool multipart = (b[5] & 0x10) != 0;  // bit 12 of the version field
  size_t at = 8;
  const auto text = [&]() -> bool {  // a null-terminated name, at most 255 characters
    const size_t start = at;
    while (at < b.size() && b[at] != 0 && at - start < 256) ++at;
    return at < b.size() && b[at++] == 0 && at - start <= 256;
  };
  for (int headers = 0; headers < 4096; ++headers) {
    for (;;) {
      if (at >= b.size()) return true;  // beyond what was read: the library judges the rest
      if (b[at] == 0) {                 // the end of this header's attributes
        ++at;
        break;
      }
      if (!text() || !text() || at + 4 > b.size()) return at >= b.size();
      const std::uint32_t size = Le32(b, at);
      at += 4;
      if (size > file_bytes || at + std::uint64_t{size} > file_bytes) return false;
      at += size;
    }
    if (!multipart || (at < b.size() && b[at] == 0)) return true;  // one header, or the empty one after the last
  }
  return false;
}

std::uint64_t FileBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

bool Decode(const std::wstring& path, Picture& out) {
  const FREE_IMAGE_FORMAT fif = Format(path);
  if (fif == FIF_UNKNOWN) return false;
  if (fif == FIF_DDS && !DdsSizeAcceptable(ReadFileHead(path, 20))) return false;
  if (fif == FIF_EXR && !ExrHeadersPlausible(ReadFileHead(path, 1u << 20), FileBytes(path))) return false;
  // The size from the header alone first, where the format's reader can: a picture too large to hold is
  // refused before its pixels are allocated.
  if (FreeImage_FIFSupportsNoPixels(fif)) {
    const Dib header(FreeImage_LoadU(fif, path.c_str(), FIF_LOAD_NOPIXELS));
    if (!header || !AcceptableSize(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()))) return false;
  }
  const Dib dib(FreeImage_LoadU(fif, path.c_str(), 0));
  if (!dib || !FreeImage_HasPixels(dib.get()) ||
      !AcceptableSize(FreeImage_GetWidth(dib.get()), FreeImage_GetHeight(dib.get())))
    return false;
  return ToBgra(dib.get(), out);
}

}  // namespace

const Decoder kLibraryDecoder{"FreeImage", Knows, Decode};

}  // namespace freeimage
