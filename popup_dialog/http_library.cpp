/*
 * Loads the HTTP library on the first request and hands out the engine its HttpInit returned.
 * Every later call, from any thread, gets that same pointer, null included.
 */
#include "popup_dialog/http_library.h"

#include <windows.h>

#include <string>

#include "app/app_paths.h"

namespace popup_dialog {
namespace {

template <typename Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct Library {
  IHttpEngine* engine = nullptr;
};

Library Load() {
  const std::wstring path = app::GetExeFolder() + L"gildan.dll";
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return {};
  // Never freed: see the header.
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return {};
  const auto init = Export<HttpInitFn>(module, "HttpInit");
  const auto uninit = Export<HttpUninitFn>(module, "HttpUninit");
  // Both exports must resolve before HttpInit is called. Otherwise the empty Library leaves the
  // engine null.
  if (!init || !uninit) return {};
  // HttpInit's result is kept as it is, so a null engine looks the same to callers as an unusable
  // library.
  return {init()};
}

}  // namespace

IHttpEngine* HttpEngine() {
  static const Library library = Load();  // thread-safe first use
  return library.engine;
}

}  // namespace popup_dialog
