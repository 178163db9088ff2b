#pragma once
// CFirstPictureWarmup: the large thumbnail of the picture the program starts on, made on a thread of its
// own while the window is being made. The view's first frame asks the thumbnail cache for exactly that
// thumbnail; it then finds it made, or waits for the one being made, instead of starting the decode only
// once the window is up. Nothing is shown from here: the cache is only filled earlier.
#include <string>
#include <thread>

namespace image {

class CFirstPictureWarmup {
 public:
  // Starts nothing for an empty path, a missing file or a type the view takes no thumbnail of.
  explicit CFirstPictureWarmup(const std::wstring& path);
  CFirstPictureWarmup(const CFirstPictureWarmup&) = delete;
  CFirstPictureWarmup& operator=(const CFirstPictureWarmup&) = delete;
  // Waits for the thumbnail: the imaging factory it uses must outlive it.
  ~CFirstPictureWarmup();

  [[nodiscard]] bool started() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

}  // namespace image
