// Holds the session's desktop while the tests run. Wine starts the desktop's process (explorer.exe /desktop)
// from the first program that needs one, handing it that program's standard output and error, and ends it
// once no program has used the desktop for a moment. A test program that happened to start it left CTest
// waiting on an output pipe the desktop kept open: the test passed and then timed out. Started by the test
// script, with its own output discarded, before any test runs, this program makes the desktop and keeps it
// until the session's Wine server is stopped.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  GetDesktopWindow();
  // A message-only window: it keeps this thread on the desktop, and is never shown or given the focus.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"VistromaTestDesktopKeeper";
  if (!RegisterClassW(&wc) ||
      !CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr))
    return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
