// A DLL of known imports for the PE reader's test: KERNEL32 and the C runtime, USER32 and VERSION.
#include <windows.h>

extern "C" __declspec(dllexport) DWORD PeFixture(const wchar_t* path) {
  DWORD handle = 0;
  MessageBeep(MB_OK);
  return GetFileVersionInfoSizeW(path, &handle) + GetTickCount();
}
