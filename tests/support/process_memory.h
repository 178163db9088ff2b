#pragma once
// The private bytes of a process: the memory committed for it alone. The platform's figure
// (GetProcessMemoryInfo's PrivateUsage) comes first; Wine fills that field from the host's swap use,
// so the committed private regions are also summed through VirtualQueryEx and the larger figure wins.
#include <windows.h>

#include <cstdint>

namespace test_support {

struct PrivateBytes {
  std::uint64_t platform = 0;   // PROCESS_MEMORY_COUNTERS_EX::PrivateUsage
  std::uint64_t committed = 0;  // the sum of MEM_COMMIT regions of MEM_PRIVATE type
  [[nodiscard]] std::uint64_t value() const { return platform > committed ? platform : committed; }
};
// The process handle needs PROCESS_QUERY_INFORMATION and PROCESS_VM_READ.
[[nodiscard]] PrivateBytes PrivateBytesOf(HANDLE process);

}  // namespace test_support
