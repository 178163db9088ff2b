/*
 * Reads shooting details into CImageExifInfo through an IExifSource, which is either the
 * platform's metadata query reader (with PROPVARIANT values converted to ExifValue) or a block
 * parsed from the file's first bytes. The top-level ReadExifInfo probes the reader, picks the
 * source and passes it, with the frame's resolution, to ReadFields. ReadFields queries each tag
 * and formats it. Its lambdas share one ExifValue, so each result is consumed before the next
 * query.
 */
#include "image/exif_info.h"

#include <propvarutil.h>
#include <wrl/client.h>

#include <cwchar>

#include "basic_lib/scoped_handle.h"
#include "basic_lib/text_convert.h"

namespace image {
namespace {

using Microsoft::WRL::ComPtr;

// The first element of a numeric vector, as a camera may store a single value with a count above one.
template <typename Vector>
void FirstOf(const Vector& v, std::uint16_t& low16) {
  // Empty or null vectors leave low16 at the zero set by the reset.
  if (v.cElems >= 1 && v.pElems) low16 = static_cast<std::uint16_t>(v.pElems[0]);
}

}  // namespace

bool ExifValueFromPropVariant(const PROPVARIANT& pv, ExifValue& v) {
  // The reset clears anything left from a previous value, so unmatched types end with low16 0.
  v = {};
  switch (pv.vt) {
    case VT_LPSTR:
      v.kind = ExifValue::Kind::kAnsi;
      v.ansi = pv.pszVal ? pv.pszVal : "";
      return true;
    case VT_LPWSTR:
      v.kind = ExifValue::Kind::kWide;
      v.wide = pv.pwszVal ? pv.pwszVal : L"";
      return true;
    case VT_VECTOR | VT_LPSTR:
      // An empty string vector falls through to the kOther path.
      if (pv.calpstr.cElems < 1) break;
      v.kind = ExifValue::Kind::kAnsi;
      v.ansi = pv.calpstr.pElems[0] ? pv.calpstr.pElems[0] : "";
      return true;
    case VT_UI2:
      v.kind = ExifValue::Kind::kUInt16;
      v.number = v.low16 = pv.uiVal;
      return true;
    case VT_UI4:
      v.kind = ExifValue::Kind::kUInt32;
      v.number = pv.ulVal;
      // low16 keeps only the low bits: 70000 gives 4464.
      v.low16 = static_cast<std::uint16_t>(pv.ulVal);
      return true;
    case VT_UI8:
      v.kind = ExifValue::Kind::kURational;
      // LowPart is stored as the numerator and HighPart as the denominator, so 28 over 10 later
      // formats as "2.8".
      v.rationals.emplace_back(pv.uhVal.LowPart, pv.uhVal.HighPart);
      v.low16 = static_cast<std::uint16_t>(pv.uhVal.LowPart);
      return true;
    case VT_VECTOR | VT_UI8:
      v.kind = ExifValue::Kind::kURationalVector;
      for (ULONG i = 0; i < pv.cauh.cElems; ++i)
        v.rationals.emplace_back(pv.cauh.pElems[i].LowPart, pv.cauh.pElems[i].HighPart);
      return true;
    default:
      break;
  }
  // Other numeric forms keep their first value, read through the member of its own type: the union's
  // other members hold whatever the writer left there.
  v.kind = ExifValue::Kind::kOther;
  // Types not listed still return true with low16 0, so the tag counts as present. ExifInteger
  // rejects kOther, which leaves integer fields empty.
  switch (pv.vt) {
    case VT_UI1: v.low16 = pv.bVal; break;
    // The cast through uint8 turns -1 into 255 instead of sign-extending it to 65535.
    case VT_I1: v.low16 = static_cast<std::uint8_t>(pv.cVal); break;
    case VT_I2: v.low16 = static_cast<std::uint16_t>(pv.iVal); break;
    case VT_I4: v.low16 = static_cast<std::uint16_t>(pv.lVal); break;
    case VT_VECTOR | VT_UI1: FirstOf(pv.caub, v.low16); break;
    case VT_VECTOR | VT_UI2: FirstOf(pv.caui, v.low16); break;
    case VT_VECTOR | VT_I2: FirstOf(pv.cai, v.low16); break;
    case VT_VECTOR | VT_UI4: FirstOf(pv.caul, v.low16); break;
    case VT_VECTOR | VT_I4: FirstOf(pv.cal, v.low16); break;
    default: break;
  }
  return true;
}

namespace {

class WicExifSource final : public IExifSource {
 public:
  // The ComPtr member takes its own reference, so the source stays usable after the caller
  // releases theirs.
  explicit WicExifSource(IWICMetadataQueryReader* reader) : reader_(reader) {}
  bool Query(ExifIfd ifd, std::uint16_t tag, ExifValue& out) const override {
    // Tag 271 in IFD0, for example, becomes "/app1/ifd/{ushort=271}". A tag has at most five
    // digits, so 64 characters hold any path.
    const wchar_t* format = ifd == ExifIfd::kIfd0   ? L"/app1/ifd/{ushort=%d}"
                            : ifd == ExifIfd::kExif ? L"/app1/ifd/exif/{ushort=%d}"
                                                    : L"/app1/ifd/gps/{ushort=%d}";
    wchar_t path[64];
    swprintf(path, 64, format, tag);
    PROPVARIANT pv;
    PropVariantInit(&pv);
    // Strings are copied into out before PropVariantClear frees the reader's allocation.
    const bool ok = SUCCEEDED(reader_->GetMetadataByName(path, &pv)) && ExifValueFromPropVariant(pv, out);
    PropVariantClear(&pv);
    return ok;
  }

 private:
  ComPtr<IWICMetadataQueryReader> reader_;
};

class ParsedExifSource final : public IExifSource {
 public:
  explicit ParsedExifSource(ExifBlock block) : block_(std::move(block)) {}
  // Returns a copy of the stored value, so the block's map is never exposed.
  bool Query(ExifIfd ifd, std::uint16_t tag, ExifValue& out) const override {
    const ExifValue* v = block_.Find(ifd, tag);
    if (!v) return false;
    out = *v;
    return true;
  }

 private:
  ExifBlock block_;
};

// Text as the reader gives it: ANSI through the thread's code page, wide as it is, anything else empty.
std::wstring TextOf(const ExifValue& v) {
  if (v.kind == ExifValue::Kind::kWide) return v.wide;
  // Any kind other than kAnsi or kWide gives empty text.
  const auto bytes = ExifAnsiText(v);
  return bytes ? basic_lib::CodePageToWide(*bytes, CP_THREAD_ACP) : std::wstring();
}

// The formatters produce ASCII, which the UTF-8 conversion passes through as is.
std::wstring Wide(const std::string& ascii) { return basic_lib::Utf8ToWide(ascii); }

}  // namespace

std::unique_ptr<IExifSource> MakeWicExifSource(IWICMetadataQueryReader* reader) {
  return reader ? std::make_unique<WicExifSource>(reader) : nullptr;
}

std::unique_ptr<IExifSource> MakeParsedExifSource(ExifBlock block) {
  return std::make_unique<ParsedExifSource>(std::move(block));
}

namespace {

// Declared ahead so that both ReadExifInfo overloads can call it.
void ReadFields(CImageExifInfo& record, const IExifSource* source, const double* dpi);

}  // namespace

void ReadExifInfo(CImageExifInfo& record, const IExifSource* source, IWICBitmapFrameDecode* frame) {
  double dpi_x = 0, dpi_y = 0;
  // The resolution is passed only when there is a frame and GetResolution succeeds; otherwise the
  // record keeps its resolution.
  const bool has = frame && SUCCEEDED(frame->GetResolution(&dpi_x, &dpi_y));
  ReadFields(record, source, has ? &dpi_x : nullptr);
}

void ReadExifInfo(CImageExifInfo& record, const IExifSource* source, double dpi) { ReadFields(record, source, &dpi); }

namespace {

void ReadFields(CImageExifInfo& record, const IExifSource* source, const double* dpi) {
  // A null source writes nothing, not even the resolution.
  if (!source) return;
  ExifValue v;
  const auto query = [&](ExifIfd ifd, std::uint16_t tag) { return source->Query(ifd, tag, v); };
  const auto text = [&](ExifIfd ifd, std::uint16_t tag, std::wstring& field) {
    // A missing tag leaves the field as it was.
    if (query(ifd, tag)) field = TextOf(v);
  };
  const auto integer = [&](std::uint16_t tag, std::wstring& field) {
    if (query(ExifIfd::kExif, tag))
      if (const auto t = ExifInteger(v)) field = Wide(*t);
  };
  const auto rational = [&](std::uint16_t tag, std::wstring& field) {
    // Once the tag is present, anything but a single rational with a non-zero denominator writes
    // "0.0".
    if (query(ExifIfd::kExif, tag)) field = Wide(ExifRationalOneDecimal(v));
  };

  text(ExifIfd::kExif, 36867, record.shooting_time);

  ExifValue latitude, latitude_ref, longitude, longitude_ref;
  // Separate values are kept here because the shared v is overwritten by every query. Longitude is
  // read only when latitude formats.
  const bool has_lat = source->Query(ExifIfd::kGps, 2, latitude);
  const bool has_lat_ref = source->Query(ExifIfd::kGps, 1, latitude_ref);
  if (const auto lat = ExifGpsCoordinate(has_lat ? &latitude : nullptr, has_lat_ref ? &latitude_ref : nullptr, 'S')) {
    const bool has_lon = source->Query(ExifIfd::kGps, 4, longitude);
    const bool has_lon_ref = source->Query(ExifIfd::kGps, 3, longitude_ref);
    if (const auto lon = ExifGpsCoordinate(has_lon ? &longitude : nullptr, has_lon_ref ? &longitude_ref : nullptr, 'W'))
      record.gps_position = Wide(*lat + "," + *lon);
  }

  // Rounds half up: 71.6 dpi becomes 72.
  if (dpi) record.resolution = static_cast<std::int32_t>(*dpi + 0.5);

  text(ExifIfd::kIfd0, 271, record.camera_maker);
  text(ExifIfd::kIfd0, 272, record.camera_model);
  text(ExifIfd::kExif, 42036, record.lens);
  rational(33437, record.f_number);
  rational(37381, record.max_aperture);
  if (query(ExifIfd::kExif, 33434))
    if (const auto t = ExifExposure(v)) record.exposure_time = Wide(*t);
  integer(34855, record.iso_speed);
  rational(37386, record.focal_length);
  integer(37383, record.metering_mode);
  integer(37385, record.flash);
  integer(41987, record.white_balance);
  integer(34850, record.exposure_program);
  // Takes low16 whatever the kind, so unreadable numeric types give 0.
  if (query(ExifIfd::kIfd0, 274)) record.orientation = v.low16;
}

}  // namespace

void ReadExifInfo(CImageExifInfo& record, IWICBitmapFrameDecode* frame, std::span<const std::uint8_t> file_head) {
  if (!frame) return;
  ComPtr<IWICMetadataQueryReader> reader;
  if (FAILED(frame->GetMetadataQueryReader(&reader)) || !reader) return;
  // The platform's reader where it knows the APP1 block; our own reading of the same bytes where not.
  PROPVARIANT probe;
  PropVariantInit(&probe);
  // Only whether the query succeeds matters here; the probed value is discarded.
  const bool platform_reads_app1 = SUCCEEDED(reader->GetMetadataByName(L"/app1/ifd", &probe));
  PropVariantClear(&probe);
  std::unique_ptr<IExifSource> source;
  if (platform_reads_app1) {
    source = MakeWicExifSource(reader.Get());
  } else {
    ExifBlock block;
    // The parse result is ignored. ParseExif empties the block first, so a failed parse leaves a
    // source whose every query fails, and only the resolution gets filled.
    if (const auto tiff = FindJpegExif(file_head)) (void)ParseExif(*tiff, block);
    source = MakeParsedExifSource(std::move(block));
  }
  ReadExifInfo(record, source.get(), frame);
}

std::vector<std::uint8_t> ReadFileHead(const std::wstring& path, size_t limit) {
  // The share flags let the file be read while another process has it open for writing or
  // deletion.
  basic_lib::ScopedFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) return {};
  // Reserves the full limit, then shrinks to the bytes actually read, so a short file gives a
  // short head and a failed read gives nothing.
  std::vector<std::uint8_t> bytes(limit);
  DWORD read = 0;
  if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(limit), &read, nullptr)) return {};
  bytes.resize(read);
  return bytes;
}

}  // namespace image
