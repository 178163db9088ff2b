// Very large pictures and a decompression bomb, made at test time in the test's folder, turned through
// page by page in the real viewer while the test watches the viewer's private bytes: the decoded pixels
// stay within the pixel budget, the large JPEGs show through a scaled decode, the large PNG through a
// decode that reduces its rows as they stream (and at actual size from its largest level that fits), each
// with its full size in the title, and what cannot be shown within the budget shows the load-error state.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "image/pixel_budget.h"
#include "tests/e2e/viewer_fixture.h"
#include "tests/support/large_picture.h"
#include "tests/support/process_memory.h"

namespace e2e {
namespace {

// A copy of a small JPEG whose frame header declares `size` x `size`: the data stays a few kilobytes.
bool WriteDeclaringJpeg(const std::wstring& from, const std::wstring& to, unsigned size) {
  std::ifstream in(from.c_str(), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t at = 2; at + 9 < bytes.size();) {
    const auto marker = static_cast<unsigned char>(bytes[at + 1]);
    const size_t length = static_cast<unsigned char>(bytes[at + 2]) << 8 | static_cast<unsigned char>(bytes[at + 3]);
    if (marker == 0xC0 || marker == 0xC2) {
      for (size_t i : {at + 5, at + 7}) {
        bytes[i] = static_cast<char>(size >> 8);
        bytes[i + 1] = static_cast<char>(size & 0xFF);
      }
      std::ofstream out(to.c_str(), std::ios::binary);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      return out.good();
    }
    at += 2 + length;
  }
  return false;
}

// The largest private-bytes figure of a process, sampled on a thread of its own until stopped.
class MemoryWatch {
 public:
  explicit MemoryWatch(HANDLE process) : process_(process), thread_([this] {
      while (!stop_) {
        const test_support::PrivateBytes now = test_support::PrivateBytesOf(process_);
        if (now.value() > peak_.value()) peak_ = now;
        Sleep(10);
      }
    }) {}
  ~MemoryWatch() { Stop(); }
  test_support::PrivateBytes Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return peak_;
  }

 private:
  HANDLE process_;
  std::atomic<bool> stop_{false};
  test_support::PrivateBytes peak_;
  std::thread thread_;
};

bool ShowsLoadError(const Pixels& shot) {
  return Painted(shot) && CountNear(shot, RECT{0, 0, shot.width, shot.height}, 0x696969, 40) > 20;
}

TEST_F(ViewerTest, TurningThroughVeryLargePicturesKeepsTheirPixelsWithinTheBudget) {
  constexpr std::uint32_t kBlue = 0x4080C0, kGreen = 0x40C080, kOrange = 0xC08040;
  Place(L"photo.jpg", L"p1_photo.jpg");
  ASSERT_TRUE(test_support::WriteLargeJpeg(pictures_.File(L"p2_wide.jpg"), 20000, 30000, kBlue));
  // 600 megapixels: a full decode would hold 2.4 GB; shown at fit through a reducing decode instead.
  ASSERT_TRUE(test_support::WriteLargePng(pictures_.File(L"p3_huge.png"), 20000, 30000, kOrange));
  ASSERT_TRUE(WriteDeclaringJpeg(Fixture(L"photo.jpg"), pictures_.File(L"p4_bomb.jpg"), 64250));
  // 750 megapixels: shown at fit through a scaled decode, never held at full size.
  ASSERT_TRUE(test_support::WriteLargeJpeg(pictures_.File(L"p5_tall.jpg"), 25000, 30000, kGreen));

  Start(Quoted(pictures_.File(L"p1_photo.jpg")));
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"p1_photo") && Contains(t, L"1/5"); }));
  WaitForPicture();
  const basic_lib::ScopedKernelHandle process(
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, first_.pid()));
  ASSERT_TRUE(process);
  const test_support::PrivateBytes baseline = test_support::PrivateBytesOf(process.get());
  ASSERT_GT(baseline.value(), 0u);
  MemoryWatch watch(process.get());

  struct Step {
    WORD key;
    const wchar_t* name;
    const wchar_t* position;
    const wchar_t* size;   // the full size the title gives; empty for the load-error state
    std::uint32_t colour;  // 0: the load-error state
  };
  const Step steps[] = {
      {VK_RIGHT, L"p2_wide", L"2/5", L"20000x30000", kBlue}, {VK_RIGHT, L"p3_huge", L"3/5", L"20000x30000", kOrange},
      {VK_RIGHT, L"p4_bomb", L"4/5", L"", 0},                {VK_RIGHT, L"p5_tall", L"5/5", L"25000x30000", kGreen},
      {VK_LEFT, L"p4_bomb", L"4/5", L"", 0},                 {VK_LEFT, L"p3_huge", L"3/5", L"20000x30000", kOrange},
      {VK_LEFT, L"p2_wide", L"2/5", L"20000x30000", kBlue},
  };
  for (const Step& s : steps) {
    window_.Key(s.key);
    ASSERT_TRUE(window_.WaitForTitle([&](const std::wstring& t) {
      return Contains(t, s.name) && Contains(t, s.position) && Contains(t, s.size);
    }, 30s)) << "turned to " << std::wstring(s.position);
    const Pixels shot = WaitForShot([&](const Pixels& p) {
      return s.colour ? Painted(p) && IsNear(p.at(p.width / 2, p.height / 2), s.colour, 12) : ShowsLoadError(p);
    });
    if (s.colour) {
      EXPECT_TRUE(IsNear(shot.at(shot.width / 2, shot.height / 2), s.colour, 12)) << "shown at fit: " << std::wstring(s.position);
    } else {
      EXPECT_TRUE(ShowsLoadError(shot)) << "the load-error state: " << std::wstring(s.position);
    }
  }
  // At actual size the 600-megapixel PNG fills the view, drawn from the largest level its zoom frames hold.
  window_.Key(VK_RIGHT);
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return Contains(t, L"p3_huge") && Contains(t, L"3/5"); },
                                   30s));
  WaitForShot([&](const Pixels& p) { return Painted(p) && IsNear(p.at(p.width / 2, p.height / 2), kOrange, 12); });
  window_.Key('1');
  ASSERT_TRUE(window_.WaitForTitle([](const std::wstring& t) { return TitleZoomPercent(t) == 100; }, 30s));
  const auto filled = [&](const Pixels& p) {
    return CountNear(p, RECT{0, 0, p.width, p.height}, kOrange, 12) > p.width * p.height / 2;
  };
  EXPECT_TRUE(filled(WaitForShot(filled))) << "the picture at actual size";
  // Whatever is still being preloaded or built for the last picture has its time to take memory.
  window_.Flush();
  const test_support::PrivateBytes peak = watch.Stop();
  const std::uint64_t budget = image::CPixelBudget::Instance().bytes();
  std::printf("private bytes: %llu MB at the first picture, %llu MB at most (platform %llu MB, committed %llu MB); "
              "budget %llu MB\n",
              baseline.value() >> 20, peak.value() >> 20, peak.platform >> 20, peak.committed >> 20, budget >> 20);
  EXPECT_LE(peak.value(), baseline.value() + budget);
  // A full-size copy of one of these pictures alone would be 2.4 GB.
  EXPECT_LT(peak.value() - baseline.value(), 2400000000ull);
}

}  // namespace
}  // namespace e2e
