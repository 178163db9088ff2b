#include "image/temp_file_target.h"

#include <windows.h>

#include <algorithm>
#include <random>

namespace image {
namespace {

constexpr int kNameTries = 100;
constexpr int kReplaceTries = 8;
constexpr DWORD kReplaceRetryMs = 40;

}  // namespace

std::wstring TempFileNameFor(std::wstring_view target, unsigned tick, unsigned random) {
  const size_t slash = target.find_last_of(L"\\/");
  const size_t name_at = slash == std::wstring_view::npos ? 0 : slash + 1;
  const size_t dot = target.find_last_of(L'.');
  const std::wstring_view extension =
      dot == std::wstring_view::npos || dot < name_at ? std::wstring_view{} : target.substr(dot);
  std::wstring name(target.substr(0, name_at));
  name += L"tmp" + std::to_wstring(tick) + std::to_wstring(random);
  name += extension;
  return name;
}

CTempFileTarget::CTempFileTarget(std::wstring target) : target_(std::move(target)) {
  std::minstd_rand random(GetTickCount() ^ GetCurrentThreadId());
  // CREATE_NEW claims the name, so two writers never share a temporary file.
  for (int i = 0; i < kNameTries && !file_; ++i) {
    temp_ = TempFileNameFor(target_, GetTickCount(), random() % 100000);
    file_.reset(CreateFileW(temp_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_ && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (!file_) {
    temp_.clear();
    failed_ = true;
  }
}

CTempFileTarget::~CTempFileTarget() {
  file_.reset();
  if (!committed_ && !temp_.empty()) DeleteFileW(temp_.c_str());
}

bool CTempFileTarget::Write(std::span<const std::uint8_t> bytes) {
  while (!failed_ && !bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD done = 0;
    if (!WriteFile(file_.get(), bytes.data(), chunk, &done, nullptr) || done == 0) failed_ = true;
    bytes = bytes.subspan(done);
  }
  return !failed_;
}

bool CTempFileTarget::Commit() {
  if (failed_ || committed_ || !FlushFileBuffers(file_.get())) return false;
  file_.reset();
  const DWORD attributes = GetFileAttributesW(target_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    committed_ = MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
    return committed_;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // The file keeps its name as the folder spells it, whatever letters the caller used.
  WIN32_FIND_DATAW found;
  if (const HANDLE find = FindFirstFileW(target_.c_str(), &found); find != INVALID_HANDLE_VALUE) {
    FindClose(find);
    const size_t slash = target_.find_last_of(L"\\/");
    target_ = (slash == std::wstring::npos ? std::wstring() : target_.substr(0, slash + 1)) + found.cFileName;
  }
  // A read-only target could not be replaced; hidden and system are cleared alike, so that a failed
  // replacement can put back exactly what was there.
  if (!SetFileAttributesW(target_.c_str(), FILE_ATTRIBUTE_NORMAL)) return false;
  // One rename that replaces the target, flushed to the disk before it returns; a reader that holds the
  // target for a moment (a thumbnailer, a virus scanner) is waited out. (ReplaceFileW would keep the old
  // file's creation time, but under Wine it leaves backup files of its own beside the picture when the
  // target is held open or the replacement fails.)
  for (int attempt = 0; attempt < kReplaceTries && !committed_; ++attempt) {
    committed_ = MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    const DWORD error = committed_ ? ERROR_SUCCESS : GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
    Sleep(kReplaceRetryMs);
  }
  if (!committed_) SetFileAttributesW(target_.c_str(), attributes);
  return committed_;
}

}  // namespace image
