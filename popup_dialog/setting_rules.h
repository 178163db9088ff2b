#pragma once
// The rules of the settings window that do not need a window: its pages, the numeric fields' clamps, the
// width a fitted option takes, and the extensions the file-type page offers.
#include <array>
#include <string>
#include <string_view>

namespace popup_dialog {

// The pages of "pages", by the index of "page_list" that shows them.
enum class SettingPage : int { kRoutine = 0, kHabit = 1, kFileTypes = 2, kScreenshot = 3, kLockScreen = 4 };

// The value a numeric field stands for: its leading decimal digits, or the default when it has none
// (an emptied field). Digits beyond what an int holds saturate, so the clamps below still hold.
[[nodiscard]] int FieldNumber(std::wstring_view text, int empty_value);
// "num_multiple": 32 above 31, 4 below 5; empty counts as 8.
[[nodiscard]] int MaxZoomFromText(std::wstring_view text);
// "edt_quality": 100 above 99, 0 below 1; empty counts as 80.
[[nodiscard]] int JpegQualityFromText(std::wstring_view text);

// The width of an option or check box fitted to its text: the text, its left padding and the box drawn
// beside it.
[[nodiscard]] constexpr int FittedWidth(int text_width, int left_text_padding) {
  return text_width + left_text_padding + 14;
}

// The file-type page's check boxes, named (and labelled) by their extension, in page order.
inline constexpr std::array<std::wstring_view, 24> kAssociationBoxes = {
    L"jpg", L"gif", L"png", L"bmp", L"tiff", L"ico", L"webp", L"tga", L"psd", L"jp2", L"pcx", L"raw",
    L"g3",  L"dds", L"cut", L"xbm", L"xpm",  L"wmf", L"pfm",  L"pcd", L"j2k", L"hdr", L"sgi", L"exr"};
[[nodiscard]] bool IsAssociationBox(std::wstring_view name);

// The options of the lock-screen page that choose an interval are named "minutes_<n>".
inline constexpr std::wstring_view kMinutesPrefix = L"minutes_";

}  // namespace popup_dialog
