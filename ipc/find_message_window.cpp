/*
 * Finds a window by class and title, searching message-only windows before top-level ones.
 */
#include "ipc/find_message_window.h"

namespace ipc {

HWND FindMessageWindow(const wchar_t* class_name, const wchar_t* title) {
  if (HWND found = FindWindowExW(HWND_MESSAGE, nullptr, class_name, title)) return found;
  return FindWindowW(class_name, title);
}

}  // namespace ipc
