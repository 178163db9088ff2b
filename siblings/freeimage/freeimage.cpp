// FreeImage.dll as this installation ships it: the last decoder the viewer tries, for formats neither WIC
// nor GDI+ read. Its one export, load_image, returns the picture as a WIC bitmap made through the
// factory the viewer passes in, so the picture outlives this library once it is unloaded.
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <string>

#include "basic_lib/scoped_handle.h"
#include "siblings/freeimage/decoder.h"

namespace freeimage {

namespace {

std::vector<std::uint8_t> ReadUpTo(const std::wstring& path, long long limit) {
  const basic_lib::ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  std::vector<std::uint8_t> bytes;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 && size.QuadPart < (1ll << 30)) {
    bytes.resize(static_cast<size_t>(std::min(size.QuadPart, limit)));
    DWORD read = 0;
    if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
  }
  return bytes;
}

// Keeps this library mapped once it is loaded, though the viewer frees it after each call: its runtime takes a
// thread-local storage slot at every load and never gives it back, and once the process has none left the
// next exception thrown in here (the JPEG XR reader reports every damaged file by one) ends the process.
void StayLoaded() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&StayLoaded), &self);
}

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path) { return ReadUpTo(path, 1ll << 30); }

std::vector<std::uint8_t> ReadFileHead(const std::wstring& path, unsigned count) { return ReadUpTo(path, count); }

}  // namespace freeimage

extern "C" __declspec(dllexport) IUnknown* __cdecl load_image(const wchar_t* path, IWICImagingFactory* factory) {
  freeimage::StayLoaded();
  if (!path || !factory) return nullptr;
  const std::wstring name = path;
  // Camera raw first: most raw files are TIFF containers the general library would read as their small
  // first picture.
  for (const freeimage::Decoder* decoder : {&freeimage::kRawDecoder, &freeimage::kWebpDecoder,
                                            &freeimage::kG3Decoder, &freeimage::kLibraryDecoder}) {
    freeimage::Picture picture;
    try {
      if (!decoder->knows(name) || !decoder->decode(name, picture) || picture.bgra.empty()) continue;
    } catch (...) {  // a library's exception (std::bad_alloc among them) must not cross into the viewer
      continue;
    }
    IWICBitmap* bitmap = nullptr;
    const UINT stride = static_cast<UINT>(picture.width) * 4;
    if (FAILED(factory->CreateBitmapFromMemory(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height),
                                               GUID_WICPixelFormat32bppBGRA, stride,
                                               stride * static_cast<UINT>(picture.height),
                                               reinterpret_cast<BYTE*>(picture.bgra.data()), &bitmap)))
      return nullptr;
    return bitmap;
  }
  return nullptr;
}
