#pragma once
// CIPCMessageMgr: the process's one channel with the tray (the viewer is the client end), and the
// instance messages that travel on it. CTrayLink is the main window's side of it: it connects, listens
// as routing 2 and turns the tray's close request into a call of the window's close path.
// UI thread for Connect, Close and the listener; Send from any thread.
#include <cstdint>
#include <functional>
#include <string_view>

#include "ipc/channel.h"

namespace ipc {

inline constexpr wchar_t kTrayChannelName[] = L"HkIPC-be3d8fcf43482b49";
inline constexpr std::uint32_t kViewerPriority = 2;

// The instance messages between the viewer and the tray.
enum class InstanceMessage : std::int32_t {
  kQuickIndexChanged = 1,    // viewer → tray: int32 1 when on, else 0
  kClose = 2,                // tray → viewer: close; viewer → tray: the last viewer ended completely
  kHotKeyChanged = 3,        // int32 hot key
  kAssociationChanged = 4,   // narrow string extension (or "open"), int32 new state
  kLockScreenChanged = 5,    // int32 enabled
  kLockScreenInterval = 6,   // int32 minutes
};

class CIPCMessageMgr {
 public:
  static CIPCMessageMgr& Get();
  CIPCMessageMgr() = default;
  CIPCMessageMgr(const CIPCMessageMgr&) = delete;
  CIPCMessageMgr& operator=(const CIPCMessageMgr&) = delete;

  bool Connect(const wchar_t* name) { return channel_.Connect(name, true); }
  void AddListener(IChannelListener* listener) { channel_.AddListener(listener); }
  void RemoveListener(IChannelListener* listener) { channel_.RemoveListener(listener); }
  int Send(const IPC::Message& message, bool queued, bool direct) { return channel_.Send(message, queued, direct); }
  void Close() { channel_.Close(); }

 private:
  CChannel channel_;
};

// A message for the tray: routing 1, the viewer's priority, no payload yet.
[[nodiscard]] IPC::Message TrayMessage(InstanceMessage type);
// Sends one to the tray now on this thread; does nothing (and does not wait) when no tray runs.
void SendToTray(CIPCMessageMgr& manager, const IPC::Message& message);
void SendToTray(CIPCMessageMgr& manager, InstanceMessage type, std::int32_t value);

class CTrayLink : public IChannelListener2 {
 public:
  CTrayLink(CIPCMessageMgr& manager, std::function<void()> on_close_request)
      : manager_(manager), on_close_request_(std::move(on_close_request)) {}
  CTrayLink(const CTrayLink&) = delete;
  CTrayLink& operator=(const CTrayLink&) = delete;
  ~CTrayLink() override { Disconnect(); }

  void Connect();
  // Stops listening and closes the channel; the window's destruction does this.
  void Disconnect();

  void OnMessage(const IPC::Message& message) override;
  std::int32_t GetRoutingId() override { return static_cast<std::int32_t>(RoutingId::kViewer); }
  // The viewer keeps running when the tray ends.
  void OnChannelClosed(bool) override {}

 private:
  CIPCMessageMgr& manager_;
  std::function<void()> on_close_request_;
  bool connected_ = false;
};

}  // namespace ipc
