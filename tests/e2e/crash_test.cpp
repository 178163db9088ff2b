// The crash filter with real processes: a program crashes on a worker thread, the uploader writes a dump
// of it, and nothing installed later takes the crash away.
#include <windows.h>
#include <dbghelp.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/crash_report.h"
#include "basic_lib/win32_system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/viewer_process.h"

using namespace std::chrono_literals;

namespace {

// Returns the folder plus the matching name that sorts last in wide-string order, which is not
// necessarily the latest modified file; returns an empty string when nothing matches. The folder
// must end with a backslash because the pattern is appended directly.
std::wstring NewestDump(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"vistroma-*.dmp").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return {};
  std::wstring newest;
  do {
    // The first entry found is taken unconditionally; each later one replaces it only if its name
    // compares greater.
    if (newest.empty() || std::wstring(found.cFileName) > newest) newest = found.cFileName;
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return folder + newest;
}

// The thread id and code of the exception a dump records; 0 when it holds none.
std::pair<DWORD, DWORD> DumpedException(const std::wstring& path) {
  // Any failure (no file, no mapping, no view, no exception stream) leaves the result at {0, 0},
  // which cannot equal a real access-violation code.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {0, 0};
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  std::pair<DWORD, DWORD> result{0, 0};
  MINIDUMP_DIRECTORY* entry = nullptr;
  void* stream = nullptr;
  ULONG size = 0;
  // The size check keeps a truncated exception stream from being read past its end.
  if (view && MiniDumpReadDumpStream(view, ExceptionStream, &entry, &stream, &size) && size >= sizeof(MINIDUMP_EXCEPTION_STREAM)) {
    const auto* exception = static_cast<const MINIDUMP_EXCEPTION_STREAM*>(stream);
    result = {exception->ThreadId, exception->ExceptionRecord.ExceptionCode};
  }
  // Released in reverse order of acquisition: view, then mapping, then file.
  if (view) UnmapViewOfFile(view);
  if (mapping) CloseHandle(mapping);
  CloseHandle(file);
  return result;
}

}  // namespace

TEST(CrashReport, UploaderPlacesAndParameters) {
  // The expected order searches the given folder, then its Utils, then the parent and its Utils,
  // then the grandparent.
  const auto candidates = app::UploaderCandidates(L"C:\\Program Files\\Vistroma\\bin\\");
  const std::vector<std::wstring> expected{
      L"C:\\Program Files\\Vistroma\\bin\\Kestrun.exe", L"C:\\Program Files\\Vistroma\\bin\\Utils\\Kestrun.exe",
      L"C:\\Program Files\\Vistroma\\Kestrun.exe", L"C:\\Program Files\\Vistroma\\Utils\\Kestrun.exe",
      L"C:\\Program Files\\Kestrun.exe"};
  EXPECT_EQ(candidates, expected);
  // The largest 64-bit value must appear in full, showing the pep argument is formatted without
  // narrowing.
  EXPECT_EQ(app::CrashParameters(18446744073709551615ull, 12, 34, L"vistromamain", L"1.0.0.1", 0),
            L"--pep=18446744073709551615 --pid=12 --tid=34 --src=vistromamain --ver=1.0.0.1 --rep=0");

  test_support::TempDir dir;
  const std::wstring bin = dir.File(L"bin\\");
  CreateDirectoryW(bin.c_str(), nullptr);
  CreateDirectoryW((bin + L"Utils").c_str(), nullptr);
  const auto places = app::UploaderCandidates(bin);
  // With no uploader in any candidate place, the last place is returned anyway.
  EXPECT_EQ(app::ChooseUploader(places), places.back()) << "none there: the last place";
  CopyFileW((test_support::DistDirectory() + L"Kestrun.exe").c_str(), (bin + L"Utils\\Kestrun.exe").c_str(), FALSE);
  EXPECT_EQ(app::ChooseUploader(places), bin + L"Utils\\Kestrun.exe");
  CopyFileW((test_support::DistDirectory() + L"Kestrun.exe").c_str(), (bin + L"Kestrun.exe").c_str(), FALSE);
  // The first existing candidate in list order wins, so the copy in bin now beats the one in
  // bin\Utils.
  EXPECT_EQ(app::ChooseUploader(places), bin + L"Kestrun.exe");

  EXPECT_EQ(basic_lib::GetFileVersionText(test_support::DistDirectory() + L"Vistroma.exe"), L"1.0.0.1");
  // A file without a version resource gives empty text.
  EXPECT_EQ(basic_lib::GetFileVersionText(test_support::DistDirectory() + L"resources\\res.zip"), L"");
}

TEST(CrashReport, ACrashOnAWorkerLeavesADumpNamingThatThread) {
  const std::wstring crash = test_support::ViewerDataFolder() + L"temp\\crash\\";
  // Clearing the data folder first means any dump found later was written by this run.
  test_support::RemoveTree(test_support::ViewerDataFolder());
  test_support::TempDir install(L"crash");
  ASSERT_TRUE(CopyFileW((test_support::TestBinDirectory() + L"crasher.exe").c_str(), install.File(L"crasher.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((test_support::DistDirectory() + L"Kestrun.exe").c_str(), install.File(L"Kestrun.exe").c_str(), FALSE));

  test_support::ViewerProcess crasher;
  ASSERT_TRUE(crasher.Start(install.File(L"crasher.exe"), L""));
  const auto code = crasher.WaitExit(60s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0xC0000005u) << "the filter let the process end with the access violation";

  // At most 127 bytes are read and the string is shrunk to the count read, so it stays terminated;
  // if the file is missing, it remains all NULs and the sscanf assertion fails.
  std::string line(128, '\0');
  if (FILE* f = _wfopen(install.File(L"crasher.txt").c_str(), L"r")) {
    line.resize(fread(line.data(), 1, line.size() - 1, f));
    fclose(f);
  }
  long installed = -1;
  int previous = -1;
  unsigned long tid = 0;
  // crasher.txt must supply all three fields, in this order, for the checks below.
  ASSERT_EQ(sscanf(line.c_str(), "install=%ld previous=%d tid=%lu", &installed, &previous, &tid), 3) << line;
  EXPECT_EQ(installed, 0) << "S_OK";
  EXPECT_EQ(previous, 0) << "a later SetUnhandledExceptionFilter returned null";

  const std::wstring dump = NewestDump(crash);
  ASSERT_FALSE(dump.empty()) << "a dump in the crash folder";
  const auto [thread, exception_code] = DumpedException(dump);
  // The thread id recorded in the dump must match the worker id that the crasher wrote to its text
  // file.
  EXPECT_EQ(thread, tid) << "--tid named the worker";
  EXPECT_EQ(exception_code, 0xC0000005u);
  test_support::RemoveTree(test_support::ViewerDataFolder());
}
