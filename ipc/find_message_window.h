#pragma once
// Finding another process's message-only window by class name and/or title.
#include <windows.h>

namespace ipc {

// Looks among message-only windows (FindWindowW would search top-level windows only on Windows), then,
// when none is there, among top-level windows: Wine makes a thread's "message-only" windows top-level
// when the thread first asked for its desktop before the desktop's message window existed, and on
// Windows nothing top-level has these names.
[[nodiscard]] HWND FindMessageWindow(const wchar_t* class_name, const wchar_t* title);

}  // namespace ipc
