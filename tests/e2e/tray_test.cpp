// The viewer and the tray over their channel, with real processes: the tests' VistromaTray.exe, started
// by the viewer's own watchdog, is the server end. It writes what reaches it to tray_messages.txt beside
// itself and sends what tray_send.txt says when its send event is set. Then a flood of malformed
// WM_COPYDATA at every window of the viewer that takes them from other processes.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ipc/channel.h"
#include "ipc/channel_names.h"
#include "ipc/find_message_window.h"
#include "ipc/hand_off.h"
#include "ipc/ipc_message_mgr.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tray_peer.h"
#include "tests/support/test_paths.h"
#include "tests/support/viewer_process.h"

using test_support::PumpUntil;
using test_support::ViewerInstall;
using test_support::ViewerProcess;
using namespace std::chrono_literals;

namespace {

constexpr wchar_t kMainClass[] = L"VistromaMainFrameClass-b1f78b3cc4bd764c";
constexpr UINT kQuickIndexChanged = 0x8201;
constexpr WPARAM kFullScreenCommand = 20013;

std::wstring ViewerEndpointName() { return ipc::ChannelEndpointNames(ipc::kTrayChannelName, true).own; }
HWND ViewerEndpoint() {
  const std::wstring name = ViewerEndpointName();
  return ipc::FindMessageWindow(name.c_str(), name.c_str());
}

std::wstring TitleOf(HWND window) {
  wchar_t text[512] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &got);
  return text;
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::StopTrayPeers();
    test_support::FreshViewerData();
  }
  void TearDown() override {
    if (viewer_.Running()) {
      if (HWND w = viewer_.FindWindowOf(kMainClass)) PostMessageW(w, WM_CLOSE, 0, 0);
      viewer_.WaitExit(5s);
    }
    test_support::StopTrayPeers();
    test_support::RemoveTree(data_);
  }
  void Config(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(L"app", key, value, (data_ + L"config.ini").c_str());
  }
  // The viewer with its window, and the tray its watchdog started one second later.
  void StartWithTray() {
    ASSERT_TRUE(viewer_.Start(install_.exe(), L""));
    window_ = viewer_.WaitForWindow(kMainClass);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(PumpUntil([] { return test_support::TrayPeerRunning(); }, 10s)) << "the watchdog starts the tray";
    ASSERT_NE(ViewerEndpoint(), nullptr) << "the viewer's end of the channel";
  }
  [[nodiscard]] std::string TrayRecord() const { return test_support::TrayPeerRecord(install_.folder()); }
  bool TrayRecorded(const std::string& line) {
    return PumpUntil([&] { return TrayRecord().find(line) != std::string::npos; }, 10s);
  }
  void TellTraySend(const std::string& what) { test_support::TellTrayPeerSend(install_.folder(), what); }

  std::wstring data_ = test_support::ViewerDataFolder();
  ViewerInstall install_{ViewerInstall::Options{.tray_peer = true}};
  ViewerProcess viewer_;
  HWND window_ = nullptr;
};

TEST_F(TrayTest, TheTraysCloseRequestEndsTheViewerAlsoInFullScreen) {
  for (const bool full_screen : {false, true}) {
    SCOPED_TRACE(full_screen ? "full screen" : "window");
    StartWithTray();
    if (full_screen) {
      PostMessageW(window_, WM_COMMAND, kFullScreenCommand, 0);
      ASSERT_TRUE(PumpUntil([&] {
        RECT r{};
        GetWindowRect(window_, &r);
        return r.right - r.left == GetSystemMetrics(SM_CXSCREEN) && r.bottom - r.top == GetSystemMetrics(SM_CYSCREEN);
      }, 10s));
    }
    TellTraySend("2 2");
    EXPECT_EQ(viewer_.WaitExit(10s), 0u) << "the close request ends the viewer";
    test_support::StopTrayPeers();
  }
}

TEST_F(TrayTest, QuickIndexChangesAreReportedToTheTrayAndOtherRequestsIgnored) {
  StartWithTray();
  PostMessageW(window_, kQuickIndexChanged, 0, 1);
  ASSERT_TRUE(TrayRecorded("1 1 1\n"));
  PostMessageW(window_, kQuickIndexChanged, 0, 0);
  ASSERT_TRUE(TrayRecorded("1 1 0\n"));
  EXPECT_EQ(TrayRecord(), "1 1 1\n1 1 0\n");

  // Types other than the close request, to the viewer or to everyone, change nothing; the next quick-index
  // report shows the viewer handled them and went on.
  TellTraySend("2 3 1");
  TellTraySend("0 1 1");
  TellTraySend("2 0");
  PostMessageW(window_, kQuickIndexChanged, 0, 5);
  ASSERT_TRUE(TrayRecorded("1 1 1\n1 1 0\n0 1 1\n1 1 1\n"));
  EXPECT_TRUE(viewer_.Running());
}

TEST_F(TrayTest, TheTrayEndingLeavesTheViewerRunning) {
  StartWithTray();
  test_support::StopTrayPeers();
  // The viewer's peer check runs every second: give it two, then see the viewer still answer.
  EXPECT_FALSE(PumpUntil([&] { return !viewer_.Running(); }, 2500ms)) << "the viewer ended with the tray";
  DWORD_PTR answer = 0;
  EXPECT_TRUE(SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
}

TEST_F(TrayTest, CompletelyExitTellsTheTrayToEndBeforeEndingIt) {
  Config(L"completely_exit", L"1");
  StartWithTray();
  PostMessageW(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(viewer_.WaitExit(), 0u);
  EXPECT_TRUE(PumpUntil([] { return !test_support::TrayPeerRunning(); }, 10s)) << "the tray ended";
  EXPECT_EQ(TrayRecord(), "1 2\n") << "the close message reached the tray first";
}

// Draws the malformed messages of the flood: random tags, sizes and bytes, headers that lie about their
// payload, hand-offs without terminators. Never a well-formed close request: that one would rightly end
// the viewer.
class Flood {
 public:
  explicit Flood(std::uint32_t seed) : random_(seed) {}

  // The next message for the channel endpoint (in data) with its tag.
  ULONG_PTR NextForChannel(std::vector<std::uint8_t>& data) {
    const std::uint32_t kind = Below(8);
    const ULONG_PTR tag = kind < 3   ? ULONG_PTR{ipc::COPY_POSTED}
                          : kind < 6 ? ULONG_PTR{ipc::COPY_DIRECT}
                                     : ULONG_PTR{Below(0xFFFFFFFF)};
    data.resize(Size());
    Fill(data);
    if (kind % 2 == 0 && data.size() >= 16) {
      // A header that looks right apart from what the sender claims.
      const std::uint32_t claims[] = {0, 4, static_cast<std::uint32_t>(data.size() - 16),
                                      static_cast<std::uint32_t>(data.size() - 15), static_cast<std::uint32_t>(data.size()),
                                      static_cast<std::uint32_t>(data.size() + 1), 0xFFFFFFFF, 0x80000000, Below(1 << 20)};
      const std::int32_t routings[] = {0, 1, 2, static_cast<std::int32_t>(Below(0xFFFFFFFF))};
      const std::int32_t types[] = {0, 1, 3, 4, 5, 6, static_cast<std::int32_t>(Below(0xFFFFFFFF))};
      const std::uint32_t claim = claims[Below(std::size(claims))];
      const std::int32_t routing = routings[Below(std::size(routings))];
      const std::int32_t type = types[Below(std::size(types))];
      std::memcpy(data.data(), &claim, 4);
      std::memcpy(data.data() + 4, &routing, 4);
      std::memcpy(data.data() + 8, &type, 4);
      if (data.size() >= 20 && Below(2)) {
        // A string length that runs past the payload, or is negative.
        const std::int32_t lengths[] = {-1, 0x7FFFFFFF, static_cast<std::int32_t>(data.size()), 1 << 30};
        std::memcpy(data.data() + 16, &lengths[Below(std::size(lengths))], 4);
      }
    }
    const IPC::Message parsed(data.data(), data.size());
    if (!parsed.rejected() && parsed.type() == static_cast<std::int32_t>(ipc::InstanceMessage::kClose)) data[8] ^= 1;
    return tag;
  }
  // The next message for a hand-off receiver: mostly other tags; with the tag, text without a
  // terminator, an odd size or none at all.
  ULONG_PTR NextForReceiver(std::vector<std::uint8_t>& data) {
    data.resize(Below(4) == 0 ? Below(4) : Size());
    Fill(data);
    if (Below(8) != 0) {
      ULONG_PTR tag = Below(0xFFFFFFFF);
      return tag == ipc::HAND_OFF_TAG ? tag + 1 : tag;
    }
    // Text of letters that name no file (and no switch).
    for (size_t i = 1; i < data.size(); i += 2) data[i] = 0;
    for (size_t i = 0; i < data.size(); i += 2) data[i] = static_cast<std::uint8_t>('a' + Below(26));
    return ipc::HAND_OFF_TAG;
  }
  [[nodiscard]] std::uint32_t Below(std::uint64_t bound) {
    return static_cast<std::uint32_t>(std::uniform_int_distribution<std::uint64_t>(0, bound - 1)(random_));
  }

 private:
  // Mostly small, sometimes around the header's size, now and then large.
  size_t Size() {
    const std::uint32_t pick = Below(100);
    if (pick < 10) return Below(24);
    if (pick < 99) return Below(600);
    return 4096 + Below(64 * 1024);
  }
  void Fill(std::vector<std::uint8_t>& data) {
    for (auto& b : data) b = static_cast<std::uint8_t>(Below(256));
  }
  std::mt19937_64 random_;
};

TEST_F(TrayTest, AHundredThousandMalformedMessagesLeaveTheViewerRunningAndOpeningFiles) {
  Config(L"only_one_instance", L"1");
  test_support::TempDir pictures{L"pictures"};
  const std::wstring name = L"页 1.png";
  const std::wstring picture = pictures.File(name);
  ASSERT_TRUE(CopyFileW((test_support::TestBinDirectory() + L"fixtures\\view\\pages\\p1.png").c_str(), picture.c_str(), FALSE));
  ASSERT_TRUE(viewer_.Start(install_.exe(), L""));
  window_ = viewer_.WaitForWindow(kMainClass);
  ASSERT_NE(window_, nullptr);
  const HWND targets[] = {ViewerEndpoint(), ipc::FindMessageWindow(nullptr, ipc::kAlwaysReceiverName),
                          ipc::FindMessageWindow(nullptr, ipc::kReceiverName)};
  for (HWND target : targets) ASSERT_NE(target, nullptr);

  constexpr int kMessages = 100000;
  const std::uint32_t seed = 20261212;
  Flood flood(seed);
  std::vector<std::uint8_t> data;
  int answered = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kMessages; ++i) {
    const size_t which = i % 4 == 3 ? 1 + flood.Below(2) : 0;  // three in four to the channel
    const ULONG_PTR tag = which == 0 ? flood.NextForChannel(data) : flood.NextForReceiver(data);
    COPYDATASTRUCT copy{tag, static_cast<DWORD>(data.size()), data.empty() ? nullptr : data.data()};
    DWORD_PTR answer = 0;
    if (SendMessageTimeoutW(targets[which], WM_COPYDATA, reinterpret_cast<WPARAM>(window_),
                            reinterpret_cast<LPARAM>(&copy), SMTO_ABORTIFHUNG, 5000, &answer))
      ++answered;
    else
      ASSERT_TRUE(viewer_.Running()) << "the viewer ended at message " << i << " (seed " << seed << ")";
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::printf("flood: %d messages in %lld ms, %d answered\n", kMessages, static_cast<long long>(took.count()), answered);
  RecordProperty("flood_messages", kMessages);
  RecordProperty("flood_ms", static_cast<int>(took.count()));
  EXPECT_EQ(answered, kMessages) << "every message was answered in time";

  ASSERT_TRUE(viewer_.Running());
  EXPECT_EQ(ipc::SendHandOff(targets[1], picture), 1) << "a file handed over afterwards is taken";
  EXPECT_TRUE(PumpUntil([&] { return TitleOf(window_).compare(0, name.size(), name) == 0; }, 20s)) << "and shown";
}

}  // namespace
