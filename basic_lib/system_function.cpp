#include "basic_lib/system_function.h"

namespace basic_lib {

FARPROC LoadSystemFunction(const wchar_t* library, const char* name) {
  // Only from the system folder: a file of the same name beside the program or in the current folder must
  // not be picked up in its place.
  HMODULE module = GetModuleHandleW(library);
  if (!module) module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return module ? GetProcAddress(module, name) : nullptr;
}

}  // namespace basic_lib
