#pragma once
// Reader of a Windows program's or DLL's headers and import table, from its bytes: pure logic, no system
// call, so the same reading serves for every binary that ships, the installer included, whatever the
// system running the test would make of it. Every offset and size is checked against the bytes; a file
// that is not a well-formed PE image reads as nothing.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace test_support {

struct PeImage {
  static constexpr std::uint16_t kMachineI386 = 0x014C;
  static constexpr std::uint16_t kMachineAmd64 = 0x8664;
  static constexpr std::uint16_t kMagicPe32 = 0x010B;      // 32-bit optional header
  static constexpr std::uint16_t kMagicPe32Plus = 0x020B;  // 64-bit optional header
  static constexpr std::uint16_t kSubsystemGui = 2;
  static constexpr std::uint16_t kSubsystemConsole = 3;
  static constexpr std::uint16_t kCharacteristicDll = 0x2000;

  std::uint16_t machine = 0;
  std::uint16_t magic = 0;
  std::uint16_t subsystem = 0;
  std::uint16_t characteristics = 0;
  // The DLL names of the import directory, in the order it lists them.
  std::vector<std::string> imports;
  // Whether the image has a delay-load import directory, whose DLLs are not in imports.
  bool delay_imports = false;
  // Whether it has a resource directory (where a version block lives).
  bool resources = false;

  [[nodiscard]] bool Is64Bit() const { return machine == kMachineAmd64 && magic == kMagicPe32Plus; }
  [[nodiscard]] bool IsDll() const { return (characteristics & kCharacteristicDll) != 0; }
};

// The image's headers and imports; nothing when the bytes are not a well-formed PE image.
[[nodiscard]] std::optional<PeImage> ReadPeImage(std::span<const std::uint8_t> file);

}  // namespace test_support
