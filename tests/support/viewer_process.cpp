/*
 * Builds a private install of the viewer by copying files from the dist folder, then starts viewer
 * processes, finds their windows, waits for them and ends them. ViewerProcess holds one process
 * handle and its pid: Start replaces any old handle, and the window lookups enumerate top-level
 * windows filtered by that pid. The destructor ends a process that still runs. ViewerDataFolder
 * and FreshViewerData reset the per-user folder under roaming AppData before a run.
 */
#include "tests/support/viewer_process.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"

namespace test_support {
namespace {

void CopyInto(const std::wstring& from, const std::wstring& to) {
  // A failed copy records a non-fatal test failure and carries on, so the remaining files are
  // still copied.
  if (!CopyFileW(from.c_str(), to.c_str(), FALSE)) ADD_FAILURE() << "cannot copy into the install folder";
}

void CopyMatching(const std::wstring& from, const wchar_t* pattern, const std::wstring& to) {
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW((from + pattern).c_str(), &found);
  // No match is not a failure: a dist folder without such files copies nothing.
  if (find == INVALID_HANDLE_VALUE) return;
  // cFileName is the bare name, so it is joined to both the source and the target folder.
  do CopyInto(from + found.cFileName, to + found.cFileName);
  while (FindNextFileW(find, &found));
  FindClose(find);
}

// Inputs and result of one EnumWindows pass, handed over through its LPARAM.
struct Search {
  DWORD pid;
  const wchar_t* class_name;
  HWND found;
};

BOOL CALLBACK FindProcessWindow(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  wchar_t name[128] = {};
  // Returning TRUE keeps enumerating; a window matches only when pid, visibility and the exact
  // class name all agree.
  if (pid != s->pid || !IsWindowVisible(hwnd) || !GetClassNameW(hwnd, name, 128) || wcscmp(name, s->class_name))
    return TRUE;
  s->found = hwnd;
  // FALSE stops at the first match, so with several matching windows the first in EnumWindows
  // order wins.
  return FALSE;
}

}  // namespace

ViewerInstall::ViewerInstall(const Options& options) {
  const std::wstring dist = DistDirectory();
  CopyInto(dist + L"Vistroma.exe", exe());
  CopyInto(dist + L"Ferrowan.dll", folder() + L"Ferrowan.dll");
  CopyInto(dist + L"FreeImage.dll", folder() + L"FreeImage.dll");  // the decoder of the rarer kinds
  CopyInto(dist + L"gildan.dll", folder() + L"gildan.dll");  // the HTTP library of the feedback form
  // CopyFileW does not create folders, so each subfolder is made before its files are copied into
  // it.
  CreateDirectoryW((folder() + L"graph").c_str(), nullptr);
  CopyInto(dist + L"graph\\Tollven.dll", folder() + L"graph\\Tollven.dll");  // the format converter
  if (options.statistics) CopyInto(dist + L"brastel.dll", folder() + L"brastel.dll");
  CreateDirectoryW((folder() + L"resources").c_str(), nullptr);
  if (options.package) CopyInto(dist + L"resources\\res.zip", folder() + L"resources\\res.zip");
  // The view's own pictures and the language packs, as the installer lays them out.
  CopyMatching(dist + L"resources\\", L"*.png", folder() + L"resources\\");
  CreateDirectoryW((folder() + L"locales").c_str(), nullptr);
  CopyMatching(dist + L"locales\\", L"*.ini", folder() + L"locales\\");
  if (options.tray_peer) CopyInto(TestBinDirectory() + L"VistromaTray.exe", folder() + L"VistromaTray.exe");
}

ViewerProcess::~ViewerProcess() {
  // An object that never started owns no handle and has nothing to end.
  if (!process_) return;
  if (Running()) {
    TerminateProcess(process_, 99);
    // Waits up to 5 seconds for the process to go before its handle is closed.
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
}

bool ViewerProcess::Kill() {
  if (!process_) return false;
  TerminateProcess(process_, 99);
  // True only when the process has ended within 10 seconds; a timeout or a failed wait gives
  // false.
  return WaitForSingleObject(process_, 10000) == WAIT_OBJECT_0;
}

bool ViewerProcess::Start(const std::wstring& exe, const std::wstring& arguments) {
  if (process_) {  // started again after an end
    CloseHandle(process_);
    process_ = nullptr;
  }
  // Quoting keeps a path with spaces as one argument; CreateProcessW needs a writable command
  // line, hence line.data().
  std::wstring line = L"\"" + exe + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  // Under a busy Wine server a process start now and then fails outright; a second try starts it.
  bool started = false;
  // Up to three tries, with a 200 ms pause before the second and the third.
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt) Sleep(200);
    started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
  }
  if (!started) return false;
  // Only the process handle is kept; the thread handle is closed at once.
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
  return true;
}

HWND ViewerProcess::FindWindowOf(const wchar_t* class_name) const {
  Search s{pid_, class_name, nullptr};
  EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND ViewerProcess::WaitForWindow(const wchar_t* class_name, std::chrono::milliseconds timeout) {
  HWND found = nullptr;
  // Also stops when the process ends, so a viewer that died gives null without waiting out the
  // timeout; found keeps the last lookup.
  PumpUntil([&] { return (found = FindWindowOf(class_name)) != nullptr || !Running(); }, timeout);
  return found;
}

std::optional<DWORD> ViewerProcess::WaitExit(std::chrono::milliseconds timeout) {
  // A zero timeout only checks; no process, or one still running after the timeout, gives nothing.
  if (!process_ || WaitForSingleObject(process_, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0)
    return std::nullopt;
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

bool ViewerProcess::Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

std::wstring ViewerDataFolder() {
  wchar_t appdata[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appdata);
  return std::wstring(appdata) + L"\\Vistroma\\";
}

void FreshViewerData() {
  const std::wstring data = ViewerDataFolder();
  RemoveTree(data);
  CreateDirectoryW(data.c_str(), nullptr);
  // RemoveTree runs first, so no earlier run's settings survive, and this one key is the only one
  // seeded.
  WritePrivateProfileStringW(L"app", L"default_viewer_start_tip", L"0", (data + L"config.ini").c_str());
}

}  // namespace test_support
