/*
 * Reads and writes whole files through Win32 handles, reads one profile value, and lists a
 * folder's files recursively. Failures show only as an empty result or false. ReadText and Touch
 * are built on ReadBytes and WriteBytes.
 */
#include "tests/support/files.h"

#include <windows.h>

#include <algorithm>

#include "basic_lib/scoped_handle.h"

namespace test_support {

std::vector<std::uint8_t> ReadBytes(const std::wstring& path) {
  // Sharing both read and write lets a file that is still open for writing elsewhere be read.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::vector<std::uint8_t> bytes(GetFileSize(h, nullptr));
  DWORD read = 0;
  if (!bytes.empty()) ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(h);
  // The buffer is cut to what ReadFile delivered, so a failed or short read gives fewer bytes, not
  // zeros.
  bytes.resize(read);
  return bytes;
}

std::wstring ReadProfileValue(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t buffer[512] = {};
  // The default "\n" tells an absent key apart from an empty value; values longer than 511
  // characters are cut.
  GetPrivateProfileStringW(section, key, L"\n", buffer, 512, file.c_str());
  return buffer;
}

std::string ReadText(const std::wstring& path) {
  const std::vector<std::uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

bool WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  // CREATE_ALWAYS truncates an existing file. An empty vector writes nothing and still counts as
  // success, which Touch relies on.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  return written == bytes.size();
}

bool Touch(const std::wstring& path) { return WriteBytes(path, {}); }

namespace {

void CollectFiles(const std::wstring& root, const std::wstring& relative, std::vector<std::wstring>& out) {
  WIN32_FIND_DATAW found{};
  // relative carries the path below root, ending in a backslash, into each deeper call.
  basic_lib::ScopedFindHandle find(FindFirstFileW((root + relative + L"*").c_str(), &found));
  if (!find) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CollectFiles(root, relative + name + L"\\", out);
    else out.push_back(relative + name);
  } while (FindNextFileW(find.get(), &found));
}

}  // namespace

std::vector<std::wstring> FilesUnder(const std::wstring& folder) {
  std::vector<std::wstring> files;
  CollectFiles(folder, L"", files);
  // The list is sorted after the walk, so its order does not depend on FindNextFileW.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace test_support
