#pragma once
// The format conversion itself is done by a plug-in library beside the program, graph\Tollven.dll, whose
// export "ConvertImg" writes the target file:
//   int ConvertImg(const wchar_t* source, const wchar_t* target, int32_t jpeg_quality, int32_t orientation)
// Its result is not used and nothing is shown to the user; a missing library or export does nothing.
//
// The main window, after CConvertMsgBox::Run returned 1 with a label:
//   popup_dialog::ConvertImageFormat(current_path, label, config.save_jpeg_quality, orientation_or_minus_1);
// UI thread (the call runs the plug-in synchronously).
#include <cstdint>
#include <string>
#include <string_view>

namespace popup_dialog {

// The source path with its extension replaced by the label's target extension (PathRenameExtensionW).
// Empty when the label names no extension or the path does not fit the shell's MAX_PATH buffer.
[[nodiscard]] std::wstring ConvertTargetPath(const std::wstring& source_path, std::wstring_view label);

// Calls "ConvertImg" of program_folder + "graph\Tollven.dll" (program_folder ends with a backslash).
// False, having done nothing, when the library or its export is missing.
bool CallConvertPlugin(const std::wstring& program_folder, const std::wstring& source_path,
                       const std::wstring& target_path, std::int32_t jpeg_quality, std::int32_t orientation);

// The whole conversion for a chosen label, with the plug-in from the running program's folder.
// orientation: the picture's EXIF orientation, -1 when it has no metadata record.
bool ConvertImageFormat(const std::wstring& source_path, std::wstring_view label, std::int32_t jpeg_quality,
                        std::int32_t orientation);

}  // namespace popup_dialog
