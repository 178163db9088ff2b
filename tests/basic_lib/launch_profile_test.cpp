// The launch's stage profile: the text it makes, and that each stage keeps its first time and the profile
// goes out once, when the first frame is painted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basic_lib/launch_profile.h"

using basic_lib::LaunchStage;

// Times are microseconds shown as milliseconds with one decimal: 31240 gives 31.2, 412049 gives
// 412.0; only stages that were set appear.
TEST(LaunchProfile, TextListsTheStagesReachedInOrder) {
  basic_lib::LaunchTimes times;
  times[static_cast<size_t>(LaunchStage::kEntry)] = 31900;
  times[static_cast<size_t>(LaunchStage::kConfiguration)] = 31240;
  times[static_cast<size_t>(LaunchStage::kFirstFrame)] = 412049;
  EXPECT_EQ(basic_lib::FormatLaunchProfile(times),
            L"launch profile, ms from the process start: configuration 31.2, entry 31.9, first frame 412.0");
  // With no stage reached the text is the header alone.
  EXPECT_EQ(basic_lib::FormatLaunchProfile({}), L"launch profile, ms from the process start:");
}

TEST(LaunchProfile, EachStageKeepsItsFirstTimeAndTheProfileGoesOutOnce) {
  std::vector<std::wstring> written;
  // The sink is process-wide, so it collects the text here and is cleared at the end of the test.
  basic_lib::SetLaunchProfileSink([&](const std::wstring& text) { written.push_back(text); });
  basic_lib::MarkLaunchStage(LaunchStage::kEntry);
  const auto first = basic_lib::CurrentLaunchTimes();
  ASSERT_TRUE(first[static_cast<size_t>(LaunchStage::kEntry)].has_value());
  EXPECT_GT(*first[static_cast<size_t>(LaunchStage::kEntry)], 0) << "the process started before";
  basic_lib::MarkLaunchStage(LaunchStage::kDecodeStart);
  // A second mark of kEntry does not move its time.
  basic_lib::MarkLaunchStage(LaunchStage::kEntry);
  const auto later = basic_lib::CurrentLaunchTimes();
  EXPECT_EQ(later[static_cast<size_t>(LaunchStage::kEntry)], first[static_cast<size_t>(LaunchStage::kEntry)]);
  EXPECT_GE(*later[static_cast<size_t>(LaunchStage::kDecodeStart)], *later[static_cast<size_t>(LaunchStage::kEntry)]);
  EXPECT_TRUE(written.empty()) << "nothing before the first frame";
  basic_lib::MarkLaunchStage(LaunchStage::kFirstFrame);
  // The profile goes out at the first kFirstFrame only; the repeat writes nothing.
  basic_lib::MarkLaunchStage(LaunchStage::kFirstFrame);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_NE(written[0].find(L"entry "), std::wstring::npos);
  EXPECT_NE(written[0].find(L"first frame "), std::wstring::npos);
  // Cleared so no later mark writes into this test's vector after it is destroyed.
  basic_lib::SetLaunchProfileSink(nullptr);
}
