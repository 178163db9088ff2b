#pragma once
// CChannelImpl: one endpoint of the window-message channel.
//
// Threads: the window, the timer, the peer-check state and the pending dispatch records belong to the
// thread that called Create. The listener set and the send queue each have their own lock; the peer's
// window handle is shared with the sender thread (atomic). Listeners are called on the endpoint's thread,
// on a snapshot of the set, without the lock.
#include <windows.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "ipc/channel.h"

namespace ipc {

inline constexpr UINT WM_CHANNEL_DISPATCH = WM_USER + 100;
inline constexpr UINT WM_CHANNEL_DESTROY = WM_USER + 101;
inline constexpr UINT_PTR kPeerCheckTimer = 100;
inline constexpr UINT kPeerCheckMs = 1000;
inline constexpr UINT kSendTimeoutMs = 5000;
// Received messages copied and waiting for dispatch, all together: a flood of posted messages from
// another process must not grow this process without end.
inline constexpr size_t kMaxPendingBytes = 16 * 1024 * 1024;

class CChannelImpl {
 public:
  CChannelImpl(std::wstring own_name, std::wstring peer_name);
  CChannelImpl(const CChannelImpl&) = delete;
  CChannelImpl& operator=(const CChannelImpl&) = delete;
  ~CChannelImpl();

  bool Create();
  void AddListener(IChannelListener* listener);
  void RemoveListener(IChannelListener* listener);
  int Send(const IPC::Message& message, bool queued, bool direct);
  void Close();
  [[nodiscard]] HWND window() const { return window_; }

 private:
  // A received message copied for later dispatch.
  struct Record {
    std::vector<std::uint8_t> data;
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT OnCopyData(const COPYDATASTRUCT* data);
  void OnDispatchRecord(LPARAM lp);
  void DropPendingRecords();
  void Dispatch(const void* data, size_t size);
  void CheckPeer();
  [[nodiscard]] HWND FindPeer() const;
  bool SendNow(const IPC::Message& message, ULONG_PTR tag);
  void SendCopyData(HWND target, COPYDATASTRUCT& data);
  bool StartSender();
  static unsigned __stdcall SenderThread(void* self);
  void RunSender();
  [[nodiscard]] std::vector<IChannelListener*> Snapshot();
  [[nodiscard]] bool StillListening(IChannelListener* listener);

  HWND window_ = nullptr;
  std::atomic<HWND> peer_{nullptr};
  const std::wstring peer_name_;
  const std::wstring own_name_;
  UINT_PTR timer_ = 0;
  bool peer_found_ = false;
  bool closed_ = false;
  bool session_ending_ = false;
  std::mutex listener_lock_;
  std::map<IChannelListener*, bool> listeners_;
  std::mutex queue_lock_;
  std::deque<IPC::Message> queue_;
  basic_lib::ScopedKernelHandle sender_thread_;
  basic_lib::ScopedKernelHandle stop_event_;    // manual reset
  basic_lib::ScopedKernelHandle queued_event_;  // auto reset
  // Records posted to the window and not yet dispatched: only these are taken from WM_CHANNEL_DISPATCH,
  // whatever lParam another process may post.
  std::set<Record*> pending_;
  size_t pending_bytes_ = 0;
};

}  // namespace ipc
