/*
 * Keeps crash details in fixed static buffers and installs an unhandled-exception filter, then
 * overwrites the start of SetUnhandledExceptionFilter in the loaded kernel32 so that later calls
 * do nothing. When a crash reaches the filter, it looks for the uploader in up to three folder
 * levels. It starts the uploader with the exception-pointer address, the process and thread ids
 * and the stored details on the command line, waits for it to exit, and then lets the process end.
 * SetCrashReportInfo has to run before a crash for the report to carry a source and a version.
 */
#include "app/crash_report.h"

#include <io.h>
#include <shellapi.h>

#include <cstring>
#include <cwchar>

#include "app/app_paths.h"
#include "basic_lib/scoped_handle.h"
#include "basic_lib/win32_system.h"

namespace app {
namespace {

// Fixed-size arrays, filled before any crash and read in place by the filter.
struct CrashInfo {
  wchar_t source[260] = {};
  wchar_t version[260] = {};
  int report_flag = 0;
};
// Plain storage: the filter must not allocate or construct anything when it runs.
CrashInfo g_info;

std::wstring Parent(const std::wstring& folder) {
  // "C:\a\b\" → "C:\a\"
  if (folder.size() < 2) return folder;
  // The search starts before the trailing backslash; a root such as "C:\" has none there, so it is
  // its own parent.
  const size_t cut = folder.find_last_of(L'\\', folder.size() - 2);
  return cut == std::wstring::npos ? folder : folder.substr(0, cut + 1);
}

void CopyTruncated(wchar_t (&to)[260], const std::wstring& from) {
  // wcsncpy copies at most 259 characters and does not terminate a longer source, hence the
  // explicit terminator.
  wcsncpy(to, from.c_str(), 259);
  to[259] = L'\0';
}

}  // namespace


void SetCrashReportInfo(const std::wstring& source_tag, int report_flag, const std::wstring* version) {
  CopyTruncated(g_info.source, source_tag);
  g_info.report_flag = report_flag;
  if (version) {
    CopyTruncated(g_info.version, *version);
    return;
  }
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  CopyTruncated(g_info.version, basic_lib::GetFileVersionText(self));
}

HRESULT InstallCrashFilter() {
  SetUnhandledExceptionFilter(CrashFilter);
  // Later callers (a runtime, a plug-in) must not take the crash from us: their SetUnhandledExceptionFilter
  // becomes "clear the result and return". These are the x64 bytes, 33 C0 C3 (xor eax,eax; ret).
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto* target = kernel ? reinterpret_cast<BYTE*>(GetProcAddress(kernel, "SetUnhandledExceptionFilter")) : nullptr;
  // Without the kernel32 export, the filter stays installed but unguarded.
  if (!target) return E_FAIL;
  static constexpr BYTE kPatch[] = {0x33, 0xC0, 0xC3};
  MEMORY_BASIC_INFORMATION info{};
  if (!VirtualQuery(target, &info, sizeof(info)) || info.State != MEM_COMMIT) return E_FAIL;
  DWORD old = 0;
  // The code is made writable only for the three bytes, and its previous protection is put back
  // afterwards.
  if (!VirtualProtect(target, sizeof(kPatch), PAGE_EXECUTE_READWRITE, &old)) return E_FAIL;
  std::memcpy(target, kPatch, sizeof(kPatch));
  VirtualProtect(target, sizeof(kPatch), old, &old);
  // Flushing makes the processor execute the new bytes rather than cached ones.
  FlushInstructionCache(GetCurrentProcess(), target, sizeof(kPatch));
  return S_OK;
}

std::vector<std::wstring> UploaderCandidates(const std::wstring& exe_folder) {
  const std::wstring parent = Parent(exe_folder), grandparent = Parent(parent);
  // Example: "D:\P\App\" gives, in order, D:\P\App\Kestrun.exe, D:\P\App\Utils\Kestrun.exe,
  // D:\P\Kestrun.exe, D:\P\Utils\Kestrun.exe and D:\Kestrun.exe.
  return {exe_folder + L"Kestrun.exe", exe_folder + L"Utils\\Kestrun.exe", parent + L"Kestrun.exe",
          parent + L"Utils\\Kestrun.exe", grandparent + L"Kestrun.exe"};
}

std::wstring ChooseUploader(const std::vector<std::wstring>& candidates) {
  for (const std::wstring& path : candidates)
    if (_waccess(path.c_str(), 4) == 0) return path;
  // The last candidate is returned even when it is unreadable, so the filter still attempts a
  // launch.
  return candidates.empty() ? std::wstring() : candidates.back();
}

std::wstring CrashParameters(unsigned long long pointers, DWORD pid, DWORD tid, const std::wstring& source,
                             const std::wstring& version, int report_flag) {
  wchar_t text[800];
  // From the filter, source and version hold at most 259 characters each, so the whole line stays
  // well under 800.
  swprintf(text, 800, L"--pep=%llu --pid=%d --tid=%d --src=%ls --ver=%ls --rep=%d", pointers, static_cast<int>(pid),
           static_cast<int>(tid), source.c_str(), version.c_str(), report_flag);
  return text;
}

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* pointers) {
  const std::wstring uploader = ChooseUploader(UploaderCandidates(GetExeFolder()));
  const auto address = static_cast<unsigned long long>(static_cast<long long>(reinterpret_cast<INT_PTR>(pointers)));
  const std::wstring parameters = CrashParameters(address, GetCurrentProcessId(), GetCurrentThreadId(), g_info.source,
                                                  g_info.version, g_info.report_flag);
  SHELLEXECUTEINFOW run{};
  run.cbSize = sizeof(run);
  // NOCLOSEPROCESS provides the process handle for the wait; NO_UI suppresses error dialogs.
  run.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  run.lpFile = uploader.c_str();
  run.lpParameters = parameters.c_str();
  run.nShow = SW_HIDE;
  if (ShellExecuteExW(&run) && run.hProcess) {
    const basic_lib::ScopedKernelHandle process(run.hProcess);
    // With INFINITE, an uploader that never exits keeps the crashed process open.
    WaitForSingleObject(process.get(), INFINITE);
  }
  // Returning this value from the top-level filter ends the process without the system's error
  // dialog.
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace app
