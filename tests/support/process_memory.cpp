/*
 * Measures a process's private memory two ways: the platform's PrivateUsage counter, which stays
 * zero when the query fails, and a walk over every region VirtualQueryEx reports.
 */
#include "tests/support/process_memory.h"

#include <psapi.h>

namespace test_support {

PrivateBytes PrivateBytesOf(HANDLE process) {
  PrivateBytes bytes;
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof(counters);
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters)))
    bytes.platform = counters.PrivateUsage;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr; VirtualQueryEx(process, at, &region, sizeof(region)) == sizeof(region);) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes.committed += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    // An end address that wraps around or fails to move forward stops the walk at the top of the
    // address space.
    if (next <= at) break;
    at = next;
  }
  return bytes;
}

}  // namespace test_support
