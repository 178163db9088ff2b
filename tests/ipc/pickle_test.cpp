// The wire format: items and padding, growth, the message header byte by byte, sequence numbers, and
// what a reader does with buffers that lie about their sizes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ipc/channel_names.h"
#include "ipc/ipc_message.h"
#include "ipc/pickle.h"

namespace {

using ipc::Pickle;
using ipc::PickleReader;

// Copies the whole buffer, header words and payload alike, so that two pickles can be compared
// byte for byte.
std::vector<std::uint8_t> Bytes(const Pickle& p) { return {p.data(), p.data() + p.size()}; }

// Reads a 32-bit word at any byte offset. The memcpy avoids an unaligned load, and the value comes
// out in the machine's order, which is little-endian on Windows, so the bytes 8,0,0,0 read as 8.
std::uint32_t WordAt(const std::uint8_t* at) {
  std::uint32_t word = 0;
  std::memcpy(&word, at, sizeof(word));
  return word;
}

// Items start on 4-byte boundaries. "abc" takes bytes 0-2, byte 3 is a zero pad and the integer
// lands at 4. That gives 3 + 1 + 4 = 8 bytes of payload, the same 8 the header's first word
// reports.
TEST(Pickle, AThreeByteItemThenAnIntegerPutsTheIntegerAtFourWithAZeroPad) {
  IPC::Message message;
  ASSERT_TRUE(message.WriteBytes("abc", 3));
  EXPECT_EQ(message.payload_size(), 3u) << "the last item's padding is not counted";
  ASSERT_TRUE(message.WriteInt(0x11223344));
  EXPECT_EQ(message.payload_size(), 8u);
  const std::uint8_t* payload = message.payload();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(payload), 3), "abc");
  EXPECT_EQ(payload[3], 0);
  EXPECT_EQ(WordAt(payload + 4), 0x11223344u);
  EXPECT_EQ(WordAt(message.data()), 8u) << "the header's first word";
}

// Each string is a 32-bit length followed by its bytes, zero-padded to a multiple of four. The
// integer 7 written after it makes the padding visible: "abcde" takes 4 + 5 + 3 = 12 bytes before
// the 7.
TEST(Pickle, StringsAreALengthThenTheBytesZeroPadded) {
  struct Case {
    std::string text;
    std::vector<std::uint8_t> payload;  // the string, then the integer 7
  };
  const Case cases[] = {
      {"", {0, 0, 0, 0, 7, 0, 0, 0}},
      {"jpg", {3, 0, 0, 0, 'j', 'p', 'g', 0, 7, 0, 0, 0}},
      {"open", {4, 0, 0, 0, 'o', 'p', 'e', 'n', 7, 0, 0, 0}},
      {"abcde", {5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0, 7, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    IPC::Message message;
    ASSERT_TRUE(message.WriteString(c.text));
    ASSERT_TRUE(message.WriteInt(7));
    const std::vector<std::uint8_t> payload(message.payload(), message.payload() + message.payload_size());
    EXPECT_EQ(payload, c.payload) << c.text;

    // Reading back with the same order of calls must return the same string and integer, so writer
    // and reader agree on the padding.
    PickleReader reader(message);
    std::string text;
    std::int32_t value = 0;
    EXPECT_TRUE(reader.ReadString(text) && reader.ReadInt(value)) << c.text;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(value, 7);
  }
  IPC::Message empty;
  ASSERT_TRUE(empty.WriteString(""));
  EXPECT_EQ(empty.payload_size(), 4u) << "an empty string is only its length";
}

// Capacity counts the 16-byte header plus the items, earlier ones padded to four bytes. When the
// need passes the capacity, the buffer grows to the larger of the need and twice the old capacity,
// in steps of 64.
TEST(Pickle, CapacityStartsAt64AndGrowsToTheLargerOfNeedAndDouble) {
  struct Case {
    std::vector<size_t> writes;  // item lengths, in order
    std::int64_t capacity;
  };
  const Case cases[] = {
      {{}, 64},
      {{48}, 64},       // 16 + 48 = 64: just fits
      {{49}, 128},      // 65 needed, double is more
      {{200}, 256},     // 216 needed, more than double, rounded to 64
      {{3, 44}, 64},    // 16 + 4 (3 rounded up) + 44 = 64
      {{3, 45}, 128},   // one byte more
      {{49, 60}, 128},  // 16 + 52 + 60 = 128
      {{49, 61}, 256},  // 129: double of 128
  };
  for (const Case& c : cases) {
    IPC::Message message;
    std::string label;
    // Each length becomes one WriteBytes item of that many 'x' bytes. The label names the lengths
    // so that a failure shows which case broke.
    for (size_t length : c.writes) {
      ASSERT_TRUE(message.WriteBytes(std::string(length, 'x').data(), length));
      label += std::to_string(length) + " ";
    }
    EXPECT_EQ(message.capacity(), c.capacity) << label;
  }
}

// A copy's capacity is its header plus payload rounded up to 64, whatever the source grew to: 16 +
// 300 = 316 gives 320, and 16 + 49 = 65 gives 128.
TEST(Pickle, ACopyHoldsHeaderAndPayloadRoundedTo64) {
  struct Case {
    size_t payload;
    std::int64_t capacity;
  };
  for (const Case& c : {Case{0, 64}, Case{48, 64}, Case{49, 128}, Case{300, 320}}) {
    // The routing, type and priority are nonzero, so a copy that lost the header would show in the
    // byte comparison.
    IPC::Message message(1, 2, 3);
    ASSERT_TRUE(message.WriteBytes(std::string(c.payload, 'y').data(), c.payload));
    const IPC::Message copy(message);
    EXPECT_EQ(copy.capacity(), c.capacity) << c.payload;
    EXPECT_EQ(Bytes(copy), Bytes(message)) << c.payload;
  }
}

// A write that cannot fit under kMaxSize is refused whole: neither the bytes nor the capacity
// change, so no partial item is left behind.
TEST(Pickle, WritesPastTheLimitOrIntoABorrowedBufferFailAndChangeNothing) {
  IPC::Message message;
  ASSERT_TRUE(message.WriteInt(5));
  const auto before = Bytes(message);
  const std::int64_t capacity = message.capacity();
  // Exactly kMaxSize bytes, on top of the integer already written, must be refused both as raw
  // bytes and as a string.
  std::vector<std::uint8_t> big(Pickle::kMaxSize, 1);
  EXPECT_FALSE(message.WriteBytes(big.data(), big.size()));
  EXPECT_FALSE(message.WriteString(std::string_view(reinterpret_cast<const char*>(big.data()), big.size())));
  EXPECT_EQ(Bytes(message), before);
  EXPECT_EQ(message.capacity(), capacity);

  // A message built over an outside buffer reports kBorrowed as its capacity. A write to it fails,
  // and its payload stays the 4 bytes it was given.
  const IPC::Message borrowed(before.data(), before.size());
  EXPECT_EQ(borrowed.capacity(), Pickle::kBorrowed);
  IPC::Message writable_view(before.data(), before.size());
  EXPECT_FALSE(writable_view.WriteInt(1));
  EXPECT_EQ(writable_view.payload_size(), 4u);
}

// The 16-byte header is four little-endian words: payload size, routing id, type, then flags that
// pack the priority into bits 0-7, the sequence number into bits 8-21 and the low 10 bits of the
// process id into bits 22-31.
TEST(Message, TheHeaderByteByByte) {
  IPC::Message message(0x01020304, -2, 0xAB);
  ASSERT_TRUE(message.WriteInt(9));
  const auto bytes = Bytes(message);
  ASSERT_EQ(bytes.size(), 20u);
  const std::uint32_t sequence = message.sequence();
  // Only 10 bits of the process id fit, hence the mask 0x3FF.
  const std::uint32_t pid = GetCurrentProcessId() & 0x3FF;
  const std::uint32_t flags = 0xABu | (sequence << 8) | (pid << 22);
  const std::vector<std::uint8_t> header = {
      4, 0, 0, 0,                                    // payload size
      4, 3, 2, 1,                                    // routing
      0xFE, 0xFF, 0xFF, 0xFF,                        // type -2
      static_cast<std::uint8_t>(flags), static_cast<std::uint8_t>(flags >> 8),
      static_cast<std::uint8_t>(flags >> 16), static_cast<std::uint8_t>(flags >> 24),
  };
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 16), header);
  EXPECT_EQ(message.priority(), 0xABu);
  EXPECT_EQ(ipc::FlagsPid(message.flags()), pid);

  // A default message has zero routing, type and priority, and the same 16-byte header.
  const IPC::Message plain;
  EXPECT_EQ(plain.routing_id(), 0);
  EXPECT_EQ(plain.type(), 0);
  EXPECT_EQ(plain.priority(), 0u);
  EXPECT_EQ(plain.header_size(), 16u);
}

// Each field is cut to its width before it is shifted, so an oversized value never spills into its
// neighbour. Priority 0x1FF keeps only 0xFF. Priority 2, sequence 1 and pid 0x400 give 2 | 1 << 8
// = 0x102, because 0x400 has none of the low ten bits set.
TEST(Message, FlagFieldsKeepToTheirBits) {
  struct Case {
    std::uint32_t priority, sequence, pid, flags;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {0xFF, 0, 0, 0xFF},
      {0x1FF, 0, 0, 0xFF},                       // priority is 8 bits
      {0, 0x3FFF, 0, 0x3FFF00},
      {0, 0x4000, 0, 0},                         // the sequence wraps at 2^14
      {0, 0, 0x3FF, 0xFFC00000},
      {0, 0, 0x12345, 0x345u << 22},             // the low 10 bits of the process id
      {2, 1, 0x400, 0x102},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ipc::PackFlags(c.priority, c.sequence, c.pid), c.flags) << c.priority << " " << c.sequence << " " << c.pid;
    // Reading the sequence back gives the written value modulo kSequenceModulus, so 0x4000 reads
    // as 0.
    EXPECT_EQ(ipc::FlagsSequence(c.flags), c.sequence % ipc::kSequenceModulus);
  }
}

// Every construction, the default one included, takes the next number from one shared counter.
// Looping kSequenceModulus + 1 times must pass from kSequenceModulus - 1 to 0, whatever the
// counter's start.
TEST(Message, SequenceNumbersCountUpAndWrapAt2To14) {
  std::uint32_t previous = IPC::Message().sequence();
  bool wrapped = false;
  for (std::uint32_t i = 0; i <= ipc::kSequenceModulus; ++i) {
    const std::uint32_t next = IPC::Message(1, 1, 2).sequence();
    ASSERT_EQ(next, (previous + 1) % ipc::kSequenceModulus) << i;
    wrapped = wrapped || (previous == ipc::kSequenceModulus - 1 && next == 0);
    previous = next;
  }
  EXPECT_TRUE(wrapped);
}

// A received buffer: its first word claims the payload size.
std::vector<std::uint8_t> Received(std::uint32_t claimed_payload, size_t size, std::int32_t routing = 2,
                                   std::int32_t type = 7) {
  // 0xCC fills everything past the header words, so payload bytes are plainly not zeros.
  std::vector<std::uint8_t> buffer(size, 0xCC);
  // The header words are the claimed payload size, the routing, the type and zero flags.
  const std::uint32_t words[] = {claimed_payload, static_cast<std::uint32_t>(routing), static_cast<std::uint32_t>(type), 0};
  // Buffers shorter than 16 bytes get only the leading part of these words; 3 bytes get part of
  // the size word alone.
  std::memcpy(buffer.data(), words, std::min(size, sizeof(words)));
  return buffer;
}

// The header size is the buffer's size minus the claimed payload, and the claim must fit the data.
// Of the header sizes tried, 8, 12, 15, 17 and 18 are refused while 16 and 20 are read; 24 bytes
// claiming 4 put the payload after a 20-byte header. A refused buffer reads as empty, with the
// default header size of 16.
TEST(Message, ReceivedBuffersThatBreakARuleReadAsEmpty) {
  struct Case {
    const char* what;
    std::uint32_t claimed_payload;
    size_t size;
    bool accepted;
    size_t header_size;
  };
  const Case cases[] = {
      {"nothing", 0, 0, false, 16},
      {"below 4 bytes", 0, 3, false, 16},
      {"header of 15 bytes", 5, 20, false, 16},
      {"payload one past the data", 21, 20, false, 16},
      {"payload size at its maximum", 0xFFFFFFFF, 16, false, 16},
      {"header of 18 bytes", 0, 18, false, 16},
      {"header of 17 bytes", 4, 21, false, 16},
      {"header of 8 bytes: routing and type would lie past it", 0, 8, false, 16},
      {"header of 12 bytes", 0, 12, false, 16},
      {"header alone", 0, 16, true, 16},
      {"header and payload", 4, 20, true, 16},
      {"a longer header: the payload follows it", 4, 24, true, 20},
  };
  for (const Case& c : cases) {
    const auto buffer = Received(c.claimed_payload, c.size);
    // Size zero passes a null pointer, as if there were no data at all.
    const IPC::Message message(c.size ? buffer.data() : nullptr, c.size);
    EXPECT_EQ(!message.rejected(), c.accepted) << c.what;
    EXPECT_EQ(message.header_size(), c.header_size) << c.what;
    if (c.accepted) {
      EXPECT_EQ(message.routing_id(), 2) << c.what;
      EXPECT_EQ(message.type(), 7) << c.what;
      EXPECT_EQ(message.payload_size(), c.claimed_payload) << c.what;
    } else {
      EXPECT_EQ(message.routing_id(), 0) << c.what;
      EXPECT_EQ(message.type(), 0) << c.what;
      EXPECT_EQ(message.payload_size(), 0u) << c.what;
    }
  }
}

// ReadString checks its length word against what is left, and a failed read leaves the offset
// where it was. So after a length of 100 or -4, both words still read as integers, and ints_after
// counts every word.
TEST(Message, ReadingStaysInsideThePayloadWhateverTheSenderClaims) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> payload;  // 32-bit words
    bool string_read;
    int ints_after;
  };
  const Case cases[] = {
      {"string length past the payload", {100, 0x41414141}, false, 2},
      {"string length at its maximum", {0x7FFFFFFF}, false, 1},
      {"negative string length", {-4, 1}, false, 2},
      {"string exactly filling the payload", {4, 0x41414141}, true, 0},
      {"string then an integer", {1, 0x41, 9}, true, 1},
      {"nothing", {}, false, 0},
  };
  for (const Case& c : cases) {
    IPC::Message built(1, 4, 2);
    // Every word is written as an integer, so a length word and what follows it can be forged
    // freely.
    for (std::int32_t word : c.payload) ASSERT_TRUE(built.WriteInt(word));
    const auto bytes = Bytes(built);
    // The message is reparsed from raw bytes, as a received message would be.
    const IPC::Message received(bytes.data(), bytes.size());
    PickleReader reader(received);
    std::string text;
    EXPECT_EQ(reader.ReadString(text), c.string_read) << c.what;
    int ints = 0;
    std::int32_t value = 0;
    while (reader.ReadInt(value)) ++ints;
    EXPECT_EQ(ints, c.ints_after) << c.what;
    // Whatever the claims, the reader's offset never passes the payload's end.
    EXPECT_LE(reader.offset(), received.payload_size()) << c.what;
  }
  // A payload that ends inside an integer: the integer is not read.
  IPC::Message odd;
  // The payload is two bytes, and ReadInt needs four, so the read fails rather than taking in the
  // padding.
  ASSERT_TRUE(odd.WriteBytes("ab", 2));
  PickleReader reader(odd);
  std::int32_t value = 0;
  EXPECT_FALSE(reader.ReadInt(value));
}

// The client's own name is the server's peer name, and the other way round. Names are cut at 259
// characters: a prefix plus 259 - prefix characters fits exactly, one more character is dropped,
// and 1000 gives 259.
TEST(ChannelNames, ClientAndServerNamesAndTheCutAt259Characters) {
  const auto client = ipc::ChannelEndpointNames(L"HkIPC-be3d8fcf43482b49", true);
  EXPECT_EQ(client.own, L"Halvork.Client.MsgClass.HkIPC-be3d8fcf43482b49");
  EXPECT_EQ(client.peer, L"Halvork.Server.MsgClass.HkIPC-be3d8fcf43482b49");
  const auto server = ipc::ChannelEndpointNames(L"HkIPC-be3d8fcf43482b49", false);
  EXPECT_EQ(server.own, client.peer);
  EXPECT_EQ(server.peer, client.own);

  const std::wstring prefix = L"Halvork.Client.MsgClass.";
  for (size_t length : {size_t{0}, 259 - prefix.size(), 260 - prefix.size(), size_t{1000}}) {
    // A character outside ASCII checks that the cut counts UTF-16 units, not bytes.
    const auto names = ipc::ChannelEndpointNames(std::wstring(length, L'图'), true);
    EXPECT_EQ(names.own.size(), std::min<size_t>(259, prefix.size() + length)) << length;
    EXPECT_EQ(names.own.substr(0, prefix.size()), prefix);
  }
}

}  // namespace
