#include "basic_lib/association_library.h"

#include <windows.h>

#include "basic_lib/scoped_handle.h"

namespace basic_lib {
namespace {

// Loads the library and hands its export, typed as Fn, to call; the library is unloaded after the call.
// False when the library or the export is missing.
template <typename Fn, typename Call>
bool WithExport(const std::wstring& dll_path, const char* export_name, Call call) {
  const ScopedModule module(LoadLibraryW(dll_path.c_str()));
  if (!module) return false;
  auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module.get(), export_name)));
  if (fn) call(fn);
  return fn != nullptr;
}

}  // namespace

bool CallAssociationExport(const std::wstring& dll_path, const char* export_name, int argument) {
  using Fn = void(__cdecl*)(int);
  return WithExport<Fn>(dll_path, export_name, [&](Fn fn) { fn(argument); });
}

bool CallAssociationExport(const std::wstring& dll_path, const char* export_name, const std::wstring& argument) {
  using Fn = void(__cdecl*)(const wchar_t*);
  return WithExport<Fn>(dll_path, export_name, [&](Fn fn) { fn(argument.c_str()); });
}

std::optional<int> CallAssociationQuery(const std::wstring& dll_path, const char* export_name) {
  using Fn = int(__cdecl*)();
  std::optional<int> answer;
  WithExport<Fn>(dll_path, export_name, [&](Fn fn) { answer = fn(); });
  return answer;
}

}  // namespace basic_lib
