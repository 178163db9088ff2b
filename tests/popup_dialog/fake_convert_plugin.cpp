// Stands in for graph\Tollven.dll in the tests: "ConvertImg" writes what it was given into the target file
// (UTF-16: "quality|orientation|source"). Built a second time without the export, as a library that is
// there but cannot convert.
#include <windows.h>

#include <cstdint>
#include <string>

#ifndef VISTROMA_FAKE_PLUGIN_WITHOUT_EXPORT
extern "C" __declspec(dllexport) int WINAPI ConvertImg(const wchar_t* source, const wchar_t* target,
                                                       std::int32_t jpeg_quality, std::int32_t orientation) {
  const std::wstring text =
      std::to_wstring(jpeg_quality) + L"|" + std::to_wstring(orientation) + L"|" + std::wstring(source);
  HANDLE file = CreateFileW(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
  return ok ? 1 : 0;
}
#else
extern "C" __declspec(dllexport) int WINAPI SomethingElse() { return 0; }
#endif
