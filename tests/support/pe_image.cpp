/*
 * Reads a PE image's headers and the DLL names of its import table from raw bytes. Bytes gives
 * bounds-checked little-endian reads that return nothing rather than reading past the end.
 * ReadPeImage walks the DOS header, file header, optional header, data directories, section table
 * and import descriptors in that order, and any failed read or count over its cap ends in an empty
 * result. The section list is built first because the file_offset lambda needs it to turn the
 * import directory's addresses into file offsets.
 */
#include "tests/support/pe_image.h"

#include <algorithm>

namespace test_support {
namespace {

// Little-endian fields at checked offsets.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}
  [[nodiscard]] bool Fits(std::uint64_t offset, std::uint64_t size) const {
    // Compares size with what is left after offset, so offset plus size is never computed and
    // cannot overflow.
    return offset <= data_.size() && size <= data_.size() - offset;
  }
  [[nodiscard]] std::optional<std::uint16_t> U16(std::uint64_t at) const {
    if (!Fits(at, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(data_[at] | data_[at + 1] << 8);
  }
  [[nodiscard]] std::optional<std::uint32_t> U32(std::uint64_t at) const {
    if (!Fits(at, 4)) return std::nullopt;
    return static_cast<std::uint32_t>(data_[at]) | static_cast<std::uint32_t>(data_[at + 1]) << 8 |
           static_cast<std::uint32_t>(data_[at + 2]) << 16 | static_cast<std::uint32_t>(data_[at + 3]) << 24;
  }
  // A zero-terminated name of at most max characters, all of it inside the data.
  [[nodiscard]] std::optional<std::string> Name(std::uint64_t at, std::size_t max) const {
    if (!Fits(at, 1)) return std::nullopt;
    const auto begin = data_.begin() + static_cast<std::ptrdiff_t>(at);
    // Searches at most max + 1 bytes: with max 256, a name of 256 characters still has room for
    // its zero. A name cut off by the end of the data or by the limit gives nothing, and so does
    // an empty name.
    const auto limit = data_.size() - at > max + 1 ? begin + static_cast<std::ptrdiff_t>(max + 1) : data_.end();
    const auto end = std::find(begin, limit, std::uint8_t{0});
    if (end == limit || end == begin) return std::nullopt;
    return std::string(begin, end);
  }

 private:
  std::span<const std::uint8_t> data_;
};

struct Section {
  std::uint32_t virtual_address;
  std::uint32_t virtual_size;
  std::uint32_t raw_offset;
  std::uint32_t raw_size;
};

constexpr std::uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr std::size_t kMaxSections = 96;            // what the loader accepts
constexpr std::size_t kMaxImports = 1024;
constexpr std::size_t kMaxDllName = 256;
constexpr std::uint32_t kImportDirectory = 1;
constexpr std::uint32_t kResourceDirectory = 2;
constexpr std::uint32_t kDelayImportDirectory = 13;

}  // namespace

std::optional<PeImage> ReadPeImage(std::span<const std::uint8_t> file) {
  const Bytes bytes(file);
  // A read past the end gives nothing, which never equals the value, so a file that is too short
  // fails here.
  if (bytes.U16(0) != 0x5A4D) return std::nullopt;  // "MZ"
  const auto nt = bytes.U32(0x3C);
  if (!nt || bytes.U32(*nt) != kPeSignature) return std::nullopt;
  // The file header follows the four signature bytes and is 20 bytes long; with 0x80 at 0x3C it
  // starts at 0x84, and the optional header at 0x98.
  const std::uint64_t file_header = std::uint64_t{*nt} + 4;
  const std::uint64_t optional = file_header + 20;
  PeImage pe;
  const auto machine = bytes.U16(file_header);
  const auto section_count = bytes.U16(file_header + 2);
  const auto optional_size = bytes.U16(file_header + 16);
  const auto characteristics = bytes.U16(file_header + 18);
  const auto magic = bytes.U16(optional);
  if (!machine || !section_count || !optional_size || !characteristics || !magic) return std::nullopt;
  pe.machine = *machine;
  pe.characteristics = *characteristics;
  pe.magic = *magic;
  if (pe.magic != PeImage::kMagicPe32 && pe.magic != PeImage::kMagicPe32Plus) return std::nullopt;
  const bool plus = pe.magic == PeImage::kMagicPe32Plus;
  const auto subsystem = bytes.U16(optional + 68);
  // The directory count sits at 92 in a 32-bit optional header and at 108 in a 64-bit one, and the
  // directories follow right after it.
  const auto directory_count = bytes.U32(optional + (plus ? 108 : 92));
  if (!subsystem || !directory_count) return std::nullopt;
  pe.subsystem = *subsystem;
  const std::uint64_t directories = optional + (plus ? 112 : 96);
  // The data directories lie inside the optional header the file header sizes.
  const auto directory = [&](std::uint32_t index) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
    // A directory beyond the count counts as absent, with an address and size of zero.
    if (index >= *directory_count) return std::pair<std::uint32_t, std::uint32_t>{0, 0};
    const std::uint64_t at = directories + std::uint64_t{index} * 8;
    // For example, a 64-bit header of 240 bytes holds directory 13 at 216 to 224 from its start,
    // which is inside it.
    if (at + 8 > optional + *optional_size) return std::nullopt;
    const auto rva = bytes.U32(at);
    const auto size = bytes.U32(at + 4);
    if (!rva || !size) return std::nullopt;
    return std::pair{*rva, *size};
  };

  if (*section_count > kMaxSections) return std::nullopt;
  std::vector<Section> sections;
  // The section table starts where the optional header ends, at the size the file header gives,
  // with 40 bytes per entry.
  const std::uint64_t section_table = optional + *optional_size;
  for (std::uint16_t i = 0; i < *section_count; ++i) {
    const std::uint64_t at = section_table + std::uint64_t{i} * 40;
    const auto virtual_size = bytes.U32(at + 8);
    const auto virtual_address = bytes.U32(at + 12);
    const auto raw_size = bytes.U32(at + 16);
    const auto raw_offset = bytes.U32(at + 20);
    if (!virtual_size || !virtual_address || !raw_size || !raw_offset) return std::nullopt;
    sections.push_back({*virtual_address, *virtual_size, *raw_offset, *raw_size});
  }
  // Where an address of the loaded image lies in the file: inside the raw data of a section.
  const auto file_offset = [&](std::uint32_t rva) -> std::optional<std::uint64_t> {
    for (const Section& s : sections)
      if (rva >= s.virtual_address && rva - s.virtual_address < s.raw_size &&
          rva - s.virtual_address < std::max(s.virtual_size, s.raw_size))
        return std::uint64_t{s.raw_offset} + (rva - s.virtual_address);
    return std::nullopt;
  };

  const auto imports = directory(kImportDirectory);
  const auto delay = directory(kDelayImportDirectory);
  const auto resources = directory(kResourceDirectory);
  if (!imports || !delay || !resources) return std::nullopt;
  pe.delay_imports = delay->first != 0;
  pe.resources = resources->first != 0;
  // A missing import directory is still well-formed, and the image comes back with no imports.
  if (imports->first == 0) return pe;
  auto at = file_offset(imports->first);
  if (!at) return std::nullopt;
  // Descriptors of 20 bytes up to the one whose fields are all zero; the name's address is at 12.
  for (std::size_t n = 0;; ++n, *at += 20) {
    // The zero descriptor must come within the first kMaxImports + 1, so at most kMaxImports names
    // are read; a descriptor running past the data also gives nothing.
    if (n > kMaxImports || !bytes.Fits(*at, 20)) return std::nullopt;
    const auto lookup = bytes.U32(*at);
    const auto name_rva = bytes.U32(*at + 12);
    const auto thunks = bytes.U32(*at + 16);
    // These reads need no check, since Fits already covered all 20 bytes.
    if (*lookup == 0 && *name_rva == 0 && *thunks == 0) break;
    const auto name_at = file_offset(*name_rva);
    if (!name_at) return std::nullopt;
    auto name = bytes.Name(*name_at, kMaxDllName);
    if (!name) return std::nullopt;
    pe.imports.push_back(std::move(*name));
  }
  return pe;
}

}  // namespace test_support
