/*
 * Encodes a BGRA buffer into an in-memory BMP, GIF, TIFF or PNG file. The pixels are wrapped in a
 * WIC bitmap and written through a single encoder frame into a memory stream, whose bytes are then
 * copied out. ContainerFor picks the container, AttachProfile adds the colour profile to the
 * frame, and ReadAll copies the finished stream.
 */
#include "image/wic_encoder.h"

#include <objidl.h>
#include <shlwapi.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include "image/wic_factory.h"

namespace image {
namespace {

using Microsoft::WRL::ComPtr;

// Only these four types have a container; any other type gives null, and EncodeWithWic then
// answers false.
const GUID* ContainerFor(ImageFileType type) {
  switch (type) {
    case IMG_BMP:
      return &GUID_ContainerFormatBmp;
    case IMG_GIF:
      return &GUID_ContainerFormatGif;
    case IMG_TIF:
      return &GUID_ContainerFormatTiff;
    case IMG_PNG:
      return &GUID_ContainerFormatPng;
    default:
      return nullptr;
  }
}

void AttachProfile(IWICImagingFactory* factory, IWICBitmapFrameEncode* frame, ImageFileType type,
                   std::span<const std::uint8_t> profile) {
  // Only PNG and TIFF frames get a profile. An empty profile, or a colour context that cannot be
  // made from it, leaves the frame without one.
  if (profile.empty() || (type != IMG_PNG && type != IMG_TIF)) return;
  ComPtr<IWICColorContext> context;
  if (FAILED(factory->CreateColorContext(&context)) ||
      FAILED(context->InitializeFromMemory(profile.data(), static_cast<UINT>(profile.size()))))
    return;
  IWICColorContext* contexts[] = {context.Get()};
  // Refused by some encoders; the picture is still worth writing without its profile.
  (void)frame->SetColorContexts(1, contexts);
}

bool ReadAll(IStream* stream, std::vector<std::uint8_t>& out) {
  STATSTG stat{};
  // Streams over 2 GiB are refused, so the size fits both the vector and the ULONG count that Read
  // takes.
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.QuadPart > (1ull << 31)) return false;
  out.resize(static_cast<size_t>(stat.cbSize.QuadPart));
  const LARGE_INTEGER start{};
  ULONG read = 0;
  // Encoding leaves the stream position at its end, so it is rewound first. An empty stream skips
  // Read and passes, because read stays 0.
  return SUCCEEDED(stream->Seek(start, STREAM_SEEK_SET, nullptr)) &&
         (out.empty() || SUCCEEDED(stream->Read(out.data(), static_cast<ULONG>(out.size()), &read))) &&
         read == out.size();
}

}  // namespace

bool EncodeWithWic(const BgraBuffer& pixels, ImageFileType type, std::span<const std::uint8_t> profile,
                   std::vector<std::uint8_t>& out) {
  out.clear();
  IWICImagingFactory* factory = ImagingFactory();
  const GUID* container = ContainerFor(type);
  // The buffer must hold exactly width x height pixels. For example, 100 x 50 needs 5000 pixels,
  // with a stride of 400 bytes and 20000 bytes in all.
  if (!factory || !container || pixels.empty() ||
      pixels.pixels.size() != static_cast<size_t>(pixels.width) * pixels.height)
    return false;
  const UINT stride = static_cast<UINT>(pixels.width) * 4;
  ComPtr<IWICBitmap> bitmap;
  ComPtr<IStream> stream;
  stream.Attach(SHCreateMemStream(nullptr, 0));
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  if (!stream ||
      FAILED(factory->CreateBitmapFromMemory(
          static_cast<UINT>(pixels.width), static_cast<UINT>(pixels.height), GUID_WICPixelFormat32bppBGRA, stride,
          stride * static_cast<UINT>(pixels.height),
          const_cast<BYTE*>(reinterpret_cast<const BYTE*>(pixels.pixels.data())), &bitmap)) ||
      FAILED(factory->CreateEncoder(*container, nullptr, &encoder)) ||
      FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(&frame, &options)) || FAILED(frame->Initialize(options.Get())))
    return false;
  // The encoder may settle on another format (8-bit indexed for GIF); WriteSource converts to it.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
  if (FAILED(frame->SetSize(static_cast<UINT>(pixels.width), static_cast<UINT>(pixels.height))) ||
      FAILED(frame->SetPixelFormat(&format)))
    return false;
  // The profile is set after the frame's size and format and before WriteSource puts the pixels
  // in.
  AttachProfile(factory, frame.Get(), type, profile);
  // The frame is committed before the encoder, and only then is the file complete in the stream.
  // Because out was cleared at the start, any failure before ReadAll leaves it empty.
  return SUCCEEDED(frame->WriteSource(bitmap.Get(), nullptr)) && SUCCEEDED(frame->Commit()) &&
         SUCCEEDED(encoder->Commit()) && ReadAll(stream.Get(), out);
}

}  // namespace image
