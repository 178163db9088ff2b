// The folder list with real folders and a real scan thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/message_pump.h"
#include "folder/current_folder_image.h"
#include "tests/support/temp_dir.h"

using namespace folder;
using namespace std::chrono_literals;

using test_support::PumpUntil;

namespace {

// ASSERT_TRUE needs a void function, hence this wrapper. A failure ends only the wrapper but marks
// the test failed.
void Touch(const std::wstring& path) { ASSERT_TRUE(test_support::Touch(path)) << "cannot create a file"; }

class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // folder_ is the temp path without its last character. ExplorerOrder is given this form.
    folder_ = dir_.path().substr(0, dir_.path().size() - 1);
    // These are four pictures and a text file. The mixed case and the 2 against 10 test the sort
    // order.
    for (const wchar_t* name : {L"img2.jpg", L"img10.jpg", L"IMG1.png", L"notes.txt", L"b.webp"}) Touch(dir_.File(name));
    CreateDirectoryW(dir_.File(L"holiday.jpg").c_str(), nullptr);  // a folder named like a picture
    // The third listener returns loop_ at each call, so a test can turn looping on or off between
    // calls.
    list_.SetListeners({[this](int index, int count) { positions_.emplace_back(index, count); },
                        [this](const std::wstring&, int index, const std::deque<std::wstring>&) { neighbours_ = index; },
                        [this] { return loop_; }});
  }
  void Open(const wchar_t* name) {
    list_.Update(nullptr, dir_.File(name));
    // Each navigation check needs the scan finished, because CanMove is false while scanning.
    ASSERT_TRUE(PumpUntil([&] { return !list_.scanning(); }));
  }
  test_support::TempDir dir_;
  std::wstring folder_;
  CCurrentFolderImage list_;
  std::vector<std::pair<int, int>> positions_;
  // Starts at -2, which matches no index the tests expect, so a missing report fails the check.
  int neighbours_ = -2;
  bool loop_ = false;
};

}  // namespace

TEST_F(FolderTest, ScanOrdersLogicallyAndSkipsFoldersAndOtherFiles) {
  list_.Update(nullptr, dir_.File(L"img2.jpg"));
  EXPECT_TRUE(list_.scanning());
  EXPECT_EQ(list_.names(), (std::deque<std::wstring>{L"img2.jpg"})) << "until the scan reports, only the picture";
  EXPECT_FALSE(list_.CanMove(1)) << "no moving while scanning";
  ASSERT_TRUE(PumpUntil([&] { return !list_.scanning(); }));
  // The sort ignores case and compares numbers by value, so img2 comes before img10.
  EXPECT_EQ(list_.names(), (std::deque<std::wstring>{L"b.webp", L"IMG1.png", L"img2.jpg", L"img10.jpg"}));
  EXPECT_EQ(list_.current_index(), 2);
  EXPECT_EQ(positions_.back(), (std::pair<int, int>{2, 4}));
  EXPECT_EQ(neighbours_, 2);

  // Moving within the folder needs no new scan.
  list_.Update(nullptr, dir_.File(L"IMG10.JPG"));
  EXPECT_FALSE(list_.scanning());
  EXPECT_EQ(list_.current_index(), 3);
}

TEST_F(FolderTest, NeighboursWithAndWithoutLooping) {
  Open(L"b.webp");
  EXPECT_FALSE(list_.CanMove(-1));
  EXPECT_EQ(list_.GetNeighbourPath(-1), L"");
  EXPECT_EQ(list_.GetNeighbourPath(1), dir_.File(L"IMG1.png"));
  loop_ = true;
  EXPECT_EQ(list_.GetNeighbourPath(-1), dir_.File(L"img10.jpg")) << "previous at the first gives the last";
  Open(L"img10.jpg");
  EXPECT_EQ(list_.GetNeighbourPath(1), dir_.File(L"b.webp")) << "next at the last gives the first";
  loop_ = false;
  EXPECT_FALSE(list_.CanMove(1));
  EXPECT_EQ(list_.GetNeighbourPath(1), L"");
}

TEST_F(FolderTest, OnePictureNeverMovesAndDeletingWalksOn) {
  test_support::TempDir lonely(L"lonely");
  Touch(lonely.File(L"only.jpg"));
  list_.Update(nullptr, lonely.File(L"only.jpg"));
  ASSERT_TRUE(PumpUntil([&] { return !list_.scanning(); }));
  for (bool loop : {false, true}) {
    loop_ = loop;
    EXPECT_FALSE(list_.CanMove(1));
    EXPECT_FALSE(list_.CanMove(-1));
  }
  // Removing the only picture leaves nothing to open next and clears the list.
  EXPECT_EQ(list_.RemoveAndGetNext(lonely.File(L"only.jpg")), L"");
  EXPECT_EQ(list_.current_index(), -1) << "reset";
  EXPECT_TRUE(list_.names().empty());

  Open(L"img10.jpg");
  // After img10 goes, img2 is at index 2 and is now the last.
  EXPECT_EQ(list_.RemoveAndGetNext(dir_.File(L"img10.jpg")), dir_.File(L"img2.jpg")) << "the new last one";
  Open(L"IMG1.png");
  // IMG1 was at index 1, and img2 moves into that place.
  EXPECT_EQ(list_.RemoveAndGetNext(dir_.File(L"IMG1.png")), dir_.File(L"img2.jpg")) << "the one moving into its place";
}

TEST_F(FolderTest, OpeningDuringAScanStartsOver) {
  list_.Update(nullptr, dir_.File(L"img2.jpg"));
  ASSERT_TRUE(list_.scanning());
  list_.Update(nullptr, dir_.File(L"b.webp"));  // the same folder, but the scan is aborted anyway
  EXPECT_TRUE(list_.scanning());
  EXPECT_EQ(list_.names(), (std::deque<std::wstring>{L"b.webp"}));
  ASSERT_TRUE(PumpUntil([&] { return !list_.scanning(); }));
  // b.webp sorts first, so it is at index 0.
  EXPECT_EQ(list_.current_index(), 0);
  EXPECT_EQ(list_.names().size(), 4u);
}

TEST_F(FolderTest, ExplorerOrderIsMergedWithoutFoldersAndWithTheCurrentPicture) {
  CFolderScanResult scan;
  scan.subfolder_names = {L"holiday.jpg"};
  scan.names = {L"a.jpg", L"b.jpg", L"c.jpg"};
  // The folder name and readme.txt are dropped because they are not among the scanned names.
  // "A.JPG" matches a.jpg, whose index in the merged list is 1.
  MergeExplorerOrder({L"c.jpg", L"holiday.jpg", L"readme.txt", L"a.jpg", L"b.jpg"}, L"A.JPG", scan);
  EXPECT_EQ(scan.names, (std::vector<std::wstring>{L"c.jpg", L"a.jpg", L"b.jpg"}));
  EXPECT_EQ(scan.found_index, 1);
  CFolderScanResult other;
  other.names = {L"a.jpg", L"b.jpg"};
  // When the Explorer list lacks the current picture, the scan's own order is kept.
  MergeExplorerOrder({L"x.jpg"}, L"b.jpg", other);
  EXPECT_EQ(other.names, (std::vector<std::wstring>{L"a.jpg", L"b.jpg"})) << "the current one is not there";
  EXPECT_EQ(other.found_index, 1);
  std::atomic<int> cancel{0};
  // The temp folder is open in no Explorer window, so the list is empty.
  EXPECT_TRUE(ExplorerOrder(folder_, cancel).empty()) << "no Explorer window on this folder";
}
