// Preloading the neighbours into the thumbnail cache and serving fit frames from it.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "tests/support/message_pump.h"
#include "basic_lib/gdiplus.h"
#include "image/current_picture.h"
#include "image/thumbnail_cache.h"
#include "image/wic_factory.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "view_render/system_cache.h"

using namespace view_render;

using test_support::PumpPosted;
using test_support::PumpUntil;

namespace {

class SystemCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    image::CreateImagingFactory();
    image::CThumbnailCache::Get().Clear();
    const std::wstring source = test_support::TestBinDirectory() + L"fixtures\\decode\\orient_1.jpg";
    for (int i = 0; i < 10; ++i) {
      names_.push_back(L"n" + std::to_wstring(i) + L".jpg");
      ASSERT_TRUE(CopyFileW(source.c_str(), dir_.File(names_.back()).c_str(), FALSE));
    }
    // folder_ is dir_.path() without its last character, the form these tests pass to
    // UpdateNeighbours; the other folder in the first test is cut the same way.
    folder_ = dir_.path().substr(0, dir_.path().size() - 1);
    // The first setting reads preload_ through this at each call, so a test that clears preload_
    // before Start switches preloading off; the other two return false and a null brush.
    cache_.SetSettings({[this] { return preload_; }, [] { return false; }, [] { return static_cast<HBRUSH>(nullptr); }});
  }
  void TearDown() override {
    picture_.Reset();
    image::ReleaseImagingFactory();
    CoUninitialize();
  }
  // Full paths of the given indexes, in the given order, because UpdateNeighbours results are
  // compared as ordered vectors.
  std::vector<std::wstring> Paths(std::initializer_list<int> indexes) {
    std::vector<std::wstring> out;
    for (int i : indexes) out.push_back(dir_.File(names_[static_cast<size_t>(i)]));
    return out;
  }
  // True only when nothing runs and nothing waits; used as the stop condition for the pump.
  bool Idle() { return cache_.running_count() == 0 && cache_.pending_count() == 0; }

  basic_lib::ScopedGdiplus gdiplus_;
  test_support::TempDir dir_;
  std::wstring folder_;
  std::deque<std::wstring> names_;
  bool preload_ = true;
  image::CCurrentPicture picture_;
  // Declared after picture_, so picture_ is built before the cache and outlives it.
  CSystemCache cache_{picture_};
};

}  // namespace

TEST_F(SystemCacheTest, NeighboursInOrderAndNothingBeforeStart) {
  // From index 4 the neighbours come back as 5, 3, 6, 7; before Start they are only queued.
  EXPECT_EQ(cache_.UpdateNeighbours(folder_, 4, names_), Paths({5, 3, 6, 7}));
  ASSERT_TRUE(PumpPosted());
  EXPECT_EQ(cache_.running_count(), 0u) << "nothing before Start";
  EXPECT_EQ(cache_.pending_count(), 4u);
  cache_.Start();
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  EXPECT_EQ(cache_.started_names(), (std::set<std::wstring>{L"n3.jpg", L"n5.jpg", L"n6.jpg", L"n7.jpg"}));
  cache_.SetDirection(PreloadDirection::kForward);
  // Forward from 5 would reach 6, 7 and 8, but only names not yet started are returned, so just 8.
  EXPECT_EQ(cache_.UpdateNeighbours(folder_, 5, names_), Paths({8})) << "6 and 7 are started already";
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  cache_.SetDirection(PreloadDirection::kBackward);
  EXPECT_EQ(cache_.UpdateNeighbours(folder_, 5, names_), Paths({4, 2})) << "backward: 4, 3 and 2; 3 is started";
  // Another folder starts over, in no direction.
  test_support::TempDir other(L"other");
  // The started set does not carry over to another folder: from index 0 three fresh paths come
  // back.
  EXPECT_EQ(cache_.UpdateNeighbours(other.path().substr(0, other.path().size() - 1), 0, names_).size(), 3u);
}

TEST_F(SystemCacheTest, SwitchedOffPreloadsWaitForever) {
  // Cleared before Start and before any neighbours are given: the four stay pending, none runs and
  // the thumbnail cache extracts nothing.
  preload_ = false;
  cache_.Start();
  cache_.UpdateNeighbours(folder_, 4, names_);
  ASSERT_TRUE(PumpPosted());
  EXPECT_EQ(cache_.running_count(), 0u);
  EXPECT_EQ(cache_.pending_count(), 4u);
  EXPECT_EQ(image::CThumbnailCache::Get().extractions(), 0u);
}

TEST_F(SystemCacheTest, APreloadedNeighbourIsServedWithoutADecode) {
  image::CCurrentPicture& picture = picture_;
  picture.Open(dir_.File(L"n4.jpg"));
  // Before any preload n4 has no cached fit frame, so the lookup is not final.
  EXPECT_FALSE(cache_.LookupFit(32, 24).final) << "not preloaded";

  cache_.Start();
  cache_.UpdateNeighbours(folder_, 4, names_);
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  // Extraction count once n4's neighbours, n5 among them, are preloaded; looking up n5 must not
  // raise it.
  const size_t extracted = image::CThumbnailCache::Get().extractions();
  picture.Open(dir_.File(L"n5.jpg"));
  const FitLookup fit = cache_.LookupFit(32, 24);
  ASSERT_TRUE(fit.final);
  ASSERT_TRUE(fit.bitmap);
  EXPECT_EQ(image::CThumbnailCache::Get().extractions(), extracted) << "served from the cache";
  BITMAP info{};
  GetObjectW(fit.bitmap.get(), sizeof(info), &info);
  // The served bitmap has exactly the size asked for, 32 x 24.
  EXPECT_EQ(info.bmWidth, 32);
  EXPECT_EQ(info.bmHeight, 24);
  EXPECT_FALSE(cache_.FindRunningPreload(nullptr)) << "nothing runs now";
}

TEST_F(SystemCacheTest, WithNothingCachedOnlyAnEmbeddedThumbnailComesQuickly) {
  const std::wstring camera = test_support::TestBinDirectory() + L"fixtures\\decode\\with_thumbnail.jpg";
  const size_t extracted = image::CThumbnailCache::Get().extractions();
  const image::CShellThumbnailRequest quick =
      image::RequestShellThumbnail(camera, 1280, image::ThumbnailMode::kCachedOnly);
  ASSERT_NE(quick.bitmap, nullptr);
  EXPECT_TRUE(quick.low_quality) << "never good enough for a fit frame";
  EXPECT_EQ(quick.bitmap->width, 120) << "upright: the tag turns the 160 x 120 thumbnail";
  EXPECT_EQ(quick.bitmap->height, 160);
  // Row 80, column 60 of the 120-wide upright thumbnail is its centre; blue is compared in the low
  // byte, red in the third.
  const std::uint32_t middle = quick.bitmap->pixels[80 * 120 + 60];
  EXPECT_GT(middle & 0xFF, (middle >> 16) & 0xFF) << "the thumbnail's blue, not the picture's red";
  const image::CShellThumbnailRequest plain =
      image::RequestShellThumbnail(dir_.File(L"n1.jpg"), 1280, image::ThumbnailMode::kCachedOnly);
  // n1.jpg has no embedded thumbnail, so nothing comes back and the extraction count stays where
  // it was.
  EXPECT_EQ(plain.bitmap, nullptr) << "no embedded thumbnail: nothing, and no decode";
  EXPECT_EQ(image::CThumbnailCache::Get().extractions(), extracted);
}
