/*
 * Reads a GIF's frames through WIC one at a time and composes them on a canvas sized from the
 * logical screen descriptor or, failing that, from the first frame. Create checks the container
 * and the size and sets up the canvas. Next reads the following frame's rectangle, disposal and
 * delay, adds its pixels to the canvas and hands out a flattened copy. After the last frame it
 * wraps to frame 0 and empties the canvas. Palette frames are expanded here so that their
 * transparent index becomes alpha 0; other formats go through the shared pixel reader.
 */
#include "view_render/gif_frames.h"

#include <propidl.h>

#include <vector>

#include "image/image_loader.h"
#include "image/wic_factory.h"

namespace view_render {
namespace {

using Microsoft::WRL::ComPtr;

// Neither the screen nor a frame may hold more pixels than a third of the frame budget: a file that says
// otherwise is not played.
constexpr unsigned long long kMaxPixels = kAnimationBudgetBytes / 12;

// Clears the PROPVARIANT on every return from ReadNumber, including any item of a type that is not
// read.
struct ScopedPropVariant {
  PROPVARIANT value{};
  ScopedPropVariant() { PropVariantInit(&value); }
  ScopedPropVariant(const ScopedPropVariant&) = delete;
  ScopedPropVariant& operator=(const ScopedPropVariant&) = delete;
  ~ScopedPropVariant() { PropVariantClear(&value); }
};

// An unsigned metadata item; fallback when it is missing or of another type.
unsigned ReadNumber(IWICMetadataQueryReader* reader, const wchar_t* name, unsigned fallback) {
  ScopedPropVariant item;
  if (!reader || FAILED(reader->GetMetadataByName(name, &item.value))) return fallback;
  // Only unsigned 8-, 16- and 32-bit items and VT_BOOL are read; a signed or wider item gets the
  // fallback. Any nonzero bool reads as 1.
  switch (item.value.vt) {
    case VT_UI1:
      return item.value.bVal;
    case VT_UI2:
      return item.value.uiVal;
    case VT_UI4:
      return item.value.ulVal;
    case VT_BOOL:
      return item.value.boolVal ? 1u : 0u;
    default:
      return fallback;
  }
}

// The limit is the budget over 12, that is 4 bytes a pixel for a third of it: 268,435,456 / 12
// gives 22,369,621 pixels. The product is taken in 64 bits so that two large sides cannot wrap.
bool SizeAllowed(UINT w, UINT h) { return w > 0 && h > 0 && static_cast<unsigned long long>(w) * h <= kMaxPixels; }

// The indices through the palette, with the transparent index (when the frame has one) left clear.
bool ReadIndexed(IWICBitmapFrameDecode* frame, UINT w, UINT h, IWICMetadataQueryReader* meta,
                 image::BgraBuffer& out) {
  IWICImagingFactory* factory = image::ImagingFactory();
  ComPtr<IWICPalette> palette;
  WICColor colours[256] = {};
  UINT count = 0;
  // Any failure, from a missing factory to a palette that cannot be copied, makes the frame
  // unreadable, so Next returns false.
  if (!factory || FAILED(factory->CreatePalette(&palette)) || FAILED(frame->CopyPalette(palette.Get())) ||
      FAILED(palette->GetColors(256, colours, &count)))
    return false;
  std::vector<BYTE> indices(static_cast<size_t>(w) * h);
  // Each index is one byte, so the stride is w and the buffer holds exactly w x h bytes.
  if (FAILED(frame->CopyPixels(nullptr, w, static_cast<UINT>(indices.size()), indices.data()))) return false;
  std::uint32_t lookup[256] = {};  // indices beyond the palette stay transparent
  // WICColor is ARGB; forcing alpha to FF makes each palette entry opaque, so only the transparent
  // index and indices at or past count stay clear.
  for (UINT i = 0; i < count && i < 256; ++i) lookup[i] = colours[i] | 0xFF000000u;
  if (ReadNumber(meta, L"/grctlext/TransparencyFlag", 0))
    lookup[ReadNumber(meta, L"/grctlext/TransparentColorIndex", 0) & 0xFF] = 0;
  out.Resize(static_cast<int>(w), static_cast<int>(h));
  // Every byte indexes the 256-entry table directly, so no index can read past it.
  for (size_t i = 0; i < indices.size(); ++i) out.pixels[i] = lookup[indices[i]];
  return true;
}

}  // namespace

std::uint32_t BrushRgb(HBRUSH brush) {
  LOGBRUSH info{};
  // With no brush or a failed query the result is black (0).
  if (!brush || !GetObjectW(brush, sizeof(info), &info)) return 0;
  // COLORREF is 0x00BBGGRR, so the channels are swapped: RGB(0x12, 0x34, 0x56) becomes 0x123456.
  return (static_cast<std::uint32_t>(GetRValue(info.lbColor)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(info.lbColor)) << 8) | GetBValue(info.lbColor);
}

std::unique_ptr<CGifComposer> CGifComposer::Create(ComPtr<IWICBitmapDecoder> decoder, std::uint32_t canvas) {
  GUID container{};
  UINT frames = 0;
  // A container other than GIF, or a count of zero frames, returns null before anything else is
  // read.
  if (!decoder || FAILED(decoder->GetContainerFormat(&container)) || container != GUID_ContainerFormatGif ||
      FAILED(decoder->GetFrameCount(&frames)) || frames == 0)
    return nullptr;
  ComPtr<IWICMetadataQueryReader> screen;
  // A missing screen reader is not fatal: ReadNumber gets null and returns 0, which sends the size
  // to the first frame.
  if (FAILED(decoder->GetMetadataQueryReader(&screen))) screen.Reset();
  UINT w = ReadNumber(screen.Get(), L"/logscrdesc/Width", 0), h = ReadNumber(screen.Get(), L"/logscrdesc/Height", 0);
  ComPtr<IWICBitmapFrameDecode> first;
  if (w == 0 || h == 0) {  // no screen descriptor: the first frame's size
    if (FAILED(decoder->GetFrame(0, &first)) || FAILED(first->GetSize(&w, &h))) return nullptr;
  }
  // The limit is checked before the canvas allocates anything.
  if (!SizeAllowed(w, h)) return nullptr;
  std::unique_ptr<CGifComposer> composer(new CGifComposer());
  composer->decoder_ = std::move(decoder);
  composer->canvas_colour_ = canvas;
  composer->frames_ = static_cast<int>(frames);
  if (!composer->canvas_.Reset(static_cast<int>(w), static_cast<int>(h))) return nullptr;
  return composer;
}

std::unique_ptr<CGifComposer> CGifComposer::Open(const std::wstring& path, std::uint32_t canvas) {
  IWICImagingFactory* factory = image::ImagingFactory();
  ComPtr<IWICBitmapDecoder> decoder;
  // Read access only: opening for writing through WIC can empty the file.
  if (!factory || FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                            WICDecodeMetadataCacheOnDemand, &decoder)))
    return nullptr;
  return Create(std::move(decoder), canvas);
}

// Any missing metadata item reads as 0: offset 0, keep disposal, and the default delay. The
// frame's own size must pass the same limit as the screen.
bool CGifComposer::ReadFrame(UINT index, GifFrameDesc& desc, image::BgraBuffer& pixels) const {
  ComPtr<IWICBitmapFrameDecode> frame;
  UINT w = 0, h = 0;
  if (FAILED(decoder_->GetFrame(index, &frame)) || FAILED(frame->GetSize(&w, &h)) || !SizeAllowed(w, h)) return false;
  ComPtr<IWICMetadataQueryReader> meta;
  if (FAILED(frame->GetMetadataQueryReader(&meta))) meta.Reset();
  desc.left = static_cast<int>(ReadNumber(meta.Get(), L"/imgdesc/Left", 0));
  desc.top = static_cast<int>(ReadNumber(meta.Get(), L"/imgdesc/Top", 0));
  desc.width = static_cast<int>(w);
  desc.height = static_cast<int>(h);
  desc.disposal = DisposalFromCode(ReadNumber(meta.Get(), L"/grctlext/Disposal", 0));
  desc.delay_ms = FrameDelayMs(ReadNumber(meta.Get(), L"/grctlext/Delay", 0));
  WICPixelFormatGUID format{};
  // 8-bit indexed frames are expanded here; any other format goes through the shared reader, whose
  // result must match the frame's size or the frame fails.
  if (SUCCEEDED(frame->GetPixelFormat(&format)) && format == GUID_WICPixelFormat8bppIndexed)
    return ReadIndexed(frame.Get(), w, h, meta.Get(), pixels);
  return image::ReadSourcePixels(frame.Get(), pixels) && pixels.width == desc.width && pixels.height == desc.height;
}

bool CGifComposer::Next(AnimationFrame& out) {
  // After the last frame the index wraps to 0 and the canvas is emptied, so each pass composes
  // from a blank screen, as the first pass did.
  if (next_ >= frames_) {
    next_ = 0;
    canvas_.Rewind();
  }
  GifFrameDesc desc;
  image::BgraBuffer pixels;
  // A failed read leaves next_ where it was, so a later call tries the same frame again.
  if (!ReadFrame(static_cast<UINT>(next_), desc, pixels)) return false;
  ++next_;
  canvas_.Add(desc, pixels.pixels.data());
  // Each frame gets a buffer of its own, so frames already handed out keep their pixels while the
  // canvas goes on changing.
  auto flat = std::make_shared<image::BgraBuffer>();
  canvas_.FlattenOver(canvas_colour_, *flat);
  out.pixels = std::move(flat);
  out.delay_ms = desc.delay_ms;
  return true;
}

}  // namespace view_render
