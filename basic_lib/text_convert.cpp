/*
 * Converts UTF-8 or code-page bytes to UTF-16 and back with the system's converters, each in two
 * passes: the first asks for the length, the second converts into a string of exactly that size.
 * Empty input returns empty without a call.
 */
#include "basic_lib/text_convert.h"

#include <windows.h>

namespace basic_lib {
namespace {

std::wstring ToWide(std::string_view text, UINT code_page) {
  if (text.empty()) return {};
  // A failed conversion reports 0 and yields an empty string. For example, "é" is two UTF-8 bytes
  // and gives n of 1.
  const int n = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) { return ToWide(text, CP_UTF8); }

std::wstring CodePageToWide(std::string_view text, unsigned code_page) { return ToWide(text, code_page); }

}  // namespace basic_lib

namespace basic_lib {

std::string WideToCodePage(std::wstring_view text, unsigned code_page) {
  if (text.empty()) return {};
  // The default-character arguments are null, so the code page's own default replaces missing
  // characters.
  const int n = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::string WideToUtf8(std::wstring_view text) { return WideToCodePage(text, CP_UTF8); }

}  // namespace basic_lib
