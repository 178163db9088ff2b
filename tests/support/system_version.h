#pragma once
// The Windows version the system reports to any program, whatever the program's manifest says
// (RtlGetVersion, which no compatibility shim changes as it changes GetVersionEx).
#include <windows.h>

namespace test_support {

// All zero when the call is not there.
[[nodiscard]] OSVERSIONINFOW ReportedWindowsVersion();

}  // namespace test_support
