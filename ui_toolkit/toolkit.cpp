/*
 * Holds the toolkit's process-wide state. This covers the module handle, the package archive, the
 * embedded archive, the text source, and two picture caches. Initialise and UsePackage clear both
 * caches before opening a new package, so no picture from an old package is served. The embedded
 * archive is opened lazily from the module's resource on first use. Picture decodes and caches by
 * source plus normalised name. Its dpi overload builds a picture of the scaled size from the base
 * file or its double-size file, cached separately under a key that includes the dpi.
 */
#include "ui_toolkit/toolkit.h"

#include <cstring>

#include "basic_lib/dpi_scale.h"
#include "basic_lib/singleton.h"
#include "image/resample.h"

namespace ui_toolkit {
namespace {

// Premultiplied pixels average correctly by area, so the picture is resampled as it is.
std::unique_ptr<CPicture> Resized(const CPicture& from, int width, int height) {
  image::BgraBuffer in, out;
  in.Resize(from.width(), from.height());
  // The pixels are copied into the resampler's buffer as they are, with no conversion.
  std::memcpy(in.pixels.data(), from.pixels(), in.pixels.size() * sizeof(std::uint32_t));
  if (!image::Resample(in, width, height, image::ResampleFilter::kArea, out)) return nullptr;
  auto picture = CPicture::Create(width, height);
  // When the picture cannot be created, null is returned.
  if (picture) std::memcpy(picture->pixels(), out.pixels.data(), out.pixels.size() * sizeof(std::uint32_t));
  return picture;
}

}  // namespace

CToolkit& CToolkit::Get() { return basic_lib::CSingletonT<CToolkit>::Instance(); }

bool CToolkit::Initialise(HINSTANCE instance, const std::wstring& resource_folder, const std::wstring& package_name) {
  instance_ = instance;
  pictures_.clear();
  scaled_.clear();
  std::wstring path = resource_folder;
  // A separator is added only when the folder is non-empty and lacks one; an empty folder leaves
  // the package name as given.
  if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
  return package_.OpenFile(path + package_name);
}

bool CToolkit::UsePackage(std::vector<std::uint8_t> bytes) {
  pictures_.clear();
  scaled_.clear();
  return package_.Open(std::move(bytes));
}

void CToolkit::Shutdown() {
  pictures_.clear();
  scaled_.clear();
  package_ = CZipArchive{};
  embedded_ = CZipArchive{};
  embedded_tried_ = false;
  texts_ = nullptr;
}

CZipArchive& CToolkit::Archive(PackageSource source) {
  if (source == PackageSource::kResourcePackage) return package_;
  // The embedded archive is looked up only once; a failed lookup is not retried until Shutdown
  // resets the flag.
  if (!embedded_tried_) {
    embedded_tried_ = true;
    HMODULE module = instance();
    if (HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(kEmbeddedArchiveId), kEmbeddedArchiveType)) {
      const DWORD size = SizeofResource(module, res);
      if (const void* data = LockResource(LoadResource(module, res)); data && size)
        (void)embedded_.OpenView({static_cast<const std::uint8_t*>(data), size});
    }
  }
  return embedded_;
}

bool CToolkit::LoadLayout(const std::wstring& file, PackageSource source, LayoutDocument& out) {
  std::vector<std::uint8_t> bytes;
  return Archive(source).Read(file, bytes) && ParseLayout(bytes, out, texts_);
}

const CPicture* CToolkit::Picture(const std::wstring& file, PackageSource source) {
  if (file.empty()) return nullptr;
  // The prefix keeps files of the same name in the two archives apart in the cache.
  const std::wstring key = (source == PackageSource::kEmbedded ? L"e:" : L"p:") + ZipNameKey(file);
  auto it = pictures_.find(key);
  if (it == pictures_.end()) {
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<CPicture> picture;
    if (Archive(source).Read(file, bytes)) picture = CPicture::Decode(bytes);
    // Failed reads and failed decodes are cached as null, so a missing file is not read again.
    it = pictures_.emplace(key, std::move(picture)).first;
  }
  return it->second.get();
}

const CPicture* CToolkit::Picture(const std::wstring& file, PackageSource source, int dpi) {
  const CPicture* base = Picture(file, source);
  dpi = basic_lib::ValidDpi(dpi);
  // At 96 dpi, or when the file is missing, the base picture is returned unchanged.
  if (!base || dpi == basic_lib::kBaseDpi) return base;
  const int width = basic_lib::ScaleForDpi(base->width(), dpi), height = basic_lib::ScaleForDpi(base->height(), dpi);
  const CPicture* art = nullptr;
  // Only when the artwork scale is 2 is the double-size file tried; if it is missing, the base
  // picture is used instead.
  if (basic_lib::ArtworkScaleForDpi(dpi) == 2) art = Picture(basic_lib::DoubleSizeName(file), source);
  if (!art) art = base;
  // A picture already at the target size, such as a double-size file at exactly twice the base at
  // 192 dpi, is returned without resampling.
  if (art->width() == width && art->height() == height) return art;
  const std::wstring key =
      std::to_wstring(dpi) + (source == PackageSource::kEmbedded ? L":e:" : L":p:") + ZipNameKey(file);
  auto it = scaled_.find(key);
  if (it == scaled_.end()) it = scaled_.emplace(key, Resized(*art, width, height)).first;
  // A failed resample is cached as null and falls back to the base picture.
  return it->second ? it->second.get() : base;
}

}  // namespace ui_toolkit
