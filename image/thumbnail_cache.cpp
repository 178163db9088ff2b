#include "image/thumbnail_cache.h"

#include <algorithm>
#include <future>
#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <vector>

#include <wincodec.h>
#include <wrl/client.h>

#include "basic_lib/text_case.h"
#include "image/colour_transform.h"
#include "image/exif_parser.h"
#include "image/image_loader.h"
#include "image/orientation.h"
#include "image/pixel_budget.h"
#include "image/resample.h"
#include "image/wic_factory.h"
#include "basic_lib/singleton.h"

namespace image {

struct CThumbnailCache::Impl {
  struct Entry {
    std::wstring key;
    std::shared_ptr<const BgraBuffer> bitmap;
    PixelHold hold;  // the entry's pixels in the pixel budget
  };
  std::mutex lock;
  std::list<Entry> order;  // most recent first
  std::map<std::wstring, std::list<Entry>::iterator> index;
  size_t bytes = 0;
  // Thumbnails take at most a quarter of the pixel budget, and give way when the rest of it is taken.
  const size_t limit = static_cast<size_t>(CPixelBudget::Instance().bytes() / 4);
  // The extractions under way, by key, for requests that come while one runs.
  std::map<std::wstring, std::shared_future<std::shared_ptr<const BgraBuffer>>> running;
  size_t extractions = 0;

  std::shared_ptr<const BgraBuffer> Find(const std::wstring& key) {
    std::lock_guard<std::mutex> hold(lock);
    auto it = index.find(key);
    if (it == index.end()) return nullptr;
    order.splice(order.begin(), order, it->second);
    return it->second->bitmap;
  }
  void Store(const std::wstring& key, std::shared_ptr<const BgraBuffer> bitmap) {
    std::lock_guard<std::mutex> hold(lock);
    if (auto it = index.find(key); it != index.end()) Drop(it->second);
    const size_t size = bitmap->pixels.size() * 4;
    PixelHold reserved;
    // The least recently used go first until the new one fits under both limits.
    while (!order.empty() && (bytes + size > limit || !(reserved = CPixelBudget::Instance().Reserve(size))))
      Drop(std::prev(order.end()));
    if (!reserved && !(reserved = CPixelBudget::Instance().Reserve(size))) return;  // shown, not kept
    if (bytes + size > limit) return;
    bytes += size;
    order.push_front({key, std::move(bitmap), std::move(reserved)});
    index[key] = order.begin();
  }
  void Drop(std::list<Entry>::iterator it) {
    bytes -= it->bitmap->pixels.size() * 4;
    index.erase(it->key);
    order.erase(it);
  }
};

namespace {

// Path (any case), size and last-write time: a changed file is a new entry.
bool KeyFor(const std::wstring& path, int size, std::wstring& key) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return false;
  key = basic_lib::ToLower(path) + L"|" + std::to_wstring(size) + L"|" +
        std::to_wstring((static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                        data.ftLastWriteTime.dwLowDateTime);
  return true;
}

// The picture upright and in sRGB with its longer side at most size, as the shell's thumbnails are.
std::shared_ptr<const BgraBuffer> Extract(const std::wstring& path, int size) {
  auto loader = OpenImageFile(path);
  const auto [w, h] = GetOrientedSize(loader.get());
  if (!loader || w <= 0 || h <= 0) return nullptr;
  const double scale = std::min(1.0, static_cast<double>(size) / std::max(w, h));
  const int tw = std::max(1, static_cast<int>(w * scale + 0.5)), th = std::max(1, static_cast<int>(h * scale + 0.5));
  auto out = std::make_shared<BgraBuffer>();
  if (!DecodeToPixels(*loader, tw, th, true, *out)) return nullptr;
  return out;
}

// What the shell's fast extraction gives: the thumbnail a JPEG carries in its EXIF block, upright, and
// nothing for any other file. Never a decode of the picture itself.
std::shared_ptr<const BgraBuffer> FastExtract(const std::wstring& path) {
  basic_lib::ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, 0, nullptr));
  if (!file) return nullptr;
  std::vector<std::uint8_t> head(70000);  // an APP1 segment is at most 64 KB, after SOI and perhaps APP0
  DWORD got = 0;
  const BOOL read = ReadFile(file.get(), head.data(), static_cast<DWORD>(head.size()), &got, nullptr);
  file.reset();
  if (!read) return nullptr;
  head.resize(got);
  const auto tiff = FindJpegExif(head);
  if (!tiff) return nullptr;
  const auto jpeg = FindExifThumbnail(*tiff);
  if (!jpeg) return nullptr;
  ExifBlock block;
  (void)ParseExif(*tiff, block);  // without a readable IFD0 the thumbnail counts as upright
  const ExifValue* orientation = block.Find(ExifIfd::kIfd0, 0x0112);

  IWICImagingFactory* factory = ImagingFactory();
  Microsoft::WRL::ComPtr<IWICStream> stream;
  Microsoft::WRL::ComPtr<IWICBitmapDecoder> decoder;
  Microsoft::WRL::ComPtr<IWICBitmapFrameDecode> frame;
  Microsoft::WRL::ComPtr<IWICFormatConverter> converter;
  UINT w = 0, h = 0;
  if (!factory || FAILED(factory->CreateStream(&stream)) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(jpeg->data()), static_cast<DWORD>(jpeg->size()))) ||
      FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom)) ||
      FAILED(converter->GetSize(&w, &h)) || w == 0 || h == 0 || w > 4096 || h > 4096)
    return nullptr;
  BgraBuffer stored;
  stored.Resize(static_cast<int>(w), static_cast<int>(h));
  if (FAILED(converter->CopyPixels(nullptr, w * 4, w * h * 4, reinterpret_cast<BYTE*>(stored.pixels.data()))))
    return nullptr;
  auto out = std::make_shared<BgraBuffer>();
  ApplyTransform(stored, OrientationToTransform(orientation ? orientation->low16 : 1), *out);
  return out;
}

}  // namespace

CThumbnailCache::CThumbnailCache() : impl_(std::make_shared<Impl>()) {}

CThumbnailCache& CThumbnailCache::Get() { return basic_lib::CSingletonT<CThumbnailCache>::Instance(); }

void CThumbnailCache::Clear() {
  std::lock_guard<std::mutex> hold(impl_->lock);
  impl_->order.clear();
  impl_->index.clear();
  impl_->bytes = 0;
}

size_t CThumbnailCache::extractions() const {
  std::lock_guard<std::mutex> hold(impl_->lock);
  return impl_->extractions;
}

CShellThumbnailRequest RequestShellThumbnail(const std::wstring& path, int requested_size, ThumbnailMode mode) {
  CThumbnailCache::Impl& cache = *CThumbnailCache::Get().impl_;
  CShellThumbnailRequest request;
  const int size = mode == ThumbnailMode::kExtractRequestedSize ? requested_size
                   : mode == ThumbnailMode::kCachedOnly && requested_size > kLargeThumbnail ? requested_size
                                                                                            : kLargeThumbnail;
  std::wstring key;
  if (!KeyFor(path, size, key)) return request;
  request.bitmap = cache.Find(key);
  if (request.bitmap) return request;
  if (mode == ThumbnailMode::kCachedOnly) {
    // Nothing cached: what a fast extraction gives, never good enough for a fit frame.
    request.bitmap = FastExtract(path);
    request.low_quality = request.bitmap != nullptr;
    return request;
  }
  // One extraction per thumbnail at a time: a second request for it waits for the first one's result.
  std::shared_future<std::shared_ptr<const BgraBuffer>> running;
  std::promise<std::shared_ptr<const BgraBuffer>> result;
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    if (const auto it = cache.running.find(key); it != cache.running.end()) running = it->second;
    else cache.running.emplace(key, result.get_future().share());
  }
  if (running.valid()) {
    request.bitmap = running.get();
    return request;
  }
  try {
    request.bitmap = Extract(path, size);
  } catch (...) {
    request.bitmap = nullptr;  // a failed extraction, for this request and the ones waiting for it
  }
  if (request.bitmap) {
    {
      std::lock_guard<std::mutex> hold(cache.lock);
      ++cache.extractions;
    }
    cache.Store(key, request.bitmap);
  }
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    cache.running.erase(key);
  }
  result.set_value(request.bitmap);
  return request;
}

basic_lib::ScopedBitmap ThumbnailToSize(const CShellThumbnailRequest& request, int width, int height,
                                        const std::vector<std::uint8_t>* colour_context, HBRUSH background) {
  if (!request.bitmap || width <= 0 || height <= 0) return {};
  // The thumbnail is upright already, as the shell's are on Windows 8 and later.
  BgraBuffer sized;
  if (!Resample(*request.bitmap, width, height, ResampleFilter::kLinear, sized)) return {};
  if (colour_context && !colour_context->empty())
    (void)TransformColours(*colour_context, ColourDirection::kFromSrgb, sized);
  return ComposePixels(sized, background);
}

}  // namespace image
