#pragma once
// The toolkit's process-wide state: the module, the layout package "<exe folder>\resources\res.zip",
// the archive embedded in the program (resource "ZIPRES" 161), and the decoded pictures of both.
// UI thread only.
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "ui_toolkit/layout_document.h"
#include "ui_toolkit/picture.h"
#include "ui_toolkit/zip_archive.h"
#include "basic_lib/singleton.h"

namespace ui_toolkit {

// Where a layout and its pictures are read from.
enum class PackageSource { kResourcePackage, kEmbedded };

inline constexpr int kEmbeddedArchiveId = 161;
inline constexpr wchar_t kEmbeddedArchiveType[] = L"ZIPRES";

class CToolkit {
 public:
  static CToolkit& Get();

  // Opens resource_folder\package_name. False when the folder or the package is missing or unreadable;
  // the embedded archive stays usable either way.
  [[nodiscard]] bool Initialise(HINSTANCE instance, const std::wstring& resource_folder,
                                const std::wstring& package_name);
  // For tests: serve a package from memory.
  [[nodiscard]] bool UsePackage(std::vector<std::uint8_t> bytes);
  void Shutdown();

  // The module given to Initialise, or the program itself before that.
  [[nodiscard]] HINSTANCE instance() const { return instance_ ? instance_ : GetModuleHandleW(nullptr); }

  [[nodiscard]] bool Contains(const std::wstring& file, PackageSource source) { return Archive(source).Contains(file); }
  // Where layouts' text references are looked up (the language pack); without one they stay empty.
  void SetTextSource(TextSource texts) { texts_ = std::move(texts); }
  [[nodiscard]] bool LoadLayout(const std::wstring& file, PackageSource source, LayoutDocument& out);
  // The decoded picture of a package file, cached; null when it is missing or not a picture.
  [[nodiscard]] const CPicture* Picture(const std::wstring& file, PackageSource source);
  // The same picture for a window at dpi: its 100 % size scaled by the dpi rule. Above 96 dpi it is made
  // from the double-size file ("name@2x.png") where the package has one: as it is at 192 dpi, reduced by
  // area averaging in between, so nothing is enlarged that need not be.
  [[nodiscard]] const CPicture* Picture(const std::wstring& file, PackageSource source, int dpi);

 private:
  friend class basic_lib::CSingletonT<CToolkit>;
  CToolkit() = default;
  CZipArchive& Archive(PackageSource source);

  HINSTANCE instance_ = nullptr;
  CZipArchive package_;
  CZipArchive embedded_;
  bool embedded_tried_ = false;
  TextSource texts_;
  std::map<std::wstring, std::unique_ptr<CPicture>> pictures_;  // key: source + lower-case name; null = failed
  std::map<std::wstring, std::unique_ptr<CPicture>> scaled_;    // key: dpi + the key above
};

}  // namespace ui_toolkit
