/*
 * Keeps the ordered picture list of the opened picture's folder and the position in it. Update
 * either moves the index within the list it already has, or resets the list to the opened name
 * alone and starts a scan thread. That thread sends its result to this object's message window,
 * where WindowProc adopts the names, waits for the thread to end and reports to the listeners and
 * the notify window. StopScan destroys that window before it sets the cancel flag and waits, so a
 * scan that finishes late reports to nobody. Moving to a neighbour is refused while a scan runs.
 */
#include "folder/current_folder_image.h"

#include <objbase.h>
#include <process.h>
#include <shlwapi.h>

#include <algorithm>

#include "basic_lib/com_init.h"
#include "basic_lib/text_case.h"

namespace folder {
namespace {

// Splits at the last slash or backslash and trims trailing separators from the folder:
// "C:\pics\a.jpg" gives "C:\pics" and "a.jpg", while a bare name gives an empty folder.
void SplitPath(const std::wstring& path, std::wstring& folder, std::wstring& name) {
  const size_t slash = path.find_last_of(L"\\/");
  folder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  name = slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

CCurrentFolderImage::~CCurrentFolderImage() { StopScan(); }

// Returns an empty path when the folder alone fills MAX_PATH or PathAppendW fails, so callers get
// no neighbour.
std::wstring CCurrentFolderImage::Join(const std::wstring& name) const {
  wchar_t path[MAX_PATH] = {};
  if (folder_.size() >= MAX_PATH || wcscpy_s(path, folder_.c_str()) != 0 || !PathAppendW(path, name.c_str())) return {};
  return path;
}

// send waits for the notify window to handle the message; otherwise it is only posted.
void CCurrentFolderImage::Report(bool send) {
  if (listeners_.position) listeners_.position(current_, static_cast<int>(names_.size()));
  if (listeners_.neighbours) listeners_.neighbours(folder_, current_, names_);
  if (notify_ && IsWindow(notify_)) {
    if (send) SendMessageW(notify_, WM_APP_FOLDER_LIST_CHANGED, 0, 0);
    else PostMessageW(notify_, WM_APP_FOLDER_LIST_CHANGED, 0, 0);
  }
}

void CCurrentFolderImage::Update(HWND notify, const std::wstring& path) {
  notify_ = notify;
  std::wstring new_folder, name;
  SplitPath(path, new_folder, name);
  // A running scan is stopped and a fresh one started, even for the same folder, because its
  // unfinished list cannot be searched.
  if (thread_) {
    StopScan();
  } else if (basic_lib::EqualsNoCase(new_folder, folder_)) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (basic_lib::EqualsNoCase(names_[i], name)) {
        current_ = static_cast<int>(i);
        if (listeners_.position) listeners_.position(current_, static_cast<int>(names_.size()));
        if (listeners_.neighbours) listeners_.neighbours(folder_, current_, names_);
        if (notify_ && IsWindow(notify_)) SendMessageW(notify_, WM_APP_FOLDER_LIST_CHANGED, 0, 0);
        return;
      }
  }
  // Until the scan's result arrives, the list holds only the opened picture at index 0.
  folder_ = new_folder;
  names_.assign(1, name);
  current_ = 0;
  if (listeners_.position) listeners_.position(0, 1);
  // The window must exist before the thread starts, since the thread sends to hwnd().
  CreateMessageWindow(nullptr);
  cancel_ = 0;
  scan_folder_ = folder_;
  scan_name_ = name;
  thread_.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ScanThread, this, 0, nullptr)));
}

unsigned __stdcall CCurrentFolderImage::ScanThread(void* param) {
  auto* self = static_cast<CCurrentFolderImage*>(param);
  basic_lib::FCAutoInitializeCOM com;
  auto result = std::make_unique<CFolderScanResult>();
  // The scan reads the scan_ copies, never folder_ or names_, which the UI thread keeps changing.
  ScanFolder(self->scan_folder_, self->scan_name_, self->cancel_, *result);
  // The window belongs to the UI thread; when it is gone the send fails and the result is simply freed.
  if (HWND window = self->hwnd()) SendMessageW(window, WM_APP_FOLDER_SCANNED, reinterpret_cast<WPARAM>(result.get()), 0);
  // The result is freed as soon as SendMessageW returns, so WindowProc copies the names out before
  // it replies.
  result.reset();
  return 0;
}

LRESULT CCurrentFolderImage::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_APP_FOLDER_SCANNED) return FCMessageWindow::WindowProc(msg, wp, lp);
  auto* result = reinterpret_cast<CFolderScanResult*>(wp);
  // found_index -1, the opened picture missing from the scan, keeps the one-name list.
  if (result && result->found_index != -1) {
    current_ = result->found_index;
    names_.assign(result->names.begin(), result->names.end());
  }
  // Releases the scan thread blocked in SendMessageW, so the wait below does not deadlock.
  ReplyMessage(0);
  if (thread_) {
    WaitForSingleObject(thread_.get(), INFINITE);  // it only frees its result and ends now
    thread_.reset();
  }
  DestroyMessageWindow();
  Report(false);
  return 0;
}

void CCurrentFolderImage::StopScan() {
  // The window first: a scan that finishes now finds nobody to report to.
  DestroyMessageWindow();
  cancel_ = 1;
  if (thread_) {
    WaitForSingleObject(thread_.get(), INFINITE);
    thread_.reset();
  }
}

void CCurrentFolderImage::Reset() {
  notify_ = nullptr;
  folder_.clear();
  names_.clear();
  current_ = -1;
}

void CCurrentFolderImage::Shutdown() {
  StopScan();
  Reset();
}

bool CCurrentFolderImage::CanMove(int offset) const {
  const int count = static_cast<int>(names_.size());
  // Fewer than two names leaves nothing to move to.
  if (count < 2 || thread_) return false;
  const bool loop = listeners_.loop && listeners_.loop();
  // Widened so that current_ plus offset cannot overflow int.
  const long long i = static_cast<long long>(current_) + offset;
  return loop || (i >= 0 && i < count);
}

std::wstring CCurrentFolderImage::GetNeighbourPath(int offset) const {
  if (!CanMove(offset)) return {};
  const int count = static_cast<int>(names_.size());
  long long i = static_cast<long long>(current_) + offset;
  if (listeners_.loop && listeners_.loop()) {
    // Wraps only to the far end, not by modulo: with 5 names, offset -1 from 0 gives 4, and +3
    // from 3 gives 0.
    if (i < 0) i = count - 1;
    else if (i >= count) i = 0;
  }
  return Join(names_[static_cast<size_t>(i)]);
}

std::wstring CCurrentFolderImage::RemoveAndGetNext(const std::wstring& deleted) {
  // A list still being scanned is dropped whole, so the code below finds it empty and returns no
  // path.
  if (thread_) {
    StopScan();
    Reset();
  }
  std::wstring ignored, name;
  SplitPath(deleted, ignored, name);
  // Only the first match, compared without case, is removed; a name not listed leaves the list as
  // it was.
  for (auto it = names_.begin(); it != names_.end(); ++it)
    if (basic_lib::EqualsNoCase(*it, name)) {
      names_.erase(it);
      break;
    }
  if (names_.empty()) {
    Reset();
    return {};
  }
  // The index stays put, so the next picture takes the deleted one's place. With 3 names and index
  // 2, deleting leaves 2 names and index 1.
  current_ = std::clamp(current_, 0, static_cast<int>(names_.size()) - 1);
  return Join(names_[static_cast<size_t>(current_)]);
}

}  // namespace folder
