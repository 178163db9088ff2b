/*
 * Builds the conversion choices from one fixed table of four target labels, each listing the
 * extensions already in that format. The path's extension, lowercased, drops the matching entry.
 * TargetExtensionOf reads the extension back out of a chosen label, so labels and extensions come
 * from the same table.
 */
#include "popup_dialog/convert_targets.h"

#include <array>
#include <initializer_list>

#include "basic_lib/text_case.h"
#include "image/format_table.h"

namespace popup_dialog {
namespace {

struct Target {
  const wchar_t* label;
  std::initializer_list<std::wstring_view> group;  // extensions that are already this format
};

const std::array<Target, 4>& Targets() {
  static const std::array<Target, 4> targets{{
      {L"JPEG格式 (*.jpg)", {L".jpg", L".jpeg", L".jfif", L".jpe"}},
      {L"PNG格式 (*.png)", {L".png"}},
      {L"TIFF格式 (*.tiff)", {L".tiff", L".tif"}},
      {L"BMP格式 (*.bmp)", {L".bmp", L".dib"}},
  }};
  return targets;
}

std::wstring ExtensionOf(std::wstring_view path) { return basic_lib::ToLower(image::PathExtension(path)); }

}  // namespace

bool IsGifPath(std::wstring_view path) { return ExtensionOf(path) == L".gif"; }

std::vector<std::wstring> ConvertTargetsFor(std::wstring_view path) {
  const std::wstring extension = ExtensionOf(path);
  std::vector<std::wstring> labels;
  for (const Target& target : Targets()) {
    bool same_format = false;
    // A linear scan over the group. For example, "PHOTO.JPEG" lowers to ".jpeg", which matches the
    // JPEG group, so only PNG, TIFF and BMP remain.
    for (std::wstring_view member : target.group) same_format = same_format || member == extension;
    if (!same_format) labels.emplace_back(target.label);
  }
  return labels;
}

std::wstring TargetExtensionOf(std::wstring_view label) {
  // For "PNG格式 (*.png)" the first "." and the ")" after it bound ".png".
  const size_t dot = label.find(L'.');
  if (dot == std::wstring_view::npos) return {};
  const size_t close = label.find(L')', dot);
  if (close == std::wstring_view::npos) return {};
  return std::wstring(label.substr(dot, close - dot));
}

}  // namespace popup_dialog
