// Every binary that ships, as the build leaves it in dist/ and build/packages/: 64-bit, importing only
// from the system's DLLs or the DLLs shipped beside it, and carrying the one version of the build with
// names of its own; the installer likewise; and the portable zip holding exactly the dist folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "tests/support/files.h"
#include "tests/support/shipped_binary.h"
#include "tests/support/test_paths.h"
#include "ui_toolkit/zip_archive.h"

namespace {

using namespace test_support;

// Keeps empty parts: "a||b" gives a, an empty part and b, and empty text gives one empty part. The
// last part runs to the end because npos minus start reaches past it.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::wstring::npos) return parts;
    start = end + 1;
  }
}

// CMake's list and the zip's entry names use forward slashes; converting them lets them compare
// with the backslashed relative paths used here.
std::wstring Backslashes(std::wstring path) {
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// Lowers each character on its own with towlower, so extension checks ignore case: "Tool.DLL"
// counts as a DLL.
std::wstring LowerW(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

// Truncates each wchar_t to a char, which keeps ASCII text intact; the result is used for failure
// messages and for DLL names compared as narrow strings.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The shipped binaries as CMake knows them (vistroma_shipped_binary), relative to dist ("graph\Tollven.dll").
std::vector<std::wstring> ShippedBinaries() {
  std::vector<std::wstring> names;
  // VISTROMA_SHIPPED_BINARIES is one '|'-joined string from the build; the names are sorted so
  // that comparisons with this list do not depend on the build's order.
  for (const std::wstring& name : Split(VISTROMA_SHIPPED_BINARIES, L'|')) names.push_back(Backslashes(name));
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::wstring> DistFiles() { return FilesUnder(DistDirectory()); }

bool IsBinary(const std::wstring& name) {
  const std::wstring lower = LowerW(name);
  return lower.ends_with(L".exe") || lower.ends_with(L".dll");
}

// The DLLs that ship, by file name in lower case: what a shipped binary may import besides the system's.
std::set<std::string> OwnDlls() {
  std::set<std::string> dlls;
  for (const std::wstring& name : ShippedBinaries())
    if (LowerW(name).ends_with(L".dll")) dlls.insert(Narrow(LowerW(name.substr(name.find_last_of(L'\\') + 1))));
  return dlls;
}

std::wstring InstallerPath() { return PackagesDirectory() + L"Vistroma-Setup-" VISTROMA_VERSION L".exe"; }
std::wstring PortableZipPath() { return PackagesDirectory() + L"Vistroma-" VISTROMA_VERSION L"-portable.zip"; }

// Checks the numeric quads and the text forms of both versions against the build's. An ASSERT here
// ends only this helper, so a missing resource skips the remaining checks while the calling test
// carries on.
void ExpectTheOneVersion(const VersionBlock& version) {
  std::uint16_t quad[4] = {};
  ASSERT_TRUE(ParseVersionQuad(VISTROMA_VERSION_QUAD, quad));
  ASSERT_TRUE(version.present) << "no version resource";
  EXPECT_TRUE(std::equal(quad, quad + 4, version.file_version)) << "file version";
  EXPECT_TRUE(std::equal(quad, quad + 4, version.product_version)) << "product version";
  EXPECT_EQ(version.file_version_text, VISTROMA_VERSION);
  EXPECT_EQ(version.product_version_text, VISTROMA_VERSION);
  EXPECT_EQ(version.product_name, L"Vistroma");
  EXPECT_FALSE(version.file_description.empty());
}

// The frame widths of a binary's first icon group (GRPICONDIR: reserved, type, count, then 14-byte entries
// whose first byte is the width, 0 meaning 256), sorted.
std::vector<int> IconWidths(const std::wstring& path) {
  // Loading as a data file and image resource maps the resources without running the binary's
  // code.
  std::vector<int> widths;
  const basic_lib::ScopedModule loaded(
      LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
  if (!loaded) return widths;
  HMODULE module = loaded.get();
  LPWSTR first = nullptr;
  // The callback stores the first group's name through the LONG_PTR and returns FALSE, which stops
  // the enumeration after one group. The name may be an integer ID, which FindResourceW accepts
  // the same way.
  EnumResourceNamesW(module, RT_GROUP_ICON, [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR found) -> BOOL {
    *reinterpret_cast<LPWSTR*>(found) = name;
    return FALSE;
  }, reinterpret_cast<LONG_PTR>(&first));
  if (HRSRC group = first ? FindResourceW(module, first, RT_GROUP_ICON) : nullptr) {
    const DWORD bytes = SizeofResource(module, group);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    // The count is the header's third WORD, read only when all six header bytes are present.
    const WORD count = data && bytes >= 6 ? *reinterpret_cast<const WORD*>(data + 4) : 0;
    // Entries past the resource's size are not read. A width byte of 0 stands for 256, so entries
    // 16, 48 and 0 give 16, 48 and 256.
    for (WORD i = 0; i < count && 6u + (i + 1) * 14u <= bytes; ++i) widths.push_back(data[6 + i * 14] ? data[6 + i * 14] : 256);
  }
  std::sort(widths.begin(), widths.end());
  return widths;
}

// Each instance gets one shipped binary's path relative to dist.
class ShippedBinary : public ::testing::TestWithParam<std::wstring> {};

}  // namespace

TEST(ShippedBinaries, DistHoldsTheBinariesTheBuildShipsAndNoOthers) {
  std::vector<std::wstring> found;
  for (const std::wstring& file : DistFiles())
    if (IsBinary(file)) found.push_back(file);
  // Any extra or missing .exe or .dll in dist fails this comparison.
  EXPECT_EQ(found, ShippedBinaries());
  EXPECT_GE(ShippedBinaries().size(), 7u) << "the viewer and its siblings";
}

TEST_P(ShippedBinary, Is64BitAndImportsOnlySystemAndShippedDlls) {
  const std::wstring path = DistDirectory() + GetParam();
  // Each problem the checker reports becomes its own failure, and an empty list passes. The own
  // DLLs are what a binary may import besides the system's.
  for (const std::string& problem : ShippedBinaryProblems(path, OwnDlls())) ADD_FAILURE() << problem;
}

TEST_P(ShippedBinary, CarriesTheOneVersionUnderItsOwnNames) {
  const std::wstring name = GetParam();
  const VersionBlock version = ReadVersionBlock(DistDirectory() + name);
  ExpectTheOneVersion(version);
  const std::wstring file_name = name.substr(name.find_last_of(L'\\') + 1);
  EXPECT_EQ(version.original_filename, file_name);
  // A .dll must declare VFT_DLL, and anything else VFT_APP.
  EXPECT_EQ(version.file_type, static_cast<DWORD>(LowerW(file_name).ends_with(L".dll") ? VFT_DLL : VFT_APP));
}

INSTANTIATE_TEST_SUITE_P(Dist, ShippedBinary, ::testing::ValuesIn(ShippedBinaries()),
                         [](const ::testing::TestParamInfo<std::wstring>& info) {
                           std::string name;
                           // gtest allows only letters, digits and underscores in test names, so
                           // "graph\Tollven.dll" becomes "graph_Tollven_dll".
                           for (wchar_t c : info.param) name += iswalnum(c) ? static_cast<char>(c) : '_';
                           return name;
                         });

TEST(ShippedBinaries, EachDescribesItselfInItsOwnWords) {
  std::map<std::wstring, std::wstring> seen;
  for (const std::wstring& name : ShippedBinaries()) {
    const std::wstring description = ReadVersionBlock(DistDirectory() + name).file_description;
    // emplace fails when the description is already a key, and at then points to the binary that
    // had it first.
    const auto [at, inserted] = seen.emplace(description, name);
    EXPECT_TRUE(inserted) << Narrow(name) << " and " << Narrow(at->second) << " share a FileDescription";
  }
}

// Debian's makensis builds the installer from its amd64 stub: the installer (and the uninstaller it
// writes, which installer_test checks) is a 64-bit program like the rest.
TEST(Installer, IsA64BitProgramImportingOnlySystemDlls) {
  ASSERT_NE(GetFileAttributesW(InstallerPath().c_str()), INVALID_FILE_ATTRIBUTES) << "no installer in build/packages";
  // The set of own DLLs is empty, so the installer may import from system DLLs only.
  for (const std::string& problem : ShippedBinaryProblems(InstallerPath(), {})) ADD_FAILURE() << problem;
}

TEST(Installer, CarriesTheOneVersionAndItsFileName) {
  const VersionBlock version = ReadVersionBlock(InstallerPath());
  ExpectTheOneVersion(version);
  EXPECT_EQ(version.original_filename, L"Vistroma-Setup-" VISTROMA_VERSION L".exe");
}

TEST(Installer, ShowsTheProgramsOwnIcon) {
  const std::vector<int> viewer = IconWidths(DistDirectory() + L"Vistroma.exe");
  ASSERT_FALSE(viewer.empty());
  // Only the sorted frame widths are compared, not the pixels.
  EXPECT_EQ(IconWidths(InstallerPath()), viewer) << "the installer's icon is made from the same artwork";
}

TEST(PortableZip, HoldsExactlyTheDistFolder) {
  ui_toolkit::CZipArchive zip;
  ASSERT_TRUE(zip.OpenFile(PortableZipPath())) << "no portable zip in build/packages";
  std::vector<std::wstring> names;
  for (const std::wstring& name : zip.Names())
    if (!name.ends_with(L"/")) names.push_back(Backslashes(name));
  std::sort(names.begin(), names.end());
  const std::vector<std::wstring> files = DistFiles();
  ASSERT_EQ(names, files);
  for (const std::wstring& file : files) {
    std::vector<std::uint8_t> packed;
    ASSERT_TRUE(zip.Read(file, packed)) << Narrow(file);
    // Each file is read from the zip and compared byte for byte with its copy in dist.
    EXPECT_TRUE(packed == ReadBytes(DistDirectory() + file)) << Narrow(file) << " differs from dist";
  }
}
