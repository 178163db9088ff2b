#include "image/png_source.h"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "image/box_reduce.h"

namespace image {
namespace {

// What libpng may allocate for one ancillary chunk (a profile decompressed, text): a chunk larger than
// this is skipped, whatever it claims.
constexpr png_alloc_size_t kMaxChunkBytes = 16u << 20;

// libpng reports an error by calling back here; the only way back is the longjmp to the setjmp of the
// function that called into it. Warnings (an ancillary chunk dropped, a bad CRC on one) say nothing.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// The file read from its own position for one decode, through a buffer of its own.
class FileReader {
 public:
  explicit FileReader(HANDLE file) : file_(file), buffer_(64 << 10) {}
  // False when the file ends (or cannot be read) before `length` bytes.
  bool Read(std::uint8_t* data, size_t length) {
    while (length > 0) {
      if (at_ == filled_ && !Fill()) return false;
      const size_t n = std::min(length, filled_ - at_);
      std::memcpy(data, buffer_.data() + at_, n);
      at_ += n;
      data += n;
      length -= n;
    }
    return true;
  }
  // The next piece of the file, for libpng's progressive reader; false at its end.
  bool Next(const std::uint8_t*& data, size_t& size) {
    if (!Fill()) return false;
    data = buffer_.data();
    size = filled_;
    at_ = filled_;
    return true;
  }

 private:
  bool Fill() {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset_);
    where.OffsetHigh = static_cast<DWORD>(offset_ >> 32);
    DWORD read = 0;
    if (!ReadFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &read, &where) || read == 0) return false;
    offset_ += read;
    at_ = 0;
    filled_ = read;
    return true;
  }

  HANDLE file_;
  std::uint64_t offset_ = 0;
  std::vector<std::uint8_t> buffer_;
  size_t at_ = 0, filled_ = 0;
};

// libpng's read callback. A longjmp leaves through here: nothing with a destructor may live in it.
void ReadFromFile(png_structp png, png_bytep data, size_t length) {
  if (!static_cast<FileReader*>(png_get_io_ptr(png))->Read(data, length)) png_error(png, "the file ends early");
}

// libpng's reading state for one pass over the file, with the limits set before anything is read.
class PngReading {
 public:
  PngReading()
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning)),
        info_(png_ ? png_create_info_struct(png_) : nullptr) {
    if (!info_) return;
    png_set_user_limits(png_, kMaxReducibleSide, kMaxReducibleSide);
    png_set_chunk_malloc_max(png_, kMaxChunkBytes);
  }
  PngReading(const PngReading&) = delete;
  PngReading& operator=(const PngReading&) = delete;
  ~PngReading() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  }
  [[nodiscard]] bool ready() const { return info_ != nullptr; }
  [[nodiscard]] png_structp png() const { return png_; }
  [[nodiscard]] png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_;
};

// Whether the file declares this size without interlacing: the one kind this path takes, and the size it
// was opened with when it is read again (it may have been changed since).
bool SameHeader(png_structp png, png_infop info, int width, int height) {
  return static_cast<int>(png_get_image_width(png, info)) == width &&
         static_cast<int>(png_get_image_height(png, info)) == height &&
         png_get_interlace_type(png, info) == PNG_INTERLACE_NONE;
}

// The functions below hold the setjmp that libpng's errors come back to. They keep only plain values and
// pointers to objects of their callers, so a longjmp skips no destructor. So do the callbacks libpng calls
// inside them, which it may leave by the same longjmp.

// The chunks before the pixel data, read as a whole; false for a file libpng refuses (signature, header,
// limits, CRC).
bool ReadHeader(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  return true;
}

// What one decode's callbacks work on.
struct RowTarget {
  int width = 0, height = 0;  // as opened
  CBoxReducer* reducer = nullptr;
  std::uint32_t* row = nullptr;  // width pixels, aligned: libpng's own rows are not
};

// The header has come: rows as 8-bit B, G, R, A with straight alpha, whatever the file stores. Palettes
// and grey expanded, transparency chunks made alpha, 16 bits scaled (rounded, not cut) to 8, a filler for
// pictures without alpha.
void OnHeader(png_structp png, png_infop info) {
  const auto* target = static_cast<const RowTarget*>(png_get_progressive_ptr(png));
  if (!SameHeader(png, info, target->width, target->height)) png_error(png, "changed since it was opened");
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(target->width) * 4) png_error(png, "not four bytes a pixel");
}

void OnRow(png_structp png, png_bytep row, png_uint_32, int) {
  const auto* target = static_cast<const RowTarget*>(png_get_progressive_ptr(png));
  if (!row) return;
  std::memcpy(target->row, row, static_cast<size_t>(target->width) * 4);
  target->reducer->AddRow(target->row);
}

// The file fed to libpng's progressive reader piece by piece, so that rows come out as soon as their data
// has come, and a file that ends early has given every row its data held. Returns at the file's end, or
// where libpng stopped on damage.
void FeedFile(png_structp png, png_infop info, FileReader& reader) {
  if (setjmp(png_jmpbuf(png))) return;
  const std::uint8_t* data = nullptr;
  size_t size = 0;
  while (reader.Next(data, size)) png_process_data(png, info, const_cast<std::uint8_t*>(data), size);
}

}  // namespace

std::shared_ptr<CPngImage> CPngImage::Open(const std::wstring& path) {
  basic_lib::ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  FileReader reader(file.get());
  const PngReading reading;
  if (!reading.ready()) return nullptr;
  png_set_read_fn(reading.png(), &reader, ReadFromFile);
  if (!ReadHeader(reading.png(), reading.info())) return nullptr;
  png_structp png = reading.png();
  png_infop info = reading.info();
  // libpng's own limits already refused sides beyond kMaxReducibleSide.
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (w == 0 || h == 0 || w > kMaxReducibleSide || h > kMaxReducibleSide ||
      !SameHeader(png, info, static_cast<int>(w), static_cast<int>(h)))
    return nullptr;
  std::shared_ptr<CPngImage> image(new CPngImage);
  image->width_ = static_cast<int>(w);
  image->height_ = static_cast<int>(h);
  png_charp name = nullptr;
  png_bytep profile = nullptr;
  png_uint_32 profile_bytes = 0;
  int compression = 0;
  if (png_get_iCCP(png, info, &name, &compression, &profile, &profile_bytes) && profile && profile_bytes > 0)
    image->icc_.assign(profile, profile + profile_bytes);
  png_bytep exif = nullptr;
  png_uint_32 exif_bytes = 0;
  if (png_get_eXIf_1(png, info, &exif_bytes, &exif) && exif && exif_bytes > 0)
    image->exif_.assign(exif, exif + exif_bytes);
  png_uint_32 x = 0, y = 0;
  int unit = 0;
  if (png_get_pHYs(png, info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER) image->dpi_ = x * 0.0254;
  image->file_ = std::move(file);
  return image;
}

void CPngImage::ScaledSize(int min_width, int min_height, int& width, int& height) const {
  width = width_;
  height = height_;
  if (min_width <= 0 || min_height <= 0) return;  // the whole picture
  width = std::min(min_width, width_);
  height = std::min(min_height, height_);
}

bool CPngImage::DecodeInto(int min_width, int min_height, std::uint8_t* pixels, int pitch) const {
  int w = 0, h = 0;
  ScaledSize(min_width, min_height, w, h);
  if (!pixels || pitch < w * 4 || !CBoxReducer::Accepts(width_, height_, w, h)) return false;
  std::vector<std::uint32_t> row(static_cast<size_t>(width_));
  CBoxReducer reducer(width_, height_, w, h, pixels, pitch);
  RowTarget target;
  target.width = width_;
  target.height = height_;
  target.reducer = &reducer;
  target.row = row.data();
  FileReader reader(file_.get());
  const PngReading reading;
  if (!reading.ready()) return false;
  png_set_progressive_read_fn(reading.png(), &target, OnHeader, OnRow, nullptr);
  // Damage, or the file's end before the last row, keeps the rows decoded before it.
  FeedFile(reading.png(), reading.info(), reader);
  reducer.Finish();
  return reducer.source_rows() > 0;
}

}  // namespace image
