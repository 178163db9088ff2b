/*
 * Checks a binary meant to ship and reads its version resource. ShippedBinaryProblems reads the
 * file's bytes through ReadPeImage and turns each shortfall into a line of text, such as the wrong
 * architecture or subsystem, or an import that is neither its own nor a system DLL; an empty list
 * means none was found. ReadVersionBlock uses the Windows version API instead. ParseVersionQuad
 * turns dotted version text into four 16-bit parts that can be compared with the fixed fields.
 */
#include "tests/support/shipped_binary.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "tests/support/files.h"
#include "tests/support/pe_image.h"

namespace test_support {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Runtimes that must be linked in, never loaded from beside the program: the mingw runtime's DLLs
// (libstdc++-6, libgcc_s_seh-1, libwinpthread-1), zlib's and Microsoft's redistributable C++ runtime.
bool IsRedistributableRuntime(const std::string& dll) {
  // Matched against the lower-cased name, so "libstdc++-6.dll" is caught by "lib"; the caller has
  // already skipped the program's own DLLs before asking.
  for (const char* prefix : {"lib", "zlib", "msvcp", "vcruntime", "concrt"})
    if (dll.rfind(prefix, 0) == 0) return true;
  return false;
}

std::wstring QueryString(const std::vector<BYTE>& block, const std::wstring& table, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring path = L"\\StringFileInfo\\" + table + L"\\" + name;
  if (!VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) || !value) return {};
  // length counts characters and may include the terminator, so the copy stops at the first zero
  // within it.
  return std::wstring(value, wcsnlen(value, length));
}

}  // namespace

std::vector<std::string> ShippedBinaryProblems(const std::wstring& path, const std::set<std::string>& own_dlls) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  if (bytes.empty()) return {"cannot be read"};
  const auto pe = ReadPeImage(bytes);
  if (!pe) return {"is not a well-formed PE image"};
  std::vector<std::string> problems;
  if (pe->machine != PeImage::kMachineAmd64) problems.push_back("is not built for x86-64 (machine " + std::to_string(pe->machine) + ")");
  if (pe->magic != PeImage::kMagicPe32Plus) problems.push_back("has no 64-bit optional header");
  // A DLL passes whatever its subsystem is; a program must be a GUI one.
  if (!pe->IsDll() && pe->subsystem != PeImage::kSubsystemGui) problems.push_back("is not a GUI program");
  if (pe->delay_imports) problems.push_back("has delay-load imports, which this check does not read");
  if (pe->imports.empty()) problems.push_back("imports nothing, not even KERNEL32.dll");
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  for (const std::string& dll : pe->imports) {
    const std::string lower = Lower(dll);
    // The lookup uses the lower-cased name, so entries of own_dlls must be lower case to match.
    if (own_dlls.count(lower)) continue;
    if (IsRedistributableRuntime(lower)) {
      problems.push_back("imports the runtime DLL " + dll);
      continue;
    }
    // A non-system import is found only if a file of that name exists in the system directory;
    // each byte of the name becomes one wide character.
    const std::wstring in_system = std::wstring(system) + L"\\" + Widen(dll);
    if (GetFileAttributesW(in_system.c_str()) == INVALID_FILE_ATTRIBUTES)
      problems.push_back("imports " + dll + ", neither a system DLL nor one that ships");
  }
  return problems;
}

VersionBlock ReadVersionBlock(const std::wstring& path) {
  VersionBlock version;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return version;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return version;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // Unless the fixed part is complete and carries its signature, the function returns before
  // present is set.
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || length < sizeof(*fixed) ||
      fixed->dwSignature != 0xFEEF04BDu)
    return version;
  version.present = true;
  const DWORD file[2] = {fixed->dwFileVersionMS, fixed->dwFileVersionLS};
  const DWORD product[2] = {fixed->dwProductVersionMS, fixed->dwProductVersionLS};
  for (int i = 0; i < 2; ++i) {
    // Each DWORD holds two parts, high word first: 0x00010002 gives 1 and then 2.
    version.file_version[i * 2] = HIWORD(file[i]);
    version.file_version[i * 2 + 1] = LOWORD(file[i]);
    version.product_version[i * 2] = HIWORD(product[i]);
    version.product_version[i * 2 + 1] = LOWORD(product[i]);
  }
  version.file_type = fixed->dwFileType;
  struct Translation {
    WORD language;
    WORD code_page;
  }* translations = nullptr;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
      length < sizeof(Translation))
    return version;
  wchar_t table[16] = {};
  // Only the first translation is used; language 0x0409 with code page 0x04B0 names the table
  // "040904b0".
  swprintf(table, 16, L"%04x%04x", translations[0].language, translations[0].code_page);
  version.file_version_text = QueryString(block, table, L"FileVersion");
  version.product_version_text = QueryString(block, table, L"ProductVersion");
  version.product_name = QueryString(block, table, L"ProductName");
  version.file_description = QueryString(block, table, L"FileDescription");
  version.original_filename = QueryString(block, table, L"OriginalFilename");
  return version;
}

bool ParseVersionQuad(const std::wstring& text, std::uint16_t (&quad)[4]) {
  unsigned parts[4] = {};
  wchar_t rest = 0;
  if (swscanf(text.c_str(), L"%u.%u.%u.%u%lc", &parts[0], &parts[1], &parts[2], &parts[3], &rest) != 4) return false;
  for (int i = 0; i < 4; ++i) {
    // A part above 65535 fails the whole text, and quad may already be partly written by then.
    if (parts[i] > 0xFFFF) return false;
    quad[i] = static_cast<std::uint16_t>(parts[i]);
  }
  return true;
}

}  // namespace test_support
