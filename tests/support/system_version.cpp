/*
 * Finds RtlGetVersion in ntdll at run time and returns what it fills in, or an all-zero structure
 * when the export is absent or the call fails.
 */
#include "tests/support/system_version.h"

namespace test_support {

OSVERSIONINFOW ReportedWindowsVersion() {
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto get = reinterpret_cast<RtlGetVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!get || get(&info) != 0) return OSVERSIONINFOW{};
  return info;
}

}  // namespace test_support
