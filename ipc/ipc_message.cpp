/*
 * Builds and reads channel messages: a new message writes its 16-byte header into the space the
 * pickle reserves, while a received buffer is borrowed in place and its header is copied out again
 * on each field read.
 */
#include "ipc/ipc_message.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace ipc {

std::uint32_t NextSequenceNumber() {
  static std::atomic<std::uint32_t> counter{0};
  // The atomic makes this safe to call from any thread. The first call yields 1, and a previous
  // value of 16383 wraps to 0. The counter's own wrap at 2^32 is a multiple of 2^14, so the
  // sequence carries on without a jump.
  return (counter.fetch_add(1) + 1) % kSequenceModulus;
}

}  // namespace ipc

namespace IPC {

Message::Message() : Message(0, 0, 0) {}

Message::Message(std::int32_t routing, std::int32_t type, std::uint32_t priority) : Pickle(sizeof(ipc::MessageHeader)) {
  const ipc::MessageHeader header{0, routing, type,
                                  ipc::PackFlags(priority, ipc::NextSequenceNumber(), GetCurrentProcessId())};
  std::memcpy(mutable_header(), &header, sizeof(header));
}

Message::Message(const void* data, size_t size) : Pickle(data, size, sizeof(ipc::MessageHeader)) {}

ipc::MessageHeader Message::header() const {
  ipc::MessageHeader header{};
  std::memcpy(&header, data(), sizeof(header));
  return header;
}

}  // namespace IPC
