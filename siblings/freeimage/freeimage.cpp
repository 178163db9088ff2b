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

}  // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path) { return ReadUpTo(path, 1ll << 30); }

std::vector<std::uint8_t> ReadFileHead(const std::wstring& path, unsigned count) { return ReadUpTo(path, count); }

}  // namespace freeimage

// The viewer loads this library for every picture it reads through it and unloads it after the call. The
// C++ runtime linked in here sets up its standard streams each time the library is mapped, and that set-up
// can run only about a thousand times in one process: the 1,086th mapping of a library carrying <iostream>
// ends the process (measured under Wine with a library of nothing but one stream write). So the library
// stays mapped from its first load on: the viewer's FreeLibrary still balances its LoadLibrary, and each
// later load finds the library, and the runtime's set-up, already there.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&DllMain), &self);
  }
  return TRUE;
}

extern "C" __declspec(dllexport) IUnknown* __cdecl load_image(const wchar_t* path, IWICImagingFactory* factory) {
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
