#pragma once
// IPC::Message: a pickle with the channel's 16-byte header, exactly as it travels in WM_COPYDATA
// (little-endian):
//   0  payload size (bytes after the header, the last item's padding not counted)
//   4  routing id: which listeners receive it (kAll: every listener, the sender's own included)
//   8  message type; 0 is "empty" and never sent by the queued path
//  12  flags: bits 0-7 priority, 8-21 sequence number, 22-31 the low 10 bits of the sender's process id
#include <cstddef>
#include <cstdint>

#include "ipc/pickle.h"

namespace ipc {

// Routing ids of the viewer's channel with the tray.
enum class RoutingId : std::int32_t { kAll = 0, kTray = 1, kViewer = 2 };

struct MessageHeader {
  std::uint32_t payload_size;
  std::int32_t routing;
  std::int32_t type;
  std::uint32_t flags;
};
static_assert(sizeof(MessageHeader) == 16);

inline constexpr std::uint32_t kSequenceModulus = 1u << 14;

// The flags word of the header.
[[nodiscard]] constexpr std::uint32_t PackFlags(std::uint32_t priority, std::uint32_t sequence, std::uint32_t pid) {
  return (priority & 0xFFu) | ((sequence % kSequenceModulus) << 8) | ((pid & 0x3FFu) << 22);
}
[[nodiscard]] constexpr std::uint32_t FlagsPriority(std::uint32_t flags) { return flags & 0xFFu; }
[[nodiscard]] constexpr std::uint32_t FlagsSequence(std::uint32_t flags) { return (flags >> 8) & 0x3FFFu; }
[[nodiscard]] constexpr std::uint32_t FlagsPid(std::uint32_t flags) { return flags >> 22; }

// The process-wide sequence number of the next message: the counter's previous value + 1, modulo 2^14.
[[nodiscard]] std::uint32_t NextSequenceNumber();

}  // namespace ipc

namespace IPC {

class Message : public ipc::Pickle {
 public:
  // A new message: routing, type and priority 0, this process's next sequence number and its id.
  Message();
  Message(std::int32_t routing, std::int32_t type, std::uint32_t priority);
  Message(ipc::RoutingId routing, std::int32_t type, std::uint32_t priority)
      : Message(static_cast<std::int32_t>(routing), type, priority) {}
  // A received buffer, read in place; one the pickle rules reject (or whose header is shorter than 16
  // bytes) reads as an empty message: routing 0, type 0, no payload.
  Message(const void* data, size_t size);

  [[nodiscard]] std::int32_t routing_id() const { return header().routing; }
  [[nodiscard]] std::int32_t type() const { return header().type; }
  [[nodiscard]] std::uint32_t flags() const { return header().flags; }
  [[nodiscard]] std::uint32_t priority() const { return ipc::FlagsPriority(flags()); }
  [[nodiscard]] std::uint32_t sequence() const { return ipc::FlagsSequence(flags()); }

 private:
  [[nodiscard]] ipc::MessageHeader header() const;
};

}  // namespace IPC
