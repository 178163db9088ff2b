/*
 * Holds the stateless helpers of gildan's requests: header and field-name checks, the multipart
 * boundary and body, content-type completion, relative address resolution, and gzip coding through
 * zlib. The request code runs the checks as each setting arrives. At send time it chooses one
 * boundary against all fields, builds both the body and the content type with it, and may compress
 * the body.
 */
#include "siblings/gildan/http_form.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace gildan {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Only ASCII A to Z are folded, so other bytes must match exactly.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool IsSafeHeaderText(std::string_view text) {
  // The length of 3 puts the NUL into the set; a plain literal would end before it.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool IsSafeHeaderName(std::string_view name) {
  return !name.empty() && IsSafeHeaderText(name) && name.find(':') == std::string_view::npos;
}

bool IsSafeFieldName(std::string_view name) {
  return !name.empty() && IsSafeHeaderText(name) && name.find_first_of("\"\\") == std::string_view::npos;
}

std::string ChooseBoundary(std::uint64_t random, const std::vector<FormField>& fields) {
  for (;;) {
    char text[64];
    // The boundary is always the prefix plus 16 zero-padded hex digits, so its length is fixed.
    std::snprintf(text, sizeof(text), "----VistromaForm%016llx", static_cast<unsigned long long>(random));
    const std::string boundary = text;
    const bool clashes = std::any_of(fields.begin(), fields.end(), [&](const FormField& f) {
      return f.value.find(boundary) != std::string::npos || f.name.find(boundary) != std::string::npos;
    });
    if (!clashes) return boundary;
    // A multiply-add step, wrapping modulo 2^64, gives each retry other bits; the loop ends once
    // no field's name or value contains the boundary.
    random = random * 6364136223846793005ULL + 1442695040888963407ULL;
  }
}

std::string MultipartBody(const std::vector<FormField>& fields, std::string_view boundary) {
  std::string body;
  for (const FormField& f : fields) {
    body.append("--").append(boundary).append("\r\n");
    body.append("Content-Disposition: form-data; name=\"").append(f.name).append("\"\r\n");
    body.append("Content-Type: text/plain; charset=utf-8\r\n\r\n");
    body.append(f.value).append("\r\n");
  }
  // The closing delimiter; with no fields the body is this line alone.
  body.append("--").append(boundary).append("--\r\n");
  return body;
}

std::string CompleteContentType(std::string_view content_type, std::string_view boundary) {
  // Only the trimmed part before the first ';' is compared: " Multipart/Form-Data ; x=1" matches
  // and is replaced whole, dropping the caller's parameters.
  const std::string_view type = Trim(content_type.substr(0, content_type.find(';')));
  if (!EqualsNoCase(type, "multipart/form-data")) return std::string(content_type);
  return "multipart/form-data; boundary=" + std::string(boundary);
}

std::wstring ResolveAddress(std::wstring_view address, std::wstring_view base) {
  if (address.empty() || address.front() != L'/') return std::wstring(address);
  while (!base.empty() && base.back() == L'/') base.remove_suffix(1);
  return std::wstring(base) + std::wstring(address);
}

std::optional<std::string> GzipCompress(std::string_view data) {
  z_stream z{};
  // 15 + 16: a gzip wrapper around the deflate stream.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  // The buffer is sized so one deflate call with Z_FINISH can write the whole stream; any result
  // other than Z_STREAM_END yields nothing.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<std::string> GzipInflate(std::string_view data, std::size_t limit) {
  z_stream z{};
  // 15 + 32: gzip or zlib, told apart by the header.
  if (inflateInit2(&z, 15 + 32) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char chunk[16384];
  int result = Z_OK;
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof(chunk);
    result = inflate(&z, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) break;
    const std::size_t produced = sizeof(chunk) - z.avail_out;
    // The limit is checked before appending, so exactly limit bytes pass and one byte more fails.
    if (out.size() + produced > limit) {
      result = Z_MEM_ERROR;
      break;
    }
    out.append(chunk, produced);
    // No output and no input left means the stream stopped early; Z_BUF_ERROR ends the loop
    // instead of letting it spin.
    if (result == Z_OK && produced == 0 && z.avail_in == 0) result = Z_BUF_ERROR;  // cut short
  }
  inflateEnd(&z);
  // Only a stream that reached its end gives a result.
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace gildan
