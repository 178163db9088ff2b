#pragma once
// What a picture can be converted to: the target labels offered for a path, and the extension a chosen
// label stands for. Pure text rules, no Win32.
#include <string>
#include <string_view>
#include <vector>

namespace popup_dialog {

// The notice shown instead of the conversion box for a GIF, and its button.
inline constexpr wchar_t kGifConvertNotice[] = L"GIF图片格式暂不支持格式转换哦~";
inline constexpr wchar_t kGifConvertNoticeButton[] = L"我知道了";

// True for a path whose extension (any case) is ".gif": animated pictures are not converted.
[[nodiscard]] bool IsGifPath(std::wstring_view path);

// The target labels in their fixed order (JPEG, PNG, TIFF, BMP), without the one whose extension group
// holds the path's extension (any case). A path with another or no extension gets all four.
[[nodiscard]] std::vector<std::wstring> ConvertTargetsFor(std::wstring_view path);

// The extension a label names: from its first "." up to, not including, the next ")" (".jpg" for
// "JPEG格式 (*.jpg)"). Empty when the label has no "." or no ")" after it.
[[nodiscard]] std::wstring TargetExtensionOf(std::wstring_view label);

}  // namespace popup_dialog
