// Everything else through the FreeImage library (PSD, TGA, PCX, PNM, XPM, XBM, SGI, RAS, IFF, PICT, KOALA,
// WBMP, CUT, DDS, G3, HDR, PFM, JNG, PCD, JPEG 2000, JPEG XR, and TIFF beyond what the platform reads): the format
// from the file's signature, else from its extension for the kinds that have none.
#include <FreeImage.h>

#include <cstring>
#include <memory>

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

bool Decode(const std::wstring& path, Picture& out) {
  const FREE_IMAGE_FORMAT fif = Format(path);
  if (fif == FIF_UNKNOWN) return false;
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
