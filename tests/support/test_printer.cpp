/*
 * Sets up a printer for the tests under Wine and reads back what it prints. InstallTestPrinter
 * writes the PPD into the driver folder and registers a driver built on Wine's PostScript driver
 * with it. It then removes any printer of the same name, adds one whose port pipes each job to
 * Ghostscript writing a PPM at the given path, and makes that printer the default. ReadRasterPage
 * later parses that PPM into packed RGB pixels, and it fails until the file is whole, so a test
 * can poll it.
 */
#include "tests/support/test_printer.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstring>

#include "tests/support/files.h"

namespace test_support {
namespace {

// Just enough of a PostScript printer description for Wine's driver: one colour A4 page size.
constexpr char kPpd[] = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VTEST.PPD"
*Manufacturer: "Vistroma"
*Product: "(Vistroma Test PostScript)"
*ModelName: "Vistroma Test PostScript"
*ShortNickName: "Vistroma Test PostScript"
*NickName: "Vistroma Test PostScript"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*DefaultResolution: 300dpi
)ppd";
// The printer's pDriverName names the driver by this same string, so both entries use it.
constexpr wchar_t kDriverName[] = L"Vistroma Test PostScript";
constexpr wchar_t kPpdName[] = L"vistroma_test.ppd";

// The host's name for a Windows path, through Wine's own export; empty outside Wine.
std::string UnixPath(const std::wstring& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  // wine_get_unix_file_name is looked up in kernel32 at run time, so a null lookup means no such
  // export and an empty result; the returned buffer is freed with HeapFree once copied.
  const auto to_unix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  char* unix_path = to_unix ? to_unix(path.c_str()) : nullptr;
  if (!unix_path) return {};
  std::string result = unix_path;
  HeapFree(GetProcessHeap(), 0, unix_path);
  return result;
}

}  // namespace

bool InstallTestPrinter(const std::wstring& output) {
  const std::string unix_output = UnixPath(output);
  // The Unix path goes between single quotes in the shell command below, where a quote inside it
  // would end the quoting; such paths, and runs without the export, give false.
  if (unix_output.empty() || unix_output.find('\'') != std::string::npos) return false;
  // The driver reads its description from the driver folder.
  wchar_t folder[MAX_PATH] = {};
  DWORD size = 0;
  // Level 1 of the local driver directory; the buffer size is passed in bytes, which sizeof gives.
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof(folder), &size))
    return false;
  // Version 3 drivers keep their files in the 3 subfolder, matching cVersion below;
  // CreateDirectoryW failing on an existing folder is ignored.
  const std::wstring versioned = std::wstring(folder) + L"\\3\\";
  CreateDirectoryW(versioned.c_str(), nullptr);
  if (!WriteBytes(versioned + kPpdName, std::vector<std::uint8_t>(kPpd, kPpd + std::strlen(kPpd)))) return false;
  DRIVER_INFO_3W driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<LPWSTR>(kDriverName);
  // wineps.drv serves as both driver and config file; the data file is the bare PPD name written
  // into the folder above.
  driver.pDriverPath = const_cast<LPWSTR>(L"wineps.drv");
  driver.pDataFile = const_cast<LPWSTR>(kPpdName);
  driver.pConfigFile = const_cast<LPWSTR>(L"wineps.drv");
  if (!AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver))) return false;
  // A printer left by an earlier run may point elsewhere.
  HANDLE old = nullptr;
  PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
  // Deleting before adding makes each run's port point at that run's own output file.
  if (OpenPrinterW(const_cast<LPWSTR>(kTestPrinterName), &old, &all)) {
    DeletePrinter(old);
    ClosePrinter(old);
  }
  // A port that starts with a bar is a command the job is piped into.
  const std::string command =
      "|gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r" + std::to_string(kTestPrinterDpi) + " -sOutputFile='" +
      unix_output + "' -";
  // Widens each byte to one wchar_t, which leaves ASCII text unchanged.
  std::wstring port(command.begin(), command.end());
  PRINTER_INFO_2W printer{};
  printer.pPrinterName = const_cast<LPWSTR>(kTestPrinterName);
  printer.pPortName = port.data();
  printer.pDriverName = const_cast<LPWSTR>(kDriverName);
  printer.pPrintProcessor = const_cast<LPWSTR>(L"WinPrint");
  printer.pDatatype = const_cast<LPWSTR>(L"RAW");
  printer.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  // The handle is only closed; the printer stays registered.
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer));
  if (!added) return false;
  ClosePrinter(added);
  return SetDefaultPrinterW(kTestPrinterName) != FALSE;
}

bool ReadRasterPage(const std::wstring& path, RasterPage& page) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  // "P6", then width, height and the largest value, each after white space or comments.
  size_t at = 0;
  // Skips white space and # comments up to the newline, then reads decimal digits; it stops taking
  // digits once value reaches 100000, so a long run cannot overflow int, and it fails when no
  // digit was read.
  const auto number = [&](int& value) {
    while (at < bytes.size()) {
      if (bytes[at] == '#') {
        while (at < bytes.size() && bytes[at] != '\n') ++at;
      } else if (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t') {
        ++at;
      } else {
        break;
      }
    }
    value = 0;
    const size_t start = at;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && value < 100000) value = value * 10 + (bytes[at++] - '0');
    return at > start;
  };
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') return false;
  at = 2;
  int w = 0, h = 0, largest = 0;
  // Only 8-bit samples (largest value 255) are read; a zero width or height fails as well.
  if (!number(w) || !number(h) || !number(largest) || largest != 255 || w <= 0 || h <= 0) return false;
  // PPM puts exactly one white-space byte after the largest value, and the samples follow it
  // directly.
  ++at;  // the one white-space byte before the samples
  // For a 165 x 233 page this is 165 * 233 * 3 = 115335 bytes; a shorter file is taken as still
  // being written.
  const size_t samples = static_cast<size_t>(w) * h * 3;
  if (bytes.size() < at + samples) return false;
  page.width = w;
  page.height = h;
  page.rgb.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < page.rgb.size(); ++i) {
    const std::uint8_t* p = &bytes[at + i * 3];
    // Packs three bytes as 0xRRGGBB, so bytes 0x12, 0x34, 0x56 become 0x123456; p[1] is promoted
    // to int before the shift.
    page.rgb[i] = (static_cast<std::uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
  }
  return true;
}

}  // namespace test_support
