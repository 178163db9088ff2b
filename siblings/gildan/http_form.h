#pragma once
// The pure parts of gildan.dll's requests: what may go into a header or a form field's name, the
// multipart/form-data body and its boundary, the service address a relative one resolves to, and the
// gzip coding of bodies (bounded when inflating, so a small answer cannot grow without limit).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gildan {

struct FormField {
  std::string name;
  std::string value;
};

// No line breaks or NULs: they would end the header (or the part's header) and start another.
[[nodiscard]] bool IsSafeHeaderText(std::string_view text);
// A header name: not empty, safe, no colon.
[[nodiscard]] bool IsSafeHeaderName(std::string_view name);
// A form field's name goes into a quoted parameter: not empty, safe, no quote or backslash.
[[nodiscard]] bool IsSafeFieldName(std::string_view name);

// A boundary from 64 random bits that occurs in no field: the bits are stirred again until it does not.
[[nodiscard]] std::string ChooseBoundary(std::uint64_t random, const std::vector<FormField>& fields);
// The form as RFC 7578 lays it out: one part per field, values as UTF-8 text.
[[nodiscard]] std::string MultipartBody(const std::vector<FormField>& fields, std::string_view boundary);
// "multipart/form-data" (any case, with or without parameters) becomes "multipart/form-data; boundary=...";
// any other content type is kept.
[[nodiscard]] std::string CompleteContentType(std::string_view content_type, std::string_view boundary);

// An address starting with "/" is put under the base ("http://127.0.0.1:8080" + "/a" or with a trailing
// slash on the base); any other address is kept as it is.
[[nodiscard]] std::wstring ResolveAddress(std::wstring_view address, std::wstring_view base);

[[nodiscard]] std::optional<std::string> GzipCompress(std::string_view data);
// Nothing for data that is not gzip (or zlib) coded, is cut short, or inflates past limit bytes.
[[nodiscard]] std::optional<std::string> GzipInflate(std::string_view data, std::size_t limit);

}  // namespace gildan
