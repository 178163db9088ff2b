#pragma once
// The checks every binary that ships must pass, from its bytes (tests/support/pe_image.h) and its version
// block as Windows reads it: a 64-bit program or DLL that imports only from the system's DLLs or from the
// DLLs shipped beside it, and that carries the one version of the build.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace test_support {

// What is wrong with the binary at path, one sentence a problem; empty when nothing is. own_dlls: the
// DLLs that ship beside it, in lower case.
[[nodiscard]] std::vector<std::string> ShippedBinaryProblems(const std::wstring& path,
                                                             const std::set<std::string>& own_dlls);

struct VersionBlock {
  bool present = false;
  std::uint16_t file_version[4] = {};
  std::uint16_t product_version[4] = {};
  std::uint32_t file_type = 0;  // VFT_APP, VFT_DLL
  // Values of the first string table the translation list names.
  std::wstring file_version_text, product_version_text, product_name, file_description, original_filename;
};
// The version resource as GetFileVersionInfo reads it; present is false without one.
[[nodiscard]] VersionBlock ReadVersionBlock(const std::wstring& path);

// "a.b.c.d" of four numbers; false when the text is not that.
bool ParseVersionQuad(const std::wstring& text, std::uint16_t (&quad)[4]);

}  // namespace test_support
