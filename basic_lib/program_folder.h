#pragma once
// The folder of the running program's executable, where its sibling components lie.
#include <string>

namespace basic_lib {

// With a trailing backslash; empty when the system cannot say. Long paths are read in full.
[[nodiscard]] std::wstring ProgramFolder();

}  // namespace basic_lib
