/*
 * Recognises attribute values of the form "lang:section/key" and the attribute names that may hold
 * them.
 */
#include "ui_toolkit/text_reference.h"

#include <algorithm>

#include "basic_lib/text_case.h"

namespace ui_toolkit {
namespace {

constexpr std::wstring_view kPrefix = L"lang:";
// Longer than any section or key a pack uses, short enough for the profile functions' buffers.
constexpr size_t kMaxPartLength = 64;

bool IsNamePart(std::wstring_view part) {
  // Both parts must be 1 to 64 ASCII letters, digits or underscores.
  return !part.empty() && part.size() <= kMaxPartLength && std::all_of(part.begin(), part.end(), [](wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_';
  });
}

}  // namespace

std::optional<TextReference> ParseTextReference(std::wstring_view value) {
  if (!value.starts_with(kPrefix)) return std::nullopt;
  value.remove_prefix(kPrefix.size());
  // The split happens at the first slash, so "lang:A/B/C" gives the key "B/C", which the name
  // check then rejects.
  const size_t slash = value.find(L'/');
  if (slash == std::wstring_view::npos) return std::nullopt;
  // The views point into the caller's string, which must outlive the result.
  const TextReference ref{value.substr(0, slash), value.substr(slash + 1)};
  if (!IsNamePart(ref.section) || !IsNamePart(ref.key)) return std::nullopt;
  return ref;
}

bool IsTextAttribute(std::wstring_view name) {
  return basic_lib::EqualsNoCase(name, L"text") || basic_lib::EqualsNoCase(name, L"tooltip");
}

}  // namespace ui_toolkit
