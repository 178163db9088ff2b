/*
 * Loads FreeImage.dll from the shipped folder for a single load_image call, asks the result for
 * IWICBitmapSource, drops the library's own reference and unloads the module on return. The result
 * is null when the module, the export or the interface is missing.
 */
#include "tests/support/freeimage_library.h"

#include "basic_lib/scoped_handle.h"
#include "tests/support/test_paths.h"

namespace test_support {

Microsoft::WRL::ComPtr<IWICBitmapSource> LoadThroughFreeImage(const std::wstring& path, IWICImagingFactory* factory) {
  const basic_lib::ScopedModule module(LoadLibraryW((DistDirectory() + L"FreeImage.dll").c_str()));
  if (!module) return nullptr;
  using LoadImageFn = IUnknown*(__cdecl*)(const wchar_t*, IWICImagingFactory*);
  const auto load = reinterpret_cast<LoadImageFn>(reinterpret_cast<void*>(GetProcAddress(module.get(), "load_image")));
  Microsoft::WRL::ComPtr<IWICBitmapSource> source;
  if (IUnknown* object = load ? load(path.c_str(), factory) : nullptr) {
    object->QueryInterface(IID_PPV_ARGS(&source));
    object->Release();
  }
  return source;
}

}  // namespace test_support
