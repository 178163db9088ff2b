/*
 * Creates the per-user data folders and removes leftovers: the print copy in temp, and all but the
 * last crash dumps in natural name order.
 */
#include "app/data_folders.h"

#include <windows.h>
#include <shlwapi.h>

#include <algorithm>

#include "app/app_paths.h"
#include "basic_lib/scoped_handle.h"
#include "basic_lib/win32_system.h"

namespace app {

void CreateDataFolders() {
  const std::wstring crash = GetTempFolder(L"crash");
  // An existing crash folder is taken to mean its parents exist too, so nothing is created.
  if (PathFileExistsW(crash.c_str())) return;
  // Parents come first because CreateDirectoryW makes only one level.
  for (const std::wstring& folder : {GetDataFolder(), GetTempFolder(), crash})
    if (!PathFileExistsW(folder.c_str())) CreateDirectoryW(folder.c_str(), nullptr);
}

void CleanTempFiles() {
  const std::wstring print_copy = GetTempFolder() + L"tempprint.jpg";
  basic_lib::DeleteFileSilently(print_copy);
  PruneCrashDumps();
}

std::vector<std::wstring> DumpsToDelete(std::vector<std::wstring> paths, size_t limit) {
  if (paths.size() <= limit) return {};
  // StrCmpLogicalW orders digit runs by value, so "dump9" sorts before "dump10". With five dumps
  // and a limit of 3, the first two names are returned.
  std::sort(paths.begin(), paths.end(),
            [](const std::wstring& a, const std::wstring& b) { return StrCmpLogicalW(a.c_str(), b.c_str()) < 0; });
  paths.resize(paths.size() - limit);
  return paths;
}

void PruneCrashDumpsIn(const std::wstring& folder, size_t limit) {
  std::vector<std::wstring> dumps;
  WIN32_FIND_DATAW found;
  // Only names ending in ".dmp" directly in the folder are matched; with no match, nothing is
  // deleted.
  basic_lib::ScopedFindHandle find(FindFirstFileW((folder + L"*.dmp").c_str(), &found));
  if (!find) return;
  do {
    // cFileName is a bare name, so the folder, which ends with a backslash, is put in front.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) dumps.push_back(folder + found.cFileName);
  } while (FindNextFileW(find.get(), &found));
  for (const std::wstring& path : DumpsToDelete(std::move(dumps), limit)) DeleteFileW(path.c_str());
}

void PruneCrashDumps(size_t limit) { PruneCrashDumpsIn(GetTempFolder(L"crash"), limit); }

}  // namespace app
