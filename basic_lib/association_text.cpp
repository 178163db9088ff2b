/*
 * Builds and parses the bar-delimited association text; the parser keeps only tokens of an exact
 * form.
 */
#include "basic_lib/association_text.h"

namespace basic_lib {

std::wstring AssociationText(const AssociationChanges& changes) {
  std::wstring text;
  // For example, {png: true} gives "|png:1|". Each entry adds its own bars, so two entries meet as
  // "||".
  for (const auto& [extension, state] : changes) text += L"|" + extension + (state ? L":1|" : L":0|");
  return text;
}

bool IsAssociationExtension(std::wstring_view extension) {
  // Upper-case letters and dots also fail, since only a-z and 0-9 pass.
  if (extension.empty() || extension.size() > kMaxAssociationExtension) return false;
  for (wchar_t c : extension)
    if (!((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'))) return false;
  return true;
}

std::vector<std::pair<std::wstring, bool>> ParseAssociationText(std::wstring_view text) {
  std::vector<std::pair<std::wstring, bool>> tokens;
  if (text.size() > kMaxAssociationText) text = text.substr(0, kMaxAssociationText);
  // Every piece between two "|" marks is a candidate; the empty piece of "||" between tokens and any
  // malformed piece are skipped.
  for (size_t start = text.find(L'|'); start != std::wstring_view::npos;) {
    const size_t end = text.find(L'|', start + 1);
    // A piece with no closing bar is dropped.
    if (end == std::wstring_view::npos) break;
    const std::wstring_view token = text.substr(start + 1, end - start - 1);
    const size_t colon = token.find(L':');
    // colon + 2 == size allows exactly one character after the colon: in "png:1" the colon is at 3
    // and the size is 5.
    if (colon != std::wstring_view::npos && colon + 2 == token.size() &&
        (token.back() == L'0' || token.back() == L'1') && IsAssociationExtension(token.substr(0, colon)))
      tokens.emplace_back(std::wstring(token.substr(0, colon)), token.back() == L'1');
    // The closing bar of one piece opens the next: "|a:1||b:0|" yields "a:1", an empty piece, then
    // "b:0".
    start = end;
  }
  return tokens;
}

}  // namespace basic_lib
