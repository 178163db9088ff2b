#include "popup_dialog/format_converter.h"

#include <windows.h>
#include <shlwapi.h>

#include "app/app_paths.h"
#include "popup_dialog/convert_targets.h"

namespace popup_dialog {
namespace {

using ConvertImgFn = int(WINAPI*)(const wchar_t* source, const wchar_t* target, std::int32_t jpeg_quality,
                                  std::int32_t orientation);

}  // namespace

std::wstring ConvertTargetPath(const std::wstring& source_path, std::wstring_view label) {
  const std::wstring extension = TargetExtensionOf(label);
  if (extension.empty() || source_path.size() >= MAX_PATH) return {};
  wchar_t buffer[MAX_PATH] = {};
  source_path.copy(buffer, source_path.size());
  if (!PathRenameExtensionW(buffer, extension.c_str())) return {};
  return buffer;
}

bool CallConvertPlugin(const std::wstring& program_folder, const std::wstring& source_path,
                       const std::wstring& target_path, std::int32_t jpeg_quality, std::int32_t orientation) {
  const std::wstring library_path = program_folder + L"graph\\Tollven.dll";
  if (GetFileAttributesW(library_path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  // Deliberately not owned: the plug-in may keep threads or state of its own after the call returns, so
  // it stays loaded for the life of the process. A second load only counts up the same module.
  HMODULE library = LoadLibraryW(library_path.c_str());
  if (!library) return false;
  const auto convert = reinterpret_cast<ConvertImgFn>(reinterpret_cast<void*>(GetProcAddress(library, "ConvertImg")));
  if (!convert) return false;
  (void)convert(source_path.c_str(), target_path.c_str(), jpeg_quality, orientation);
  return true;
}

bool ConvertImageFormat(const std::wstring& source_path, std::wstring_view label, std::int32_t jpeg_quality,
                        std::int32_t orientation) {
  const std::wstring target_path = ConvertTargetPath(source_path, label);
  if (target_path.empty()) return false;
  return CallConvertPlugin(app::GetExeFolder(), source_path, target_path, jpeg_quality, orientation);
}

}  // namespace popup_dialog
