#pragma once
// A function of a system library that is loaded the first time the function is asked for. The libraries
// the first picture does not need (the common dialogs, Direct2D) are left out of the program's imports, so
// the process does not pay for mapping and starting them before its window shows. The library stays loaded
// once loaded: the pointer handed out must stay valid for the process.
#include <windows.h>

namespace basic_lib {

// The function's address, or null when the library or the function is missing.
[[nodiscard]] FARPROC LoadSystemFunction(const wchar_t* library, const char* name);

template <typename Function>
[[nodiscard]] Function SystemFunction(const wchar_t* library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(LoadSystemFunction(library, name)));
}

}  // namespace basic_lib
