#include "image/image_loader.h"

#include <shlwapi.h>
#include <versionhelpers.h>

#include <cstring>
#include <optional>
#include <span>

#include "basic_lib/gdiplus.h"
#include "basic_lib/launch_profile.h"
#include "basic_lib/scoped_handle.h"
#include "basic_lib/shared_file_stream.h"
#include "image/colour_transform.h"
#include "image/enhancement.h"
#include "image/jpeg_markers.h"
#include "image/jpeg_source.h"
#include "image/obj_image.h"
#include "image/orientation.h"
#include "image/picture_header.h"
#include "image/png_source.h"
#include "image/reducible_image.h"
#include "image/resample.h"
#include "image/wic_factory.h"

namespace image {
namespace {

using Microsoft::WRL::ComPtr;

// Whether w x h 32-bit pixels could ever be held: they fit in the whole budget.
bool FitsBudget(unsigned long long w, unsigned long long h) {
  return w > 0 && h > 0 && LevelBytes(w, h, 1) <= CPixelBudget::Instance().bytes();
}

// What the file's header declares, and the verdict on it. A file whose header we do not read passes here
// and is judged by the size its decoder reports.
struct HeaderVerdict {
  bool showable = false;
  std::optional<DeclaredPicture> declared;
};

HeaderVerdict JudgeHeader(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
  const std::uint64_t file_bytes = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  const size_t dot = path.find_last_of(L'.');
  HeaderVerdict verdict;
  verdict.declared = ReadPictureHeader(ReadFileHead(path, 256 << 10),
                                       dot == std::wstring::npos ? std::wstring_view() : std::wstring_view(path).substr(dot));
  verdict.showable = !verdict.declared || JudgeDeclaredSize(*verdict.declared, file_bytes,
                                                            CPixelBudget::Instance().bytes()) == SizeVerdict::kShowable;
  return verdict;
}

// A PNG whose full decode (the platform's decoder holds a copy of its own) does not fit in the budget.
bool BeyondFullPngDecode(const std::optional<DeclaredPicture>& declared) {
  return declared && declared->format == HeaderFormat::kPng &&
         !DecodableWithin(declared->width, declared->height, DecodeScaling::kNone, CPixelBudget::Instance().bytes());
}

// What the decoder said after opening, for the formats whose header is not read above.
bool ReportedSizeShowable(const CWICImageLoader& loader) {
  UINT w = 0, h = 0;
  if (!loader.source || FAILED(loader.source->GetSize(&w, &h))) return false;
  return DecodableWithin(w, h, ScalingOf(loader), CPixelBudget::Instance().bytes());
}

std::vector<std::uint8_t> ReadWholeFile(const std::wstring& path) {
  basic_lib::ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 || size.QuadPart > (1ll << 31)) return {};
  std::vector<std::uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) return {};
  bytes.resize(read);
  return bytes;
}

bool SourceHasSize(const CWICImageLoader& loader) {
  UINT w = 0, h = 0;
  return loader.source && SUCCEEDED(loader.source->GetSize(&w, &h)) && w > 0 && h > 0;
}

void ApplyOrientationPolicy(CWICImageLoader& loader, const OpenOptions& options) {
  loader.info.orientation = OrientationPolicy(loader.info.orientation, IsWindows8OrGreater(), options.orientation_by_tag);
}

// Shooting information from an EXIF block our own decoders found in the file (a TIFF header and its
// directories; empty when there is none), read by our own parser.
void ReadOwnExif(CWICImageLoader& loader, std::span<const std::uint8_t> tiff, double dpi, const OpenOptions& options) {
  ExifBlock block;
  if (!tiff.empty()) (void)ParseExif(tiff, block);
  const auto exif = MakeParsedExifSource(std::move(block));
  ReadExifInfo(loader.info, exif.get(), dpi);
  ApplyOrientationPolicy(loader, options);
}

std::shared_ptr<CWICImageLoader> OpenJpeg(const std::wstring& path, const OpenOptions& options) {
  std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  auto jpeg = CJpegImage::Open(std::move(bytes));
  if (!jpeg) return nullptr;
  auto loader = std::make_shared<CWICImageLoader>();
  loader->source = MakeReducibleSource(jpeg);
  loader->colour_context = JpegIccProfile(jpeg->bytes());
  const auto tiff = FindJpegExif(jpeg->bytes());
  ReadOwnExif(*loader, tiff ? *tiff : std::span<const std::uint8_t>(), jpeg->resolution(), options);
  return loader;
}

// A PNG too large for the platform's decoder, read a row at a time and reduced (png_source.h).
std::shared_ptr<CWICImageLoader> OpenLargePng(const std::wstring& path, const OpenOptions& options) {
  auto png = CPngImage::Open(path);
  if (!png) return nullptr;
  auto loader = std::make_shared<CWICImageLoader>();
  loader->source = MakeReducibleSource(png);
  loader->colour_context = png->icc_profile();
  ReadOwnExif(*loader, png->exif(), png->resolution(), options);
  return loader;
}

// A TIFF kind the platform's decoder opens but cannot decode (floating point with a predictor, for one)
// fails on its first row.
bool FirstRowDecodes(IWICBitmapFrameDecode* frame) {
  UINT w = 0, h = 0;
  ComPtr<IWICBitmapSource> bgra;
  if (FAILED(frame->GetSize(&w, &h)) || w == 0 || w > (1u << 24) ||
      FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &bgra)))
    return false;
  std::vector<BYTE> row(static_cast<size_t>(w) * 4);
  const WICRect first{0, 0, static_cast<INT>(w), 1};
  return SUCCEEDED(bgra->CopyPixels(&first, w * 4, static_cast<UINT>(row.size()), row.data()));
}

std::shared_ptr<CWICImageLoader> OpenWithWic(const std::wstring& path, const OpenOptions& options) {
  IWICImagingFactory* factory = ImagingFactory();
  if (!factory) return nullptr;
  ComPtr<IStream> stream;
  // Others may rename or delete the file while it is shown.
  if (FAILED(basic_lib::CreateSharedReadStream(path, &stream))) return nullptr;
  auto loader = std::make_shared<CWICImageLoader>();
  if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &loader->decoder)))
    return nullptr;
  GUID container{};
  loader->decoder->GetContainerFormat(&container);
  // Wine's own TGA decoder (a container Windows does not have) gets colour-mapped pictures wrong; the
  // FreeImage.dll decoder reads them, as it does on Windows.
  static constexpr GUID kWineTgaContainer = {0x0c44fda1, 0xa5c5, 0x4298, {0x96, 0x85, 0x47, 0x3f, 0xc1, 0x7c, 0xd3, 0x22}};
  if (container == kWineTgaContainer) return nullptr;
  UINT frames = 0;
  loader->decoder->GetFrameCount(&frames);
  UINT chosen = 0;
  if (container == GUID_ContainerFormatIco) {
    // The widest frame of an icon; the first of equals.
    UINT widest = 0;
    for (UINT i = 0; i < frames; ++i) {
      ComPtr<IWICBitmapFrameDecode> frame;
      UINT w = 0, h = 0;
      if (SUCCEEDED(loader->decoder->GetFrame(i, &frame)) && SUCCEEDED(frame->GetSize(&w, &h)) && w > widest) {
        widest = w;
        chosen = i;
      }
    }
  }
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(loader->decoder->GetFrame(chosen, &frame))) return nullptr;
  if (container == GUID_ContainerFormatTiff && !FirstRowDecodes(frame.Get())) return nullptr;
  UINT contexts = 0;
  if (SUCCEEDED(frame->GetColorContexts(0, nullptr, &contexts)) && contexts > 0) {
    ComPtr<IWICColorContext> context;
    IWICColorContext* raw = nullptr;
    UINT got = 0;
    if (SUCCEEDED(factory->CreateColorContext(&context)) && (raw = context.Get()) &&
        SUCCEEDED(frame->GetColorContexts(1, &raw, &got)) && got == 1) {
      WICColorContextType type{};
      UINT size = 0;
      if (SUCCEEDED(context->GetType(&type)) && type == WICColorContextProfile &&
          SUCCEEDED(context->GetProfileBytes(0, nullptr, &size)) && size > 0) {
        loader->colour_context.resize(size);
        if (FAILED(context->GetProfileBytes(size, loader->colour_context.data(), &size))) loader->colour_context.clear();
      }
    }
  }
  loader->source = frame;
  ReadExifInfo(loader->info, frame.Get(), ReadFileHead(path));
  ApplyOrientationPolicy(*loader, options);
  return SourceHasSize(*loader) ? loader : nullptr;
}

// GDI+ reads metafiles as images, not bitmaps: they are played into a bitmap of their own size.
std::unique_ptr<Gdiplus::Bitmap> GdiplusBitmap(const std::wstring& path) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(path.c_str());
  if (bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetWidth() > 0) return bitmap;
  Gdiplus::Image picture(path.c_str());
  if (picture.GetLastStatus() != Gdiplus::Ok || picture.GetType() != Gdiplus::ImageTypeMetafile) return nullptr;
  const UINT w = picture.GetWidth(), h = picture.GetHeight();
  // Played into a bitmap of its own and copied once more: twice its pixels within the budget.
  if (!DecodableWithin(w, h, DecodeScaling::kNone, CPixelBudget::Instance().bytes())) return nullptr;
  bitmap = std::make_unique<Gdiplus::Bitmap>(static_cast<INT>(w), static_cast<INT>(h), PixelFormat32bppARGB);
  if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  Gdiplus::Graphics g(bitmap.get());
  g.Clear(Gdiplus::Color(255, 255, 255, 255));
  g.DrawImage(&picture, 0, 0, static_cast<INT>(w), static_cast<INT>(h));
  return bitmap;
}

std::shared_ptr<CWICImageLoader> OpenWithGdiplus(const std::wstring& path) {
  IWICImagingFactory* factory = ImagingFactory();
  if (!factory) return nullptr;
  const std::unique_ptr<Gdiplus::Bitmap> bitmap = GdiplusBitmap(path);
  if (!bitmap) return nullptr;
  const UINT w = bitmap->GetWidth(), h = bitmap->GetHeight();
  if (!FitsBudget(w, h)) return nullptr;
  Gdiplus::BitmapData data{};
  Gdiplus::Rect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
  if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return nullptr;
  ComPtr<IWICBitmap> copy;
  const HRESULT made = factory->CreateBitmapFromMemory(w, h, GUID_WICPixelFormat32bppBGRA, static_cast<UINT>(data.Stride),
                                                       static_cast<UINT>(data.Stride) * h,
                                                       static_cast<BYTE*>(data.Scan0), &copy);
  bitmap->UnlockBits(&data);
  if (FAILED(made)) return nullptr;
  auto loader = std::make_shared<CWICImageLoader>();
  loader->source = copy;
  return loader;
}

std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::shared_ptr<CWICImageLoader> OpenWithFreeImage(const std::wstring& path, const OpenOptions& options) {
  std::wstring folder = options.freeimage_folder.empty() ? ProgramFolder() : options.freeimage_folder;
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  const std::wstring library = folder + L"FreeImage.dll";
  if (!PathFileExistsW(library.c_str())) return nullptr;
  const basic_lib::ScopedModule module(LoadLibraryW(library.c_str()));
  if (!module) return nullptr;
  std::shared_ptr<CWICImageLoader> loader;
  using LoadImageFn = IUnknown*(__cdecl*)(const wchar_t*, IWICImagingFactory*);
  if (auto load = reinterpret_cast<LoadImageFn>(reinterpret_cast<void*>(GetProcAddress(module.get(), "load_image")))) {
    if (IUnknown* object = load(path.c_str(), ImagingFactory())) {
      ComPtr<IWICBitmapSource> source;
      if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source)))) {
        loader = std::make_shared<CWICImageLoader>();
        loader->source = source;
      }
      object->Release();
    }
  }
  return loader && SourceHasSize(*loader) ? loader : nullptr;
}

bool IsJpegFile(const std::wstring& path) {
  const std::vector<std::uint8_t> head = ReadFileHead(path, 3);
  return head.size() == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

bool IsTiffFile(const std::wstring& path) {
  const std::vector<std::uint8_t> head = ReadFileHead(path, 4);
  return head.size() == 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                              (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42));
}

}  // namespace

bool ReadSourcePixels(IWICBitmapSource* source, BgraBuffer& out) {
  if (!source) return false;
  ComPtr<IWICBitmapSource> converted;
  if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, source, &converted))) return false;
  UINT w = 0, h = 0;
  if (FAILED(converted->GetSize(&w, &h)) || !FitsBudget(w, h)) return false;
  out.Resize(static_cast<int>(w), static_cast<int>(h));
  return SUCCEEDED(converted->CopyPixels(nullptr, w * 4, w * 4 * h, reinterpret_cast<BYTE*>(out.pixels.data())));
}

ComPtr<IWICBitmap> MakeWicBitmap(const BgraBuffer& pixels) {
  ComPtr<IWICBitmap> bitmap;
  IWICImagingFactory* factory = ImagingFactory();
  if (!factory || pixels.empty()) return bitmap;
  const UINT stride = static_cast<UINT>(pixels.width) * 4;
  factory->CreateBitmapFromMemory(static_cast<UINT>(pixels.width), static_cast<UINT>(pixels.height),
                                  GUID_WICPixelFormat32bppBGRA, stride, stride * static_cast<UINT>(pixels.height),
                                  reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pixels.pixels.data())), &bitmap);
  return bitmap;
}

std::shared_ptr<const BgraBuffer> CWICImageLoader::FullPixels() const {
  std::lock_guard<std::mutex> hold(lock_);
  if (full_) return full_;
  UINT w = 0, h = 0;
  if (!source || FAILED(source->GetSize(&w, &h))) return nullptr;
  auto held = std::make_shared<HeldPixels<BgraBuffer>>();
  if (!(held->hold = CPixelBudget::Instance().Reserve(LevelBytes(w, h, 1)))) return nullptr;
  const auto reducible = ReducibleBehind(source.Get());
  if (!(reducible ? reducible->Decode(0, 0, held->pixels) : ReadSourcePixels(source.Get(), held->pixels))) return nullptr;
  full_ = std::shared_ptr<const BgraBuffer>(held, &held->pixels);
  return full_;
}

DecodeScaling ScalingOf(const CWICImageLoader& loader) {
  const auto reducible = ReducibleBehind(loader.source.Get());
  return reducible ? reducible->scaling() : DecodeScaling::kNone;
}

std::shared_ptr<CWICImageLoader> OpenImageFile(const std::wstring& path, const OpenOptions& options) {
  const HeaderVerdict header = JudgeHeader(path);
  if (!header.showable) return nullptr;
  std::shared_ptr<CWICImageLoader> loader;
  // The platform's decoder would hold such a PNG whole: it is read a row at a time and reduced instead.
  if (BeyondFullPngDecode(header.declared)) {
    loader = OpenLargePng(path, options);
    return loader && ReportedSizeShowable(*loader) ? loader : nullptr;
  }
  if (IsJpegFile(path)) loader = OpenJpeg(path, options);
  if (!loader) loader = OpenWithWic(path, options);
  // GDI+ reads TIFF through the same platform decoder; what that refused (LogLuv, say), GDI+ under Wine
  // turns into a black picture instead of failing. FreeImage.dll reads those kinds.
  if (!loader && !IsTiffFile(path)) loader = OpenWithGdiplus(path);
  if (!loader) loader = OpenWithFreeImage(path, options);
  return loader && ReportedSizeShowable(*loader) ? loader : nullptr;
}

std::pair<int, int> GetOrientedSize(const CWICImageLoader* loader) {
  UINT w = 0, h = 0;
  if (!loader || !loader->source || FAILED(loader->source->GetSize(&w, &h))) return {0, 0};
  if (TransformTurns(OrientationToTransform(loader->info.orientation))) std::swap(w, h);
  return {static_cast<int>(w), static_cast<int>(h)};
}

namespace {

// The stored picture at about w x h, under a hold of its own: a JPEG at the DCT scale covering it, a large
// PNG averaged down to it (or its full size, when that is smaller); anything else in full (the loader's
// copy, held with it). Null when it does not fit in the budget.
std::shared_ptr<const BgraBuffer> DecodeCovering(const CWICImageLoader& loader, int w, int h, PixelHold& hold) {
  const auto reducible = ReducibleBehind(loader.source.Get());
  if (!reducible) return loader.FullPixels();
  int dw = 0, dh = 0;
  reducible->ScaledSize(w, h, dw, dh);
  if (!(hold = CPixelBudget::Instance().Reserve(LevelBytes(dw, dh, 1)))) return nullptr;
  auto pixels = std::make_shared<BgraBuffer>();
  if (!reducible->Decode(w, h, *pixels)) return nullptr;
  return pixels;
}

bool DecodeToPixelsNow(const CWICImageLoader& loader, int width, int height, bool colour_manage, BgraBuffer& out) {
  if (width <= 0 || height <= 0 || !loader.source) return false;
  const std::uint32_t transform = OrientationToTransform(loader.info.orientation);
  if (TransformTurns(transform)) std::swap(width, height);
  // The result is held only as long as the budget allows it.
  if (LevelBytes(static_cast<unsigned>(width), static_cast<unsigned>(height), 1) > CPixelBudget::Instance().bytes())
    return false;
  // No more pixels decoded than the target needs: a JPEG at the DCT scale covering it, a large PNG reduced.
  PixelHold reserved;
  const auto decoded = DecodeCovering(loader, width, height, reserved);
  if (!decoded) return false;
  BgraBuffer sized;
  if (decoded->width != width || decoded->height != height) {
    if (!Resample(*decoded, width, height, ResampleFilter::kArea, sized)) return false;
  } else {
    sized = *decoded;
  }
  if (colour_manage && !loader.colour_context.empty())
    (void)TransformColours(loader.colour_context, ColourDirection::kToSrgb, sized);
  if (transform) ApplyTransform(sized, transform, sized);
  out = std::move(sized);
  return true;
}

}  // namespace

bool DecodeToPixels(const CWICImageLoader& loader, int width, int height, bool colour_manage, BgraBuffer& out) {
  // The launch's profile counts the process's first decode to a size, the one of the picture it opens with.
  basic_lib::MarkLaunchStage(basic_lib::LaunchStage::kDecodeStart);
  const bool decoded = DecodeToPixelsNow(loader, width, height, colour_manage, out);
  basic_lib::MarkLaunchStage(basic_lib::LaunchStage::kDecodeEnd);
  return decoded;
}


basic_lib::ScopedBitmap ComposePixels(const BgraBuffer& pixels, HBRUSH background) {
  FCObjImage image;
  if (!image.CreatePremultiplied(pixels)) return {};
  ApplyEnhancement(image);
  return ComposeToBitmap(image, background);
}

basic_lib::ScopedBitmap DecodeToSize(const CWICImageLoader& loader, int width, int height, bool colour_manage,
                                     HBRUSH background) {
  BgraBuffer pixels;
  if (!DecodeToPixels(loader, width, height, colour_manage, pixels)) return {};
  return ComposePixels(pixels, background);
}

ComPtr<IWICBitmap> GetFullSource(const CWICImageLoader& loader, bool colour_manage) {
  const std::uint32_t transform = OrientationToTransform(loader.info.orientation);
  ComPtr<IWICBitmap> memory;
  WICPixelFormatGUID format{};
  // An in-memory 32bppBGRA bitmap (from a fallback) is used as it is.
  const bool in_memory = SUCCEEDED(loader.source.As(&memory)) && SUCCEEDED(memory->GetPixelFormat(&format)) &&
                         format == GUID_WICPixelFormat32bppBGRA;
  if (in_memory && !transform) return memory;
  // Made only when the full size fits beside what is held already; the caller keeps it briefly.
  UINT full_w = 0, full_h = 0;
  if (FAILED(loader.source->GetSize(&full_w, &full_h))) return nullptr;
  const PixelHold reserved = CPixelBudget::Instance().Reserve(LevelBytes(full_w, full_h, 1));
  if (!reserved) return nullptr;
  const bool manage = !in_memory && colour_manage && !loader.colour_context.empty();
  const auto reducible = ReducibleBehind(loader.source.Get());
  if (reducible && !transform && !manage) {
    // Nothing to do to the pixels: straight from the decoder into the bitmap handed out.
    ComPtr<IWICBitmap> bitmap;
    IWICImagingFactory* factory = ImagingFactory();
    if (!factory || FAILED(factory->CreateBitmap(full_w, full_h, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad,
                                                 &bitmap)))
      return nullptr;
    ComPtr<IWICBitmapLock> lock;
    const WICRect all{0, 0, static_cast<INT>(full_w), static_cast<INT>(full_h)};
    UINT stride = 0, size = 0;
    BYTE* data = nullptr;
    if (FAILED(bitmap->Lock(&all, WICBitmapLockWrite, &lock)) || FAILED(lock->GetStride(&stride)) ||
        FAILED(lock->GetDataPointer(&size, &data)) || !reducible->DecodeInto(0, 0, data, static_cast<int>(stride)))
      return nullptr;
    return bitmap;
  }
  BgraBuffer pixels;
  if (in_memory) {
    if (!ReadSourcePixels(memory.Get(), pixels)) return nullptr;
  } else if (reducible) {
    if (!reducible->Decode(0, 0, pixels)) return nullptr;
  } else if (const auto full = loader.FullPixels()) {
    pixels = *full;
  } else {
    return nullptr;
  }
  if (manage) (void)TransformColours(loader.colour_context, ColourDirection::kToSrgb, pixels);
  if (transform) {
    BgraBuffer turned;
    ApplyTransform(pixels, transform, turned);
    return MakeWicBitmap(turned);
  }
  return MakeWicBitmap(pixels);
}

ComPtr<IWICBitmap> GetScaledSource(const CWICImageLoader& loader, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const std::uint32_t transform = OrientationToTransform(loader.info.orientation);
  int w = width, h = height;
  if (TransformTurns(transform)) std::swap(w, h);
  if (LevelBytes(static_cast<unsigned>(w), static_cast<unsigned>(h), 1) > CPixelBudget::Instance().bytes())
    return nullptr;
  BgraBuffer scaled;
  PixelHold reserved;
  const auto pixels = DecodeCovering(loader, w, h, reserved);
  if (!pixels) return nullptr;
  if (!Resample(*pixels, w, h, ResampleFilter::kCubic, scaled)) return nullptr;
  if (transform) ApplyTransform(scaled, transform, scaled);
  return MakeWicBitmap(scaled);
}

}  // namespace image
