/*
 * Builds the program's folder paths, each once in a function-local static, so every call returns
 * the same string. The data folder is the roaming application-data folder plus "Vistroma\".
 */
#include "app/app_paths.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "basic_lib/program_folder.h"

namespace app {
namespace {

std::wstring AppDataFolder() {
  wchar_t appdata[MAX_PATH] = {};
  // On failure the data folder is empty, so every path built on it becomes relative to the current
  // directory.
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata))) return {};
  wchar_t canonical[MAX_PATH] = {};
  // PathCanonicalizeW removes "." and ".." parts; if it fails, the raw path is used.
  std::wstring folder = PathCanonicalizeW(canonical, appdata) ? canonical : appdata;
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder + L"Vistroma\\";
}

}  // namespace

const std::wstring& GetExeFolder() {
  static const std::wstring folder = basic_lib::ProgramFolder();
  return folder;
}

const std::wstring& GetDataFolder() {
  static const std::wstring folder = AppDataFolder();
  return folder;
}

std::wstring GetUserAssocIniPath() { return GetDataFolder() + L"user_assoc.ini"; }

std::wstring GetTempFolder(const std::wstring& sub) {
  std::wstring folder = GetDataFolder() + L"temp\\";
  // Example: "crash" gives the data folder plus "temp\crash\".
  if (!sub.empty()) folder += sub + L"\\";
  return folder;
}

}  // namespace app
