// A stand-in for the user's web browser in tests, registered for a URL scheme in the test's prefix:
// started as "browser_standin.exe RECORD ADDRESS", it writes ADDRESS (UTF-16, as it came) into the file
// RECORD and ends, so a test sees exactly what the shell handed over.
#include <windows.h>
#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return 2;
  // Written under another name first, so the test never reads half of it.
  const std::wstring record = argv[1], partial = record + L".part";
  HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, argv[2], static_cast<DWORD>(wcslen(argv[2]) * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  LocalFree(argv);
  return ok && MoveFileExW(partial.c_str(), record.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
