/*
 * Preloads the current picture's neighbours into the shell thumbnail cache and looks up a fit
 * frame from a rotation preview or the cache. UpdateNeighbours drops pending preloads and queues
 * new ones according to the last direction. OnTaskStarting records each started file name so that
 * name is not queued again while the folder stays the same. MaxRunning lets at most one task run,
 * and none until Start has been called or while preloading is switched off. FindRunningPreload
 * points a running preload of the current path at a window, which gets WM_APP_PRELOAD_DONE when
 * that task completes.
 */
#include "view_render/system_cache.h"

#include <shlwapi.h>

#include <span>

#include "image/current_picture.h"
#include "image/format_table.h"
#include "image/orientation.h"
#include "image/thumbnail_cache.h"

namespace view_render {
namespace {

// The neighbours to preload, nearest first, relative to the current picture.
std::span<const int> NeighbourOffsets(PreloadDirection direction) {
  // Each list is nearest first. With no direction, the picture after comes before the one before,
  // and the backward side reaches only one step.
  static constexpr int kBoth[] = {1, -1, 2, 3}, kForward[] = {1, 2, 3}, kBackward[] = {-1, -2, -3};
  switch (direction) {
    case PreloadDirection::kForward:
      return kForward;
    case PreloadDirection::kBackward:
      return kBackward;
    case PreloadDirection::kNone:
      break;
  }
  // kNone, and any value outside the enum, gets both sides.
  return kBoth;
}

}  // namespace

void CAsyncCreateSystemCache::Run() {
  (void)image::RequestShellThumbnail(path_, 0, image::ThumbnailMode::kExtractLargeSize);
}

void CAsyncCreateSystemCache::OnComplete() {
  // No message is sent unless FindRunningPreload set a target that is still a window.
  if (target_ && IsWindow(target_)) SendMessageW(target_, WM_APP_PRELOAD_DONE, 0, 0);
}

size_t CSystemCache::MaxRunning() const {
  // An empty preload_enable callback counts as enabled.
  const bool enabled = settings_.preload_enable ? settings_.preload_enable() : true;
  return enabled && started_flag_ ? 1 : 0;
}

void CSystemCache::OnTaskStarting(basic_lib::CAsyncTask& task) {
  const std::wstring& path = static_cast<CAsyncCreateSystemCache&>(task).path();
  // Only the file name is kept, so it matches the folder list's names. The set is cleared when the
  // folder changes.
  started_.insert(PathFindFileNameW(path.c_str()));
}

std::vector<std::wstring> CSystemCache::UpdateNeighbours(const std::wstring& folder, int index,
                                                         const std::deque<std::wstring>& names) {
  // Queued but unstarted preloads from the last position go first, so only the new neighbours
  // wait.
  DropPending();
  if (folder != folder_) {
    // A new folder resets the direction to both sides and forgets which names were started.
    direction_ = PreloadDirection::kNone;
    started_.clear();
    folder_ = folder;
  }
  std::vector<std::wstring> queued;
  for (int offset : NeighbourOffsets(direction_)) {
    // Widened so index + offset cannot overflow. For example, index 0 with offset -1 gives -1,
    // which is skipped.
    const long long i = static_cast<long long>(index) + offset;
    if (i < 0 || i >= static_cast<long long>(names.size())) continue;
    const std::wstring& name = names[static_cast<size_t>(i)];
    // Names that were only queued, never started, can be queued again after DropPending.
    if (!image::IsWritableType(image::ClassifyImagePath(name)) || started_.count(name)) continue;
    wchar_t path[MAX_PATH] = {};
    // A path that would not fit in MAX_PATH is skipped rather than truncated.
    if (folder.size() >= MAX_PATH || wcscpy_s(path, folder.c_str()) != 0 || !PathAppendW(path, name.c_str())) continue;
    queued.push_back(path);
    AddTask(std::make_unique<CAsyncCreateSystemCache>(path));
  }
  return queued;
}

bool CSystemCache::FindRunningPreload(HWND window) {
  const std::wstring& current = picture_.GetPath();
  bool found = false;
  ForEachRunning([&](basic_lib::CAsyncTask& task) {
    auto& preload = static_cast<CAsyncCreateSystemCache&>(task);
    // Only the first running task with the current path gets the window.
    if (!found && preload.path() == current) {
      preload.set_target(window);
      found = true;
    }
  });
  return found;
}

FitLookup CSystemCache::LookupFit(int width, int height) {
  image::CCurrentPicture& picture = picture_;
  const HBRUSH background = settings_.background ? settings_.background() : nullptr;
  FitLookup found;
  // A picture with a preview, as after a rotation, is served only from that preview. A null
  // preview gives nothing.
  if (picture.HasPreview()) {
    IWICBitmapSource* preview = picture.GetPreview();
    if (!preview) return found;
    image::CWICImageLoader loader;
    loader.source = preview;
    found.bitmap = image::DecodeToSize(loader, width, height, false, background);
    UINT w = 0, h = 0;
    // Final only if the preview is at least as wide as the fit width. For example, a 1024-wide
    // preview for a 1600-wide fit is provisional.
    found.final = SUCCEEDED(preview->GetSize(&w, &h)) && static_cast<int>(w) >= width;
    return found;
  }
  const std::wstring& path = picture.GetPath();
  if (!image::IsWritableType(image::ClassifyImagePath(path))) return found;
  const image::CShellThumbnailRequest request =
      image::RequestShellThumbnail(path, std::max(width, height), image::ThumbnailMode::kCachedOnly);
  const auto loader = picture.GetLoader();
  const bool ignore = settings_.ignore_embedded_icc && settings_.ignore_embedded_icc();
  // The loader's colour context goes to ThumbnailToSize only when embedded ICC is ignored and a
  // loader exists.
  const std::vector<std::uint8_t>* colour = ignore && loader ? &loader->colour_context : nullptr;
  // With kCachedOnly, a missing bitmap means the cache had nothing, and an empty lookup is
  // returned.
  if (!request.bitmap) return found;
  found.bitmap = image::ThumbnailToSize(request, width, height, colour, background);
  // A low-quality thumbnail gives only a provisional frame.
  found.final = found.bitmap && !request.low_quality;
  return found;
}

void CSystemCache::Start() {
  // Later calls do nothing. The first call starts the tasks queued while MaxRunning was 0.
  if (started_flag_) return;
  started_flag_ = true;
  StartPending();
}

}  // namespace view_render
