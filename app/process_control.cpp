/*
 * Helpers around other processes. MutexExists tests a named mutex without creating it:
 * IsUpdatePendingIn uses it for the updater's mutex, and LaunchTray uses it for the tray's mutexes
 * before starting the tray. TerminateProcessesByPath ends each listed process whose image path
 * matches the given one, with case ignored.
 */
#include "app/process_control.h"

#include <windows.h>
#include <psapi.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <cwctype>

#include "app/app_paths.h"
#include "basic_lib/scoped_handle.h"

namespace app {
namespace {

// Upper-cases each character, so that paths compare without regard to case when both sides pass
// through it.
std::wstring Upper(std::wstring text) {
  for (wchar_t& ch : text) ch = static_cast<wchar_t>(std::towupper(ch));
  return text;
}

// Enables the debug privilege where the token allows it, so that OpenProcess can reach more
// processes; each failure is silently ignored.
void EnableDebugPrivilege() {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return;
  basic_lib::ScopedKernelHandle token(raw);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  if (LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid))
    AdjustTokenPrivileges(token.get(), FALSE, &privileges, sizeof(privileges), nullptr, nullptr);
}

}  // namespace

bool MutexExists(const wchar_t* name) {
  // An unnamed mutex made and closed only to set the last error to 0 before the open.
  basic_lib::ScopedKernelHandle(CreateMutexW(nullptr, FALSE, nullptr)).reset();
  basic_lib::ScopedKernelHandle opened(OpenMutexW(MUTEX_MODIFY_STATE, FALSE, name));
  const DWORD error = GetLastError();
  const bool found = opened.valid();
  opened.reset();
  // The close in reset may change the last error, so the open's error is put back for the caller.
  SetLastError(error);
  if (found) return true;
  // A mutex this process may not open still exists; any other failure means there is none.
  return error == ERROR_ACCESS_DENIED;
}

bool IsUpdatePendingIn(const std::wstring& exe_folder) {
  const std::wstring ini = exe_folder + L"config.ini";
  if (!PathFileExistsW(ini.c_str())) return false;
  wchar_t state[260] = {};
  GetPrivateProfileStringW(L"update", L"state", L"", state, 260, ini.c_str());
  // A missing file or key reads as empty, which is not pending; a running updater also means not
  // pending.
  return wcscmp(state, L"velmoUpdate") == 0 && !MutexExists(kUpdaterMutex);
}

bool IsUpdatePending() { return IsUpdatePendingIn(GetExeFolder()); }

bool LaunchTray(const std::wstring& extra) {
  // Either mutex means a tray is already running or upgrading, so nothing is started.
  if (MutexExists(kTrayMutex) || MutexExists(kTrayUpgradeMutex)) return false;
  const std::wstring exe = GetExeFolder() + kTrayExe;
  const std::wstring parameters = extra + L" --from=main";
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", exe.c_str(), parameters.c_str(), nullptr, SW_SHOWDEFAULT));
  // ShellExecuteW reports success with a value above 32; smaller values are error codes.
  return result > 32;
}

void TerminateProcessesByPath(const std::wstring& path) {
  if (path.size() > MAX_PATH) return;
  EnableDebugPrivilege();
  const std::wstring wanted = Upper(path);
  DWORD ids[512];
  DWORD bytes = 0;
  // At most 512 ids fit; bytes says how many of them were filled.
  if (!K32EnumProcesses(ids, sizeof(ids), &bytes)) return;
  for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
    basic_lib::ScopedKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]));
    if (!process) continue;
    wchar_t image[MAX_PATH] = {};
    if (!K32GetModuleFileNameExW(process.get(), nullptr, image, MAX_PATH)) continue;
    std::wstring name = image;
    // A short name containing '~' is expanded to its long form, so it can match a long path.
    if (name.find(L'~') != std::wstring::npos) {
      wchar_t expanded[MAX_PATH] = {};
      if (GetLongPathNameW(image, expanded, MAX_PATH)) name = expanded;
    }
    if (Upper(name) != wanted) continue;
    // A second handle with terminate rights ends the match with exit code 0.
    if (basic_lib::ScopedKernelHandle victim(OpenProcess(PROCESS_TERMINATE, FALSE, ids[i])); victim)
      TerminateProcess(victim.get(), 0);
  }
}

}  // namespace app
