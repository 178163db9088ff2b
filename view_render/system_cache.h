#pragma once
// CSystemCache: preloading the neighbours of the current picture into the thumbnail cache, one file at
// a time on a worker, and serving a fit frame at once when the cache (or a rotation's preview) already
// has one. Preloading waits until the first picture has its fit frame (Start) and while it is switched
// off. UI thread only; the preload tasks touch only their own path and the thumbnail cache.
#include <windows.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "basic_lib/async_task.h"
#include "basic_lib/scoped_handle.h"
#include "image/current_picture.h"

namespace view_render {

inline constexpr UINT WM_APP_PRELOAD_DONE = 0x81F8;

class CAsyncCreateSystemCache : public basic_lib::CAsyncTask {
 public:
  explicit CAsyncCreateSystemCache(std::wstring path) : path_(std::move(path)) {}
  void Run() override;
  void OnComplete() override;
  [[nodiscard]] const std::wstring& path() const { return path_; }
  void set_target(HWND target) { target_ = target; }

 private:
  HWND target_ = nullptr;  // UI thread only
  std::wstring path_;
};

// What LookupFit found: a frame at the fit size, or none, and whether it is good enough to be the fit
// frame (final) or only a provisional one until a better comes.
struct FitLookup {
  basic_lib::ScopedBitmap bitmap;
  bool final = false;
};

// Which neighbours are preloaded, from the last move in the folder.
enum class PreloadDirection {
  kNone,      // both sides: +1, -1, +2, +3 (a new folder, or no move yet)
  kForward,   // after "next": +1, +2, +3
  kBackward,  // after "previous": -1, -2, -3
};

class CSystemCache : public basic_lib::CAsyncTaskQueue {
 public:
  struct Settings {
    std::function<bool()> preload_enable;
    std::function<bool()> ignore_embedded_icc;
    std::function<HBRUSH()> background;
  };
  // The picture whose neighbours it preloads and whose fit frame it looks up.
  explicit CSystemCache(image::CCurrentPicture& picture) : picture_(picture) {}
  void SetSettings(Settings settings) { settings_ = std::move(settings); }

  void SetDirection(PreloadDirection direction) { direction_ = direction; }
  // Queues the neighbours' preloads; returns the paths queued, in order.
  std::vector<std::wstring> UpdateNeighbours(const std::wstring& folder, int index, const std::deque<std::wstring>& names);
  [[nodiscard]] FitLookup LookupFit(int width, int height);
  bool FindRunningPreload(HWND window);
  void Start();
  [[nodiscard]] const std::set<std::wstring>& started_names() const { return started_; }

 protected:
  [[nodiscard]] size_t MaxRunning() const override;
  void OnTaskStarting(basic_lib::CAsyncTask& task) override;

 private:
  image::CCurrentPicture& picture_;
  Settings settings_;
  PreloadDirection direction_ = PreloadDirection::kNone;
  std::set<std::wstring> started_;
  std::wstring folder_;
  bool started_flag_ = false;
};

}  // namespace view_render
