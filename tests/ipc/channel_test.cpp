// The channel between real processes: this test is the client end, the tray stand-in (VistromaTray.exe,
// on a channel name of this test's own) the server end. The stand-in writes every message that reaches it
// to tray_messages.txt and sends what tray_send.txt says when its send event is set.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "ipc/channel.h"
#include "ipc/channel_impl.h"
#include "ipc/channel_names.h"
#include "ipc/find_message_window.h"
#include "tests/support/files.h"
#include "tests/support/message_pump.h"
#include "tests/support/test_paths.h"
#include "tests/support/tray_peer.h"
#include "tests/support/viewer_process.h"

namespace {

using namespace std::chrono_literals;
using test_support::PumpUntil;

// What a listener saw of one message: its routing id, its type, and its first int, or -1 when it
// has none. The defaulted == lets tests compare whole lists.
struct Received {
  std::int32_t routing, type, first_int;
  bool operator==(const Received&) const = default;
};

class Recorder : public ipc::IChannelListener2 {
 public:
  explicit Recorder(std::int32_t routing) : routing_(routing) {}
  // Records every message it is handed, whatever the routing, and reads only the first int.
  void OnMessage(const IPC::Message& message) override {
    ipc::PickleReader reader(message);
    std::int32_t value = -1;
    // Resetting after a failed read means a message without an int always records -1, as the empty
    // message does in the malformed cases.
    if (!reader.ReadInt(value)) value = -1;
    received.push_back({message.routing_id(), message.type(), value});
  }
  std::int32_t GetRoutingId() override { return routing_; }
  // One entry per close notice, holding session_ending; the vector's size counts how often the
  // listener was told.
  void OnChannelClosed(bool session_ending) override { closed.push_back(session_ending); }
  [[nodiscard]] bool Got(std::int32_t type) const {
    for (const Received& r : received)
      if (r.type == type) return true;
    return false;
  }

  std::vector<Received> received;
  std::vector<bool> closed;

 private:
  std::int32_t routing_;
};

// Hears messages only, not the end of the peer.
class PlainListener : public ipc::IChannelListener {
 public:
  void OnMessage(const IPC::Message&) override { ++count; }
  // Routing 2, the same as the Recorders that do hear of the peer's end.
  std::int32_t GetRoutingId() override { return 2; }
  int count = 0;
};

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const wchar_t* file : {L"tray_messages.txt", L"tray_send.txt"}) DeleteFileW((folder_ + file).c_str());
  }
  void StartTray() {
    ASSERT_TRUE(tray_.Start(folder_ + L"VistromaTray.exe", L"--channel=" + name_));
    ASSERT_TRUE(PumpUntil([&] { return ServerWindow() != nullptr; }, 20s)) << "the stand-in's endpoint";
  }
  [[nodiscard]] HWND ServerWindow() const {
    // false picks the server side's names and true the client side's; own is the endpoint's own
    // name, passed as both arguments to FindMessageWindow.
    const std::wstring server = ipc::ChannelEndpointNames(name_, false).own;
    return ipc::FindMessageWindow(server.c_str(), server.c_str());
  }
  [[nodiscard]] HWND ClientWindow() const {
    const std::wstring client = ipc::ChannelEndpointNames(name_, true).own;
    return ipc::FindMessageWindow(client.c_str(), client.c_str());
  }
  [[nodiscard]] std::string TrayRecord() const { return test_support::TrayPeerRecord(folder_); }
  bool TrayRecorded(const std::string& line) {
    return PumpUntil([&] { return TrayRecord().find(line) != std::string::npos; }, 10s);
  }
  void TellTraySend(const std::string& what) { test_support::TellTrayPeerSend(folder_, what); }
  // Builds a message of the given routing and type carrying one int; the tests tell messages apart
  // by these three numbers.
  static IPC::Message Make(std::int32_t routing, std::int32_t type, std::int32_t value) {
    IPC::Message message(routing, type, 2);
    message.WriteInt(value);
    return message;
  }

  const std::wstring folder_ = test_support::TestBinDirectory();
  // The process id makes the channel name this run's own, so endpoints of other runs are not
  // found.
  const std::wstring name_ = L"VistromaChannelTest-" + std::to_wstring(GetCurrentProcessId());
  test_support::ViewerProcess tray_;
  // Declared after tray_, so channel_ is destroyed before tray_.
  ipc::CChannel channel_;
};

TEST_F(ChannelTest, SendingBeforeThePeerStartsReturnsZeroAndTheNextSendAfterItArrives) {
  ASSERT_TRUE(channel_.Connect(name_.c_str(), true));
  // With no server window yet, both sends return 0 and are not kept, so the final record holds
  // only what was sent after the peer started.
  EXPECT_EQ(channel_.Send(Make(1, 5, 50), false, false), 0);
  EXPECT_EQ(channel_.Send(Make(1, 5, 51), false, true), 0);
  StartTray();
  EXPECT_NE(channel_.Send(Make(1, 6, 60), false, false), 0);
  ASSERT_TRUE(TrayRecorded("1 6 60\n"));
  EXPECT_EQ(TrayRecord(), "1 6 60\n") << "nothing was kept from before the peer existed";
}

TEST_F(ChannelTest, RoutingZeroReachesEveryListenerOnBothSidesRoutingTwoOnlyListenerTwo) {
  StartTray();
  ASSERT_TRUE(channel_.Connect(name_.c_str(), true));
  Recorder two(2), three(3);
  channel_.AddListener(&two);
  channel_.AddListener(&three);

  // From here: to the peer and to this side's own listeners.
  EXPECT_NE(channel_.Send(Make(0, 9, 90), false, false), 0);
  EXPECT_TRUE(TrayRecorded("0 9 90\n"));
  ASSERT_TRUE(PumpUntil([&] { return two.Got(9) && three.Got(9); }, 10s));
  // front is the copy dispatched on this side, which arrives before anything from the peer.
  EXPECT_EQ(two.received.front(), (Received{0, 9, 90}));

  // From the peer: routing 2, then routing 0.
  TellTraySend("2 10 100");
  ASSERT_TRUE(PumpUntil([&] { return two.Got(10); }, 10s));
  TellTraySend("0 11 110");
  ASSERT_TRUE(PumpUntil([&] { return two.Got(11) && three.Got(11); }, 10s));
  // A routing-2 message from the peer reaches only the listener whose routing id is 2.
  EXPECT_FALSE(three.Got(10)) << "routing 2 reached listener 3";
  EXPECT_EQ(two.received, (std::vector<Received>{{0, 9, 90}, {2, 10, 100}, {0, 11, 110}}));

  // Routing 1 from here goes to the peer only.
  EXPECT_NE(channel_.Send(Make(1, 12, 120), false, true), 0);
  EXPECT_TRUE(TrayRecorded("1 12 120\n"));
  // Drains posted messages, so any local dispatch of routing 1 would already have happened before
  // the check.
  ASSERT_TRUE(test_support::PumpPosted());
  EXPECT_FALSE(two.Got(12) || three.Got(12));
}

TEST_F(ChannelTest, QueuedMessagesGoFromTheSenderThreadInOrderAndEmptyOnesAreDropped) {
  StartTray();
  ASSERT_TRUE(channel_.Connect(name_.c_str(), true));
  Recorder two(2);
  channel_.AddListener(&two);
  // A queued send returns 1 at once, and the sender thread later delivers the messages in the
  // order given.
  EXPECT_EQ(channel_.Send(Make(1, 20, 1), true, false), 1);
  // Type 0 with no payload is the empty message: the send accepts it, but it never reaches the
  // record.
  EXPECT_EQ(channel_.Send(IPC::Message(1, 0, 2), true, false), 1);
  EXPECT_EQ(channel_.Send(Make(1, 21, 2), true, false), 1);
  EXPECT_EQ(channel_.Send(Make(0, 22, 3), true, false), 1);
  ASSERT_TRUE(TrayRecorded("0 22 3\n"));
  // The record lists exactly the three non-empty messages, in order.
  EXPECT_EQ(TrayRecord(), "1 20 1\n1 21 2\n0 22 3\n");
  EXPECT_TRUE(PumpUntil([&] { return two.Got(22); }, 10s)) << "routing 0 reaches this side too";
}

TEST_F(ChannelTest, KillingThePeerTellsEveryListener2WithinAboutASecond) {
  StartTray();
  ASSERT_TRUE(channel_.Connect(name_.c_str(), true));
  Recorder a(2), b(7);
  PlainListener plain;
  channel_.AddListener(&a);
  channel_.AddListener(&b);
  channel_.AddListener(&plain);
  ASSERT_NE(channel_.Send(Make(1, 30, 0), false, false), 0);
  ASSERT_TRUE(TrayRecorded("1 30 0\n"));

  // Killing the peer gives it no chance to announce its end, so only the periodic peer check can
  // notice.
  ASSERT_TRUE(tray_.Kill());
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return !a.closed.empty() && !b.closed.empty(); }, 10s));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
  EXPECT_LT(waited.count(), 1500) << "the peer check runs every second";
  // session_ending is false for a peer that died; the plain listener has no close hook and is left
  // out.
  EXPECT_EQ(a.closed, std::vector<bool>{false});
  EXPECT_EQ(b.closed, std::vector<bool>{false});
  EXPECT_EQ(channel_.Send(Make(1, 31, 0), false, false), 0) << "no peer any more";
  ASSERT_TRUE(test_support::PumpPosted());
  // After more pumping there is still one notice: the close is reported only once.
  EXPECT_EQ(a.closed.size(), 1u) << "told once";
}

TEST_F(ChannelTest, EndpointsAreWindowsNamedAfterThemselvesUntilClosed) {
  StartTray();
  ASSERT_TRUE(channel_.Connect(name_.c_str(), true));
  HWND client = ClientWindow();
  ASSERT_NE(client, nullptr);
  wchar_t title[300] = {};
  // The endpoint's title is its own name, the same string used to find it.
  GetWindowTextW(client, title, 300);
  EXPECT_EQ(std::wstring(title), ipc::ChannelEndpointNames(name_, true).own);
  channel_.Close();
  EXPECT_EQ(ClientWindow(), nullptr) << "closing removes the window";
}

// Hostile WM_COPYDATA at this side's own endpoint, sent directly: each is either rejected before anything
// is dispatched, or dispatched as the empty message (routing 0, type 0) to every listener.
TEST_F(ChannelTest, MalformedMessagesAreDispatchedEmptyOrRefusedQuietly) {
  ASSERT_TRUE(channel_.Connect(name_.c_str(), true));
  HWND endpoint = ClientWindow();
  ASSERT_NE(endpoint, nullptr);
  Recorder two(2);
  channel_.AddListener(&two);

  // The buffer is 64 bytes of 0xEE. claim overwrites the first 12 bytes with the claimed payload
  // size, routing and type, so any byte read beyond them is 0xEE.
  std::vector<std::uint8_t> buffer(64, 0xEE);
  const auto claim = [&](std::uint32_t payload, std::int32_t routing, std::int32_t type) {
    std::memcpy(buffer.data(), &payload, 4);
    std::memcpy(buffer.data() + 4, &routing, 4);
    std::memcpy(buffer.data() + 8, &type, 4);
  };
  struct Case {
    const char* what;
    ULONG_PTR tag;
    std::uint32_t claimed_payload;
    DWORD size;
    LRESULT answer;
    std::vector<Received> dispatched;
  };
  // The cases imply a 16-byte header, with a copy sound when its size is 16 plus the claimed
  // payload. 20 with 4 and 16 with 0 dispatch routing 2 and type 3, the direct one's int being
  // 0xEEEEEEEE from filler bytes 16 to 19. 12 with 2 leaves a 10-byte header, and shorter sizes or
  // claims past the data are dispatched as the empty message. Other tags get 0 and nothing. The
  // maximum claim checks that 16 + 0xFFFFFFFF, which wraps past 32 bits, is not taken as sound.
  const Case cases[] = {
      {"another tag", 0x1234, 0, 16, 0, {}},
      {"the hand-off tag", 0x22678201, 0, 16, 0, {}},
      {"no data", ipc::COPY_DIRECT, 0, 0, 1, {{0, 0, -1}}},
      {"two bytes", ipc::COPY_DIRECT, 0, 2, 1, {{0, 0, -1}}},
      {"payload past the data", ipc::COPY_DIRECT, 1000, 20, 1, {{0, 0, -1}}},
      {"header of 10 bytes", ipc::COPY_DIRECT, 2, 12, 1, {{0, 0, -1}}},
      {"header of 8 bytes", ipc::COPY_DIRECT, 0, 8, 1, {{0, 0, -1}}},
      {"a sound one, direct", ipc::COPY_DIRECT, 4, 20, 1, {{2, 3, static_cast<std::int32_t>(0xEEEEEEEE)}}},
      {"a sound one, posted", ipc::COPY_POSTED, 0, 16, 1, {{2, 3, -1}}},
      {"payload size at its maximum, posted", ipc::COPY_POSTED, 0xFFFFFFFF, 64, 1, {{0, 0, -1}}},
  };
  // Each case starts with an empty record and a header of its own claim, with routing 2 and type
  // 3.
  for (const Case& c : cases) {
    two.received.clear();
    claim(c.claimed_payload, 2, 3);
    // A zero size passes a null data pointer, as a real empty copy would.
    COPYDATASTRUCT data{c.tag, c.size, c.size ? buffer.data() : nullptr};
    EXPECT_EQ(SendMessageW(endpoint, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), c.answer) << c.what;
    // Posted copies are dispatched later from the message queue, so the queue is drained before
    // the check.
    ASSERT_TRUE(test_support::PumpPosted());
    EXPECT_EQ(two.received, c.dispatched) << c.what;
  }

  // More than any message of the channel: refused before anything is copied.
  std::vector<std::uint8_t> huge(ipc::Pickle::kMaxSize + 1, 0);
  COPYDATASTRUCT data{ipc::COPY_POSTED, static_cast<DWORD>(huge.size()), huge.data()};
  two.received.clear();
  EXPECT_EQ(SendMessageW(endpoint, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 0);
  ASSERT_TRUE(test_support::PumpPosted());
  EXPECT_TRUE(two.received.empty());

  // The endpoint's own messages, posted by someone else: a made-up record is not taken, and only the
  // endpoint's Close ends its window.
  PostMessageW(endpoint, ipc::WM_CHANNEL_DISPATCH, 0, 0x12345678);
  PostMessageW(endpoint, ipc::WM_CHANNEL_DESTROY, 0, 0);
  ASSERT_TRUE(test_support::PumpPosted());
  // The endpoint survived the posted destroy, and the made-up dispatch record delivered nothing.
  EXPECT_TRUE(IsWindow(endpoint));
  EXPECT_TRUE(two.received.empty());
}

}  // namespace
