#pragma once
// The window-message channel: two endpoints, each a message-only window whose class name and title are
// its own name, find each other by name and exchange IPC::Messages as WM_COPYDATA. CChannel is the
// handle a program keeps; it owns one CChannelImpl endpoint (ipc/channel_impl.h).
//
// Threads: the endpoint lives on the thread that called Connect; listeners are called there only. Send
// may be called from any thread.
#include <windows.h>

#include <memory>

#include "ipc/ipc_message.h"

namespace ipc {

class IChannelListener {
 public:
  virtual ~IChannelListener() = default;
  virtual void OnMessage(const IPC::Message& message) = 0;
  [[nodiscard]] virtual std::int32_t GetRoutingId() = 0;
};

class IChannelListener2 : public IChannelListener {
 public:
  // The peer that was found is gone; session_ending when the system is shutting down.
  virtual void OnChannelClosed(bool session_ending) = 0;
};

// How a message travels in WM_COPYDATA's dwData.
enum CopyTag : ULONG_PTR {
  COPY_POSTED = 0x8888,  // the receiver answers at once and dispatches the message later
  COPY_DIRECT = 0x8889,  // the receiver dispatches it before answering
};

class CChannelImpl;

class CChannel {
 public:
  CChannel();
  CChannel(const CChannel&) = delete;
  CChannel& operator=(const CChannel&) = delete;
  ~CChannel();

  // Creates the endpoint (client or server end of the named channel) on this thread; nothing when one
  // exists or name is null. True when the endpoint window exists.
  bool Connect(const wchar_t* name, bool as_client);
  void AddListener(IChannelListener* listener);
  void RemoveListener(IChannelListener* listener);
  // Not queued: sends now on this thread and answers non-zero when a peer window is known. Queued: hands
  // a copy to the sender thread and answers 1 (0 when the thread cannot be made). 0 without an endpoint.
  int Send(const IPC::Message& message, bool queued, bool direct);
  // Ends the endpoint: its window, its timer and its sender thread; queued messages not yet sent are
  // dropped.
  void Close();

 private:
  std::unique_ptr<CChannelImpl> impl_;
};

}  // namespace ipc
