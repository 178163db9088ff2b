// Launch benchmark, Windows side: starts the real Vistroma.exe on a picture and times, from the process
// start, until the middle of its view shows the picture on the display; then, with the neighbour given
// time to preload, times "next" (the Right key) until the neighbour is on the display. Repeats and
// prints medians in ms:
//   launch <ms>
//   next <ms>
// Usage: launch_bench.exe <Vistroma.exe> <first picture> <neighbour's file name> <runs>
// With --floor <trivial_window.exe> <runs> it times the benchmark's trivial window program instead, until
// its colour is on the display, and prints "floor <ms>". With --memory <Vistroma.exe> <picture> it opens
// the picture, waits until it is on the display and the viewer has settled, and prints the process's
// private bytes: "private_mb <MB>". With --walk <Vistroma.exe> <first picture> <pages> it opens the
// picture and turns the pages of its folder with the Right key, each until the title names a new file
// and the picture is on the display, and prints the private bytes at the first page, the most over the
// walk and at the last page, and the pixel budget the viewer holds decoded pixels to:
// "walk_first_mb <MB>", "walk_peak_mb <MB>", "walk_last_mb <MB>", "pixel_budget_mb <MB>", "walk_pages <n>".
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/pixel_budget.h"

namespace {

constexpr wchar_t kMainClass[] = L"VistromaMainFrameClass-b1f78b3cc4bd764c";

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The middle of a window's client area on the display, 0xRRGGBB.
long long ClientMiddleColour(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  POINT middle{r.right / 2, r.bottom / 2};
  ClientToScreen(window, &middle);
  const COLORREF c = GetPixel(basic_lib::ScopedWindowDc(nullptr).get(), middle.x, middle.y);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The screen colour at the middle of the view, 0xRRGGBB; -1 while there is no view.
long long MiddleColour(HWND main) {
  HWND view = GetDlgItem(main, 101);
  return view ? ClientMiddleColour(view) : -1;
}

// A picture's pixel: not the canvas, the loading sprite, nor the black of a window not painted yet.
bool IsPicture(long long rgb) {
  if (rgb < 0) return false;
  const int r = static_cast<int>(rgb >> 16) & 0xFF, g = static_cast<int>(rgb >> 8) & 0xFF, b = static_cast<int>(rgb) & 0xFF;
  const auto close_to = [](int v, int target) { return std::abs(v - target) <= 6; };
  if (close_to(r, 0x27) && close_to(g, 0x27) && close_to(b, 0x27)) return false;
  if (r + g + b < 12) return false;
  return !(r > 200 && g > 80 && g < 190 && b < 100);
}

HWND FindWindowOfClass(DWORD pid, const wchar_t* class_name) {
  struct Find {
    DWORD pid;
    const wchar_t* class_name;
    HWND found;
  } f{pid, class_name, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t name[64] = {};
        if (owner != f->pid || !IsWindowVisible(hwnd) || !GetClassNameW(hwnd, name, 64) || wcscmp(name, f->class_name))
          return TRUE;
        f->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.found;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1.0 : v[v.size() / 2];
}

}  // namespace

// A started program's process, and the thread handle that comes with it.
struct Started {
  basic_lib::ScopedKernelHandle process, thread;
  DWORD pid = 0;
};

// Starts exe with the arguments given (already quoted); with no handles of ours: the script reading our
// output must not wait for it.
bool StartProgram(const std::wstring& exe, const std::wstring& arguments, Started& out) {
  std::wstring line = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  out.process.reset(pi.hProcess);
  out.thread.reset(pi.hThread);
  out.pid = pi.dwProcessId;
  return true;
}

// The viewer's main window once the middle of its view shows a picture, looked at every `pause_ms` until
// `limit_ms` after `start`; null when it never showed one.
HWND WaitForPicture(DWORD pid, double start, double limit_ms, DWORD pause_ms) {
  HWND main = nullptr;
  while (Now() - start < limit_ms) {
    if (!main) main = FindWindowOfClass(pid, kMainClass);
    if (main && IsPicture(MiddleColour(main))) return main;
    Sleep(pause_ms);
  }
  return main;
}

// The floor: the trivial window program from its start until its colour is on the display.
int TimeFloor(const std::wstring& exe, int runs) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    Started program;
    const double start = Now();
    if (!StartProgram(exe, L"", program)) return 3;
    const HANDLE process = program.process.get();
    HWND window = nullptr;
    while (Now() - start < 30000) {
      if (!window) window = FindWindowOfClass(program.pid, L"VistromaBenchTrivialWindow");
      if (window && ClientMiddleColour(window) == 0x3366CC) break;
      Sleep(1);
    }
    times.push_back(Now() - start);
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  }
  std::printf("floor %.1f\n", Median(times));
  return 0;
}

// A process's private bytes: the system's figure, or, where it reports none (Wine), its committed private
// memory counted region by region.
SIZE_T PrivateBytes(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof(counters);
  SIZE_T reported = 0;
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters)))
    reported = counters.PrivateUsage;
  SIZE_T committed = 0;
  MEMORY_BASIC_INFORMATION region{};
  for (const char* at = nullptr; VirtualQueryEx(process, at, &region, sizeof(region)) == sizeof(region);) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) committed += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;
    at = next;
  }
  return std::max(reported, committed);
}

// The viewer's private bytes with the picture shown at fit, once its work has settled.
int MeasureMemory(const std::wstring& exe, const std::wstring& picture) {
  Started program;
  if (!StartProgram(exe, L"\"" + picture + L"\"", program)) return 3;
  const HANDLE process = program.process.get();
  HWND main = WaitForPicture(program.pid, Now(), 60000, 5);
  // The largest figure over the next seconds: the zoom frames and the neighbours' preloads come after
  // the first frame.
  SIZE_T peak = 0;
  for (int i = 0; i < 40; ++i) {
    peak = std::max(peak, PrivateBytes(process));
    Sleep(100);
  }
  if (main) PostMessageW(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  std::printf("private_mb %.1f\n", static_cast<double>(peak) / (1024.0 * 1024.0));
  return 0;
}

std::wstring Title(HWND main) {
  wchar_t title[512] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutW(main, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG, 1000, &got);
  return title;
}

// The viewer's private bytes over a walk through `pages` pictures of a folder.
int MeasureWalk(const std::wstring& exe, const std::wstring& picture, int pages) {
  Started program;
  if (!StartProgram(exe, L"\"" + picture + L"\"", program)) return 3;
  const HANDLE process = program.process.get();
  HWND main = WaitForPicture(program.pid, Now(), 60000, 5);
  if (!main) return 4;
  const SIZE_T first = PrivateBytes(process);
  SIZE_T peak = first, last = first;
  int turned = 1;
  std::wstring title = Title(main);
  for (; turned < pages; ++turned) {
    HWND view = GetDlgItem(main, 101);
    PostMessageW(view, WM_KEYDOWN, VK_RIGHT, 1);
    PostMessageW(view, WM_KEYUP, VK_RIGHT, 0xC0000001);
    const double pressed = Now();
    bool shown = false;
    while (!shown && Now() - pressed < 30000) {
      Sleep(2);
      const std::wstring now = Title(main);
      shown = !now.empty() && now != title && IsPicture(MiddleColour(main));
      if (shown) title = now;
    }
    if (!shown) break;
    last = PrivateBytes(process);
    peak = std::max(peak, last);
  }
  PostMessageW(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof(status);
  GlobalMemoryStatusEx(&status);
  const auto mb = [](std::uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); };
  std::printf("walk_first_mb %.1f\nwalk_peak_mb %.1f\nwalk_last_mb %.1f\n", mb(first), mb(peak), mb(last));
  std::printf("pixel_budget_mb %.0f\nwalk_pages %d\n", mb(image::PixelBudgetFor(status.ullTotalPhys)), turned);
  return 0;
}

// The viewer would offer to become the default picture program over the picture being timed: this
// machine's settings say not to.
void TurnOffDefaultViewerOffer() {
  wchar_t appdata[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(L"APPDATA", appdata, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  const std::wstring folder = std::wstring(appdata) + L"\\Vistroma";
  CreateDirectoryW(folder.c_str(), nullptr);
  WritePrivateProfileStringW(L"app", L"default_viewer_start_tip", L"0", (folder + L"\\config.ini").c_str());
}

int wmain(int argc, wchar_t** argv) {
  TurnOffDefaultViewerOffer();
  if (argc >= 4 && std::wstring(argv[1]) == L"--floor") return TimeFloor(argv[2], std::max(1, _wtoi(argv[3])));
  if (argc >= 4 && std::wstring(argv[1]) == L"--memory") return MeasureMemory(argv[2], argv[3]);
  if (argc >= 5 && std::wstring(argv[1]) == L"--walk")
    return MeasureWalk(argv[2], argv[3], std::max(2, _wtoi(argv[4])));
  if (argc < 5) return 2;
  const std::wstring exe = argv[1], picture = argv[2], neighbour = argv[3];
  const int runs = std::max(1, _wtoi(argv[4]));
  int stuck = 0;
  std::vector<double> launches, nexts;
  for (int run = 0; run < runs; ++run) {
    Started program;
    const double start = Now();
    if (!StartProgram(exe, L"\"" + picture + L"\"", program)) return 3;
    const HANDLE process = program.process.get();
    HWND main = WaitForPicture(program.pid, start, 30000, 1);
    launches.push_back(Now() - start);

    Sleep(3000);  // the neighbour's preload runs once the first picture is on screen
    HWND view = GetDlgItem(main, 101);
    const double pressed = Now();
    PostMessageW(view, WM_KEYDOWN, VK_RIGHT, 1);
    PostMessageW(view, WM_KEYUP, VK_RIGHT, 0xC0000001);
    // The neighbour is on the display once the title names it and the middle shows a picture again.
    while (Now() - pressed < 30000) {
      wchar_t title[512] = {};
      DWORD_PTR got = 0;
      SendMessageTimeoutW(main, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(title), SMTO_ABORTIFHUNG, 1000, &got);
      if (wcsstr(title, neighbour.c_str()) && IsPicture(MiddleColour(main))) break;
      Sleep(1);
    }
    nexts.push_back(Now() - pressed);

    PostMessageW(main, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) {
      ++stuck;
      TerminateProcess(process, 1);
    }
  }
  std::printf("launch %.1f\nnext %.1f\nstuck %d\n", Median(launches), Median(nexts), stuck);
  return 0;
}
