#pragma once
// The shell's services the viewer calls on a file: the recycle bin and silent deletion, the folder
// window with the file selected, the chooser of another program, a file's version, and the desktop
// wallpaper. UI thread (the shell may show its own windows).
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

namespace basic_lib {

// Delete flag sets of the shell's file operation.
inline constexpr FILEOP_FLAGS kRecycleSilently = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT;  // 0x54
inline constexpr FILEOP_FLAGS kRecycleAskingShell = FOF_ALLOWUNDO;                                 // 0x40
inline constexpr FILEOP_FLAGS kDeleteSilently = FOF_NOCONFIRMATION | FOF_SILENT;                   // 0x14

// A file (not a folder) at the path.
[[nodiscard]] bool FileExists(const std::wstring& path);
// Deletes an existing file with the shell's delete operation and the flags; nothing for a missing one.
// The outcome shows only in whether the file still exists.
void RecycleFile(const std::wstring& path, FILEOP_FLAGS flags);
// For good, without any window: temporary files.
void DeleteFileSilently(const std::wstring& path);
// A folder window of the shell on the file's folder, the file selected.
void RevealInFolder(const std::wstring& path);
// The system's chooser of a program to open the file with.
void ShowOpenWith(const std::wstring& path);
// The system's own version, whatever compatibility the running program's manifest declares.
[[nodiscard]] bool IsWindows10OrLater();
// The system's page where the user chooses default programs. False when neither the shell's control
// panel opener nor the control panel's command line could start it.
bool OpenDefaultProgramsPage(HWND owner);
// "major.minor.build.revision" of the file's version resource; empty without one.
[[nodiscard]] std::wstring GetFileVersionText(const std::wstring& path);

// How the wallpaper fills the screen: the whole picture, scaled to fit.
enum class WallpaperStyle { kFit = 3 };
// Takes one line of the log about each failure.
using SystemLog = std::function<void(const std::wstring&)>;
// Makes the file the desktop's wallpaper through the shell's Active Desktop; where that object cannot
// (Wine does not implement it), through the system setting with the style in the desktop's registry
// values. The shell's cached copy of the old wallpaper is removed first.
void SetDesktopWallpaper(const std::wstring& path, WallpaperStyle style, const SystemLog& log);

}  // namespace basic_lib
