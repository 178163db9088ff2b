#pragma once
// A real printer for the tests: Wine's PostScript driver with a page description of ours (A4, colour),
// whose port pipes each job into Ghostscript, which rasterises it into a PPM file the test reads back.
// Installed in the test prefix and made the default printer.
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

inline constexpr wchar_t kTestPrinterName[] = L"Vistroma Test Printer";
// The resolution Ghostscript rasterises the pages at: an A4 page is 165 x 233 pixels.
inline constexpr int kTestPrinterDpi = 20;

// output: where the rasterised page lands (a Windows path of the host's file system, ASCII).
bool InstallTestPrinter(const std::wstring& output);

struct RasterPage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row
  [[nodiscard]] std::uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
// A binary PPM (P6, 8 bits) whole; false while it is missing or still being written.
bool ReadRasterPage(const std::wstring& path, RasterPage& page);

}  // namespace test_support
