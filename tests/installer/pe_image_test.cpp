// The PE reader against objdump's reading of two real binaries: a 64-bit DLL built for the purpose and
// NSIS's 32-bit installer stub (tests/installer/CMakeLists.txt writes both readings at build time). And
// damaged copies of them read as nothing, or as the whole, never past their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/pe_image.h"
#include "tests/support/test_paths.h"

namespace {

using test_support::PeImage;
using test_support::ReadPeImage;

// Each fixture sits under fixtures\pe in the test binaries' folder, with the binary and its
// objdump reading side by side, e.g. pe_fixture.dll and pe_fixture.dll.objdump.
std::wstring FixturePath(const std::wstring& name) { return test_support::TestBinDirectory() + L"fixtures\\pe\\" + name; }

// What objdump -p printed: the file format, the optional header's magic, the subsystem, the
// characteristics, the import directory's DLL names and whether the delay-import and resource
// directories are there.
struct ObjdumpReading {
  std::string format;
  unsigned magic = 0, subsystem = 0, characteristics = 0;
  std::vector<std::string> imports;
  bool delay_imports = false, resources = false;
};

// Reads the saved objdump -p text line by line and keeps the fields that any line names. A field
// whose line is absent keeps its default (empty, zero or false), and DLL names stay in the order
// objdump printed them.
ObjdumpReading ReadObjdump(const std::wstring& name) {
  std::istringstream text(test_support::ReadText(FixturePath(name)));
  ObjdumpReading reading;
  for (std::string line; std::getline(text, line);) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    // "file format " is 12 characters long, so a line ending "file format pei-x86-64" gives
    // "pei-x86-64".
    if (const auto at = line.find("file format "); at != std::string::npos) reading.format = line.substr(at + 12);
    // objdump prints these in hex without a prefix, so "Magic 020b" reads as 0x20b; std::stoul
    // throws if the second word is not a number.
    if (first == "Magic") reading.magic = std::stoul(second, nullptr, 16);
    if (first == "Subsystem") reading.subsystem = std::stoul(second, nullptr, 16);
    // Only a Characteristics line whose value starts with 0x is taken, so other lines that begin
    // with that word leave the field alone.
    if (first == "Characteristics" && second.rfind("0x", 0) == 0) reading.characteristics = std::stoul(second, nullptr, 16);
    if (line.find("DLL Name: ") != std::string::npos) reading.imports.push_back(line.substr(line.find(": ") + 2));
    // "Entry d 0000000000000000 00000000 Delay Import Directory": the directory's address is the third word.
    std::string address;
    // The first two words are already consumed, so this reads the third. It is converted only on
    // the two Entry lines below, so on other lines it may be empty.
    words >> address;
    if (first == "Entry" && line.find("Delay Import Directory") != std::string::npos)
      reading.delay_imports = std::stoull(address, nullptr, 16) != 0;
    if (first == "Entry" && line.find("Resource Directory") != std::string::npos)
      reading.resources = std::stoull(address, nullptr, 16) != 0;
  }
  return reading;
}

// Compares just the fields that objdump's reading holds; the machine and the derived answers
// (64-bit, DLL) are checked by each test itself.
void ExpectSameAsObjdump(const PeImage& pe, const ObjdumpReading& objdump) {
  EXPECT_EQ(pe.magic, objdump.magic);
  EXPECT_EQ(pe.subsystem, objdump.subsystem);
  EXPECT_EQ(pe.characteristics, objdump.characteristics);
  EXPECT_EQ(pe.imports, objdump.imports);
  EXPECT_EQ(pe.delay_imports, objdump.delay_imports);
  EXPECT_EQ(pe.resources, objdump.resources);
}

// Reads four bytes little-endian: 78 56 34 12 gives 0x12345678. The top byte is widened to 32
// unsigned bits before the 24-bit shift, because a byte of 0x80 or more shifted as an int would
// pass int's range.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// Writes v little-endian, lowest byte first, the inverse of U32.
void PutU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

TEST(PeImage, Reads64BitDllAsObjdumpDoes) {
  const auto bytes = test_support::ReadBytes(FixturePath(L"pe_fixture.dll"));
  ASSERT_FALSE(bytes.empty());
  const ObjdumpReading objdump = ReadObjdump(L"pe_fixture.dll.objdump");
  // Checking the format first ties the reading to the right binary and proves it was parsed before
  // any field is compared.
  ASSERT_EQ(objdump.format, "pei-x86-64");
  ASSERT_FALSE(objdump.imports.empty()) << "objdump's reading is there";
  const auto pe = ReadPeImage(bytes);
  ASSERT_TRUE(pe.has_value());
  EXPECT_EQ(pe->machine, PeImage::kMachineAmd64);
  EXPECT_TRUE(pe->Is64Bit());
  EXPECT_TRUE(pe->IsDll());
  ExpectSameAsObjdump(*pe, objdump);
  // The fixture calls MessageBeep, GetFileVersionInfoSizeW and GetTickCount, one function from
  // each of these DLLs.
  for (const char* dll : {"KERNEL32.dll", "USER32.dll", "VERSION.dll"})
    EXPECT_NE(std::find(pe->imports.begin(), pe->imports.end(), dll), pe->imports.end()) << dll;
}

TEST(PeImage, Reads32BitProgramAsObjdumpDoes) {
  const auto bytes = test_support::ReadBytes(FixturePath(L"nsis_x86_stub.exe"));
  ASSERT_FALSE(bytes.empty());
  const ObjdumpReading objdump = ReadObjdump(L"nsis_x86_stub.exe.objdump");
  ASSERT_EQ(objdump.format, "pei-i386");
  const auto pe = ReadPeImage(bytes);
  ASSERT_TRUE(pe.has_value());
  EXPECT_EQ(pe->machine, PeImage::kMachineI386);
  EXPECT_FALSE(pe->Is64Bit());
  EXPECT_FALSE(pe->IsDll());
  EXPECT_EQ(pe->subsystem, PeImage::kSubsystemGui);
  ExpectSameAsObjdump(*pe, objdump);
}

TEST(PeImage, EveryTruncationReadsAsNothingOrAsTheWhole) {
  const auto bytes = test_support::ReadBytes(FixturePath(L"pe_fixture.dll"));
  ASSERT_FALSE(bytes.empty());
  const auto whole = ReadPeImage(bytes);
  ASSERT_TRUE(whole.has_value());
  // Every length up to 4096 bytes is tried, then every 97th, which bounds the run on a large file;
  // the full length itself is never tried here.
  for (std::size_t size = 0; size < bytes.size(); size += size < 4096 ? 1 : 97) {
    const auto part = ReadPeImage(std::span(bytes.data(), size));
    // A cut copy may read as nothing; if it reads at all, it must agree with the whole on imports
    // and machine.
    if (part) {
      EXPECT_EQ(part->imports, whole->imports) << "cut at " << size;
      EXPECT_EQ(part->machine, whole->machine) << "cut at " << size;
    }
  }
  // 0x40 bytes hold only the DOS header, whose last field at 0x3C points to NT headers that lie
  // beyond the cut.
  EXPECT_FALSE(ReadPeImage(std::span(bytes.data(), 0x40)).has_value()) << "headers cut off";
}

TEST(PeImage, DamagedHeadersReadAsNothing) {
  const auto bytes = test_support::ReadBytes(FixturePath(L"pe_fixture.dll"));
  ASSERT_FALSE(bytes.empty());
  // e_lfanew, at 0x3C, gives the file offset of the NT headers.
  const std::size_t nt = U32(bytes, 0x3C);
  // The offsets below assume the PE32+ layout of the fixture.
  const bool plus = true;  // the fixture is 64-bit
  // The optional header follows the 4-byte signature and the 20-byte file header.
  const std::size_t optional = nt + 24;
  // Data directories start at 112 in PE32+ (96 in PE32) and take 8 bytes each; the import
  // directory is entry 1, hence the +8.
  const std::size_t import_directory = optional + (plus ? 112 : 96) + 8;

  auto no_mz = bytes;
  no_mz[0] = 'X';
  EXPECT_FALSE(ReadPeImage(no_mz).has_value());

  auto far_nt = bytes;
  // An offset this large puts the NT headers far beyond any fixture's length.
  PutU32(far_nt, 0x3C, 0xFFFFFFF0u);
  EXPECT_FALSE(ReadPeImage(far_nt).has_value()) << "NT headers past the end";

  auto many_sections = bytes;
  // NumberOfSections is the file header's second field, at nt + 4 + 2.
  many_sections[nt + 6] = 0xFF;
  many_sections[nt + 7] = 0xFF;
  EXPECT_FALSE(ReadPeImage(many_sections).has_value()) << "65535 sections";

  auto imports_nowhere = bytes;
  // No section's addresses reach RVA 0x7FFFFFF0.
  PutU32(imports_nowhere, import_directory, 0x7FFFFFF0u);
  EXPECT_FALSE(ReadPeImage(imports_nowhere).has_value()) << "import directory outside every section";

  // The first descriptor's name moved outside every section.
  const auto whole = ReadPeImage(bytes);
  ASSERT_TRUE(whole.has_value());
  auto name_nowhere = bytes;
  const std::uint32_t import_rva = U32(bytes, import_directory);
  // The import directory's section: the one whose addresses hold it (the section table follows the
  // optional header).
  const std::size_t sections = optional + static_cast<std::size_t>(bytes[nt + 20] | bytes[nt + 21] << 8);
  const std::size_t section_count = static_cast<std::size_t>(bytes[nt + 6] | bytes[nt + 7] << 8);
  std::size_t descriptor = 0;
  for (std::size_t s = 0; s < section_count; ++s) {
    // Each section header is 40 bytes: VirtualAddress at 12, SizeOfRawData at 16, PointerToRawData
    // at 20.
    const std::size_t header = sections + s * 40;
    const std::uint32_t va = U32(bytes, header + 12), raw_size = U32(bytes, header + 16), raw = U32(bytes, header + 20);
    // Maps the RVA to a file offset: a section at 0x2000 with raw data at 0x1400 puts RVA 0x2100
    // at 0x1500.
    if (import_rva >= va && import_rva - va < raw_size) descriptor = raw + (import_rva - va);
  }
  // Zero means no section held the directory; the DOS header sits at offset 0, so no descriptor
  // can.
  ASSERT_NE(descriptor, 0u);
  // The Name RVA is at offset 12 of the import descriptor, after OriginalFirstThunk, TimeDateStamp
  // and ForwarderChain.
  PutU32(name_nowhere, descriptor + 12, 0x7FFFFFF0u);
  EXPECT_FALSE(ReadPeImage(name_nowhere).has_value()) << "a DLL name outside every section";
}
