// The picture on screen: opening, switching while work runs, animation and long pictures, the preview,
// and many opens in a row without leaking.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "tests/support/message_pump.h"
#include "basic_lib/gdiplus.h"
#include "image/current_picture.h"
#include "image/wic_factory.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"

using namespace image;
using namespace std::chrono_literals;

using test_support::PumpUntil;

namespace {

// Builds a fixture's full path from the test binary's directory.
std::wstring Fixture(const wchar_t* name) { return test_support::TestBinDirectory() + L"fixtures\\decode\\" + name; }

// A fit-frame stand-in: holds the loader it was given and works until asked to stop.
class HoldingTask : public basic_lib::CAsyncTask {
 public:
  // Keeps its own reference to the loader, so the loader outlives any switch the picture makes
  // while the task is queued or running; the two flags are references to the test's atomics, which
  // stay in scope until the test has waited for the task.
  HoldingTask(std::shared_ptr<CWICImageLoader> loader, std::atomic<bool>& running, std::atomic<bool>& done)
      : loader_(std::move(loader)), running_(running), done_(done) {}
  void Run() override {
    // Set before the loop, so the test can wait until the task has really started before it
    // switches pictures.
    running_ = true;
    while (KeepRunning()) Sleep(2);
  }
  // Completion is signalled separately from running, so the test can wait first for the task to
  // end and then for the loader it held to go.
  void OnComplete() override { done_ = true; }

 private:
  std::shared_ptr<CWICImageLoader> loader_;
  std::atomic<bool>& running_;
  std::atomic<bool>& done_;
};

class CurrentPictureTest : public ::testing::Test {
 protected:
  // COM is initialised in this apartment before the imaging factory is created, and TearDown
  // undoes both in reverse order.
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    CreateImagingFactory();
  }
  void TearDown() override {
    // The picture is reset first so its loaders are released while the imaging factory and COM
    // still exist.
    picture_.Reset();
    ReleaseImagingFactory();
    CoUninitialize();
  }
  basic_lib::ScopedGdiplus gdiplus_;
  CCurrentPicture picture_;
};

}  // namespace

TEST_F(CurrentPictureTest, AMissingFileAndThenTheSameFileOnceItExists) {
  test_support::TempDir dir;
  const std::wstring path = dir.File(L"later.png");
  std::wstring seen_path;
  int seen_w = -1;
  picture_.SetPictureObserver([&](const std::wstring& p, const CImageExifInfo*, int w, int) {
    seen_path = p;
    seen_w = w;
  });
  // The file does not exist yet, so Open is expected to keep the path, have no loader and still
  // tell the observer, with a width of 0.
  picture_.Open(path);
  EXPECT_EQ(picture_.GetPath(), path);
  EXPECT_EQ(picture_.GetLoader(), nullptr);
  EXPECT_EQ(seen_w, 0);
  ASSERT_TRUE(CopyFileW(Fixture(L"marked.png").c_str(), path.c_str(), FALSE));
  // Opening the same path again is not skipped for being unchanged: now that the file exists, it
  // loads and the observer sees its 64-pixel width.
  picture_.Open(path);
  ASSERT_NE(picture_.GetLoader(), nullptr);
  EXPECT_EQ(seen_path, path);
  EXPECT_EQ(seen_w, 64);
  // An empty path clears the loader.
  picture_.Open(L"");
  EXPECT_EQ(picture_.GetLoader(), nullptr);
}

TEST_F(CurrentPictureTest, SwitchingStopsTheOldWorkAndKeepsItsLoaderAlive) {
  picture_.Open(Fixture(L"marked.png"));
  // A weak pointer lets the test watch the first loader without keeping it alive itself.
  std::weak_ptr<CWICImageLoader> first = picture_.GetLoader();
  std::atomic<bool> running{false}, done{false};
  picture_.GetQueue().AddTask(std::make_unique<HoldingTask>(picture_.GetLoader(), running, done));
  // The switch below must happen while the task is running, not while it is still queued.
  ASSERT_TRUE(PumpUntil([&] { return running.load(); }));
  picture_.Open(Fixture(L"marked.gif"));
  // After the switch the picture no longer holds the first loader, but the running task does.
  EXPECT_FALSE(first.expired()) << "the task still holds the old loader";
  ASSERT_TRUE(PumpUntil([&] { return done.load(); })) << "asked to stop, it ends";
  // Once the stopped task completes, its reference is released and the first loader is freed.
  ASSERT_TRUE(PumpUntil([&] { return first.expired(); }));
}

// A newer open that runs while an older one reads its file (a hand-off delivered while the platform waits)
// wins: the older open's path, loader and size never replace it, not even in the title's facts.
TEST_F(CurrentPictureTest, AnOpenOvertakenByANewerOneLeavesTheNewerOnesState) {
  const std::wstring older = Fixture(L"size_1281x1281.png"), newer = Fixture(L"marked.png");
  std::vector<std::pair<std::wstring, int>> seen;
  picture_.SetPictureObserver([&](const std::wstring& p, const CImageExifInfo*, int w, int) { seen.emplace_back(p, w); });
  bool nested = false;
  // The opener hook re-enters Open for the newer file during the older file's open, before the
  // older file is read; the nested flag keeps the newer open from recursing.
  picture_.SetOpener([&](const std::wstring& path, const OpenOptions& options) {
    if (path == older && !nested) {
      nested = true;
      EXPECT_TRUE(picture_.Open(newer)) << "the newer open itself completes";
    }
    return OpenImageFile(path, options);
  });
  // Each Open adds one to the generation and Reset adds one more: two opens give before + 2, and
  // the reset gives before + 3.
  const unsigned before = picture_.generation();
  EXPECT_FALSE(picture_.Open(older)) << "overtaken";
  ASSERT_TRUE(nested);
  EXPECT_EQ(picture_.GetPath(), newer);
  ASSERT_NE(picture_.GetLoader(), nullptr);
  EXPECT_EQ(GetOrientedSize(picture_.GetLoader().get()).first, 64) << "the newer picture's loader";
  ASSERT_EQ(seen.size(), 1u) << "the older open tells nobody";
  EXPECT_EQ(seen[0], std::make_pair(newer, 64));
  EXPECT_EQ(picture_.generation(), before + 2);
  picture_.Reset();
  EXPECT_EQ(picture_.generation(), before + 3) << "a reset ends the generation too";
}

TEST_F(CurrentPictureTest, AnimationAndLongPictures) {
  // Only anim.gif counts as animated: a single-frame GIF, a multi-page TIFF and a PNG do not.
  const std::pair<const wchar_t*, bool> animated[] = {
      {L"anim.gif", true}, {L"marked.gif", false}, {L"multi.tif", false}, {L"marked.png", false}};
  for (const auto& [name, expected] : animated) {
    picture_.Open(Fixture(name));
    ASSERT_NE(picture_.GetLoader(), nullptr) << name;
    EXPECT_EQ(picture_.IsAnimated(), expected) << name;
  }
  const std::pair<const wchar_t*, bool> tall[] = {
      {L"long_1279x5117.png", true}, {L"long_1280x10000.png", false}, {L"long_1000x4000.png", false}};
  for (const auto& [name, expected] : tall) {
    picture_.Open(Fixture(name));
    EXPECT_EQ(picture_.IsLongPicture(), expected) << name;
  }
  // With no picture both flags read false.
  picture_.Open(L"");
  EXPECT_FALSE(picture_.IsAnimated());
  EXPECT_FALSE(picture_.IsLongPicture());
}

TEST_F(CurrentPictureTest, ThePreviewKeepsTheWiderBitmap) {
  picture_.Open(Fixture(L"marked.png"));
  EXPECT_FALSE(picture_.HasPreview());
  HDC screen = GetDC(nullptr);
  // The narrow bitmap is the wide one's size turned a quarter turn (200 x 300), and the wider one
  // is 400 wide.
  HBITMAP wide = CreateCompatibleBitmap(screen, 300, 200), narrow = CreateCompatibleBitmap(screen, 200, 300);
  HBITMAP wider = CreateCompatibleBitmap(screen, 400, 100);
  ReleaseDC(nullptr, screen);
  // Gives 0 when there is no preview or its size cannot be read, so a missing preview never
  // matches an expected width.
  const auto width = [&] {
    UINT w = 0, h = 0;
    return picture_.GetPreview() && SUCCEEDED(picture_.GetPreview()->GetSize(&w, &h)) ? static_cast<int>(w) : 0;
  };
  picture_.SetPreview(wide);
  EXPECT_TRUE(picture_.HasPreview());
  EXPECT_EQ(width(), 300);
  picture_.SetPreview(narrow);
  // A 200-wide bitmap after a 300-wide one leaves the 300-wide one in place.
  EXPECT_EQ(width(), 300) << "rotated twice: the wider stays";
  picture_.SetPreview(wider);
  EXPECT_EQ(width(), 400);
  // A new open, even of the same file, drops the preview.
  picture_.Open(Fixture(L"marked.png"));
  EXPECT_FALSE(picture_.HasPreview());
  EXPECT_EQ(picture_.GetPreview(), nullptr);
  for (HBITMAP b : {wide, narrow, wider}) DeleteObject(b);

  bool copied = false;
  // The callback is expected to receive the path of the picture now shown.
  picture_.CopyToClipboard([&](const std::wstring& path) { copied = path == picture_.GetPath(); });
  EXPECT_TRUE(copied);
}

TEST_F(CurrentPictureTest, AThousandOpensLeakNothing) {
  // The six names include a missing file, so failing opens are repeated as often as successful
  // ones.
  const wchar_t* names[] = {L"marked.png", L"marked.jpg", L"marked.gif", L"orient_6.jpg", L"marked.webp", L"missing.png"};
  OpenOptions options;
  // The FreeImage folder is set so the WebP fixture opens through that fallback.
  options.freeimage_folder = test_support::DistDirectory();
  picture_.SetOpenOptions(options);
  std::atomic<bool> running{false}, done{false};
  const auto round = [&](int count) {
    for (int i = 0; i < count; ++i) {
      picture_.Open(Fixture(names[i % 6]));
      // Every third open that produced a loader queues a holding task, so later opens keep
      // overtaking running work that holds older loaders.
      if (i % 3 == 0 && picture_.GetLoader())
        picture_.GetQueue().AddTask(std::make_unique<HoldingTask>(picture_.GetLoader(), running, done));
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    // An empty open, then waiting for the queue to have no running tasks, ensures that every
    // holding task has ended before anything is counted.
    picture_.Open(L"");
    EXPECT_TRUE(PumpUntil([&] { return picture_.GetQueue().running_count() == 0; }));
  };
  round(60);  // caches, pools and the decoders' first allocations
  DWORD handles_before = 0, handles_after = 0;
  GetProcessHandleCount(GetCurrentProcess(), &handles_before);
  const DWORD gdi_before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD user_before = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  round(1000);
  GetProcessHandleCount(GetCurrentProcess(), &handles_after);
  // A small slack (4 handles, 2 GDI and 2 USER objects) is allowed, so only growth that follows
  // the number of opens fails.
  EXPECT_LE(handles_after, handles_before + 4) << "handles";
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdi_before + 2) << "GDI objects";
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), user_before + 2) << "USER objects";
}
