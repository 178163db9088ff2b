// Camera raw through LibRaw: the embedded preview when it is the full picture (what the camera made of
// it, and far quicker), the raw data developed otherwise. A smaller preview is never shown in its place.
#include <libraw/libraw.h>
#include <turbojpeg.h>

#include <algorithm>
#include <memory>

#include "image/format_table.h"
#include "siblings/freeimage/decoder.h"

namespace freeimage {
namespace {

constexpr image::ImageFileType kCameraRaw = 10;  // the format table's group of raw extensions

// A preview counts as the full picture when its longer side is at least this share of the picture's.
constexpr double kFullPreviewShare = 0.9;

struct TjDestroy {
  void operator()(void* handle) const { tjDestroy(handle); }
};
struct ImageClear {
  void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// LibRaw's flip: 3 turns the picture half round, 5 a quarter anticlockwise, 6 a quarter clockwise.
void ApplyFlip(int flip, Picture& picture) {
  // Flip values other than these three leave the picture as it is, and so does a failed allocation
  // below.
  if (flip != 3 && flip != 5 && flip != 6) return;
  Picture turned;
  const int w = picture.width, h = picture.height;
  // A quarter turn swaps the sides: a 4000x3000 preview becomes 3000x4000, while a half turn keeps
  // them.
  if (!turned.Allocate(flip == 3 ? w : h, flip == 3 ? h : w)) return;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = picture.bgra[static_cast<size_t>(y) * w + x];
      int tx = 0, ty = 0;
      // Worked case for flip 6 with w=4, h=3: the top-left pixel (0,0) lands at tx=2, ty=0, the
      // top-right corner of the turned picture, so it turns clockwise.
      if (flip == 3) tx = w - 1 - x, ty = h - 1 - y;
      else if (flip == 6) tx = h - 1 - y, ty = x;
      else tx = y, ty = w - 1 - x;
      turned.bgra[static_cast<size_t>(ty) * turned.width + tx] = p;
    }
  picture = std::move(turned);
}

bool IsFullSize(int preview_w, int preview_h, int w, int h) {
  // For a 6000x4000 picture the bar is 5400: a 1620x1080 preview fails and a 6000x4000 one passes.
  return std::max(preview_w, preview_h) >= kFullPreviewShare * std::max(w, h);
}

bool DecodeJpegPreview(const libraw_thumbnail_t& thumb, int w, int h, Picture& out) {
  const std::unique_ptr<void, TjDestroy> tj(tjInitDecompress());
  const auto* bytes = reinterpret_cast<const unsigned char*>(thumb.thumb);
  int tw = 0, th = 0, subsampling = 0, colour_space = 0;
  // Only the header is read first, so a small or oversized preview is refused before any pixels
  // are allocated.
  if (!tj || tjDecompressHeader3(tj.get(), bytes, thumb.tlength, &tw, &th, &subsampling, &colour_space) != 0 ||
      !IsFullSize(tw, th, w, h) || !out.Allocate(tw, th))
    return false;
  // Decodes straight into out.bgra with a pitch of tw*4 bytes, the layout Picture keeps.
  return tjDecompress2(tj.get(), bytes, thumb.tlength, reinterpret_cast<unsigned char*>(out.bgra.data()), tw, tw * 4,
                       th, TJPF_BGRA, 0) == 0;
}

bool CopyRgb(const unsigned char* rgb, int colours, Picture& out) {
  if (colours != 3 && colours != 1) return false;
  // Reads one sample group per output pixel, so the caller must first prove the source holds
  // width*height*colours bytes. Grey (1 colour) repeats its one byte in all three channels.
  for (size_t i = 0; i < out.bgra.size(); ++i, rgb += colours) {
    const std::uint32_t r = rgb[0], g = rgb[colours == 3 ? 1 : 0], b = rgb[colours == 3 ? 2 : 0];
    out.bgra[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
  return true;
}

bool DecodePreview(LibRaw& raw, Picture& out) {
  const auto& sizes = raw.imgdata.sizes;
  if (raw.unpack_thumb() != LIBRAW_SUCCESS) return false;
  const libraw_thumbnail_t& thumb = raw.imgdata.thumbnail;
  if (!thumb.thumb || thumb.tlength == 0) return false;
  bool decoded = false;
  if (thumb.tformat == LIBRAW_THUMBNAIL_JPEG) {
    decoded = DecodeJpegPreview(thumb, sizes.width, sizes.height, out);
  } else if (thumb.tformat == LIBRAW_THUMBNAIL_BITMAP && IsFullSize(thumb.twidth, thumb.theight, sizes.width, sizes.height) &&
             static_cast<long long>(thumb.twidth) * thumb.theight * thumb.tcolors <= thumb.tlength &&
             out.Allocate(thumb.twidth, thumb.theight)) {
    decoded = CopyRgb(reinterpret_cast<const unsigned char*>(thumb.thumb), thumb.tcolors, out);
  }
  // Only a decoded preview is turned here, by the file's flip.
  if (decoded) ApplyFlip(sizes.flip, out);
  return decoded;
}

bool Develop(LibRaw& raw, Picture& out) {
  // Camera white balance, and 8-bit samples so that CopyRgb's byte-per-sample reading fits.
  raw.imgdata.params.use_camera_wb = 1;
  raw.imgdata.params.output_bps = 8;
  if (raw.unpack() != LIBRAW_SUCCESS || raw.dcraw_process() != LIBRAW_SUCCESS) return false;
  int error = 0;
  const std::unique_ptr<libraw_processed_image_t, ImageClear> image(raw.dcraw_make_mem_image(&error));
  // The data_size check bounds CopyRgb's reads, just as the tlength check does for the preview.
  if (!image || image->type != LIBRAW_IMAGE_BITMAP || image->bits != 8 || !out.Allocate(image->width, image->height) ||
      static_cast<long long>(image->width) * image->height * image->colors > image->data_size)
    return false;
  return CopyRgb(image->data, image->colors, out);
}

bool Knows(const std::wstring& path) { return image::ClassifyImagePath(path) == kCameraRaw; }

bool Decode(const std::wstring& path, Picture& out) {
  const auto raw = std::make_unique<LibRaw>();
  if (raw->open_file(path.c_str()) != LIBRAW_SUCCESS) return false;
  const auto& sizes = raw->imgdata.sizes;
  // Both sizes are checked before unpacking, so no allocation follows from a hostile header.
  if (!AcceptableSize(sizes.raw_width, sizes.raw_height) || !AcceptableSize(sizes.width, sizes.height)) return false;
  // If the preview fails part-way, out may already be allocated; Develop's own Allocate replaces
  // it.
  return DecodePreview(*raw, out) || Develop(*raw, out);
}

}  // namespace

// load_image tries this decoder before the others.
const Decoder kRawDecoder{"camera raw", Knows, Decode};

}  // namespace freeimage
