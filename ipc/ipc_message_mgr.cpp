/*
 * Connects the viewer to the tray. Get hands out the manager held by basic_lib's singleton
 * template. TrayMessage and SendToTray build and send routing-1 messages at the viewer's priority.
 * CTrayLink connects and then registers itself as a listener, unregisters before closing, and
 * passes only the close request on to its callback. Its connected flag makes a repeated Connect or
 * Disconnect do nothing.
 */
#include "ipc/ipc_message_mgr.h"

#include "basic_lib/singleton.h"

namespace ipc {

CIPCMessageMgr& CIPCMessageMgr::Get() { return basic_lib::CSingletonT<CIPCMessageMgr>::Instance(); }

IPC::Message TrayMessage(InstanceMessage type) {
  return IPC::Message(RoutingId::kTray, static_cast<std::int32_t>(type), kViewerPriority);
}

void SendToTray(CIPCMessageMgr& manager, const IPC::Message& message) { manager.Send(message, false, false); }

void SendToTray(CIPCMessageMgr& manager, InstanceMessage type, std::int32_t value) {
  IPC::Message message = TrayMessage(type);
  // The value is the payload's only item.
  message.WriteInt(value);
  SendToTray(manager, message);
}

void CTrayLink::Connect() {
  if (connected_) return;
  connected_ = true;
  manager_.Connect(kTrayChannelName);
  manager_.AddListener(this);
}

void CTrayLink::Disconnect() {
  if (!connected_) return;
  connected_ = false;
  manager_.RemoveListener(this);
  manager_.Close();
}

void CTrayLink::OnMessage(const IPC::Message& message) {
  // Only messages for routing 2 or for everyone reach here; of those only the close request means something.
  if (message.type() == static_cast<std::int32_t>(InstanceMessage::kClose) && on_close_request_) on_close_request_();
}

}  // namespace ipc
