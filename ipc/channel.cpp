/*
 * Gives a program one handle on a channel endpoint: Connect creates the CChannelImpl and every
 * other call forwards to it, doing nothing or answering 0 without one.
 */
#include "ipc/channel.h"

#include "ipc/channel_impl.h"
#include "ipc/channel_names.h"

namespace ipc {

CChannel::CChannel() = default;

CChannel::~CChannel() { Close(); }

bool CChannel::Connect(const wchar_t* name, bool as_client) {
  // With an endpoint already made, this answers whether its window exists; with no endpoint and a
  // null name, it answers false.
  if (impl_ || !name) return impl_ && impl_->window();
  EndpointNames names = ChannelEndpointNames(name, as_client);
  impl_ = std::make_unique<CChannelImpl>(std::move(names.own), std::move(names.peer));
  return impl_->Create();
}

void CChannel::AddListener(IChannelListener* listener) {
  if (impl_) impl_->AddListener(listener);
}

void CChannel::RemoveListener(IChannelListener* listener) {
  if (impl_) impl_->RemoveListener(listener);
}

int CChannel::Send(const IPC::Message& message, bool queued, bool direct) {
  return impl_ ? impl_->Send(message, queued, direct) : 0;
}

void CChannel::Close() {
  if (!impl_) return;
  impl_->Close();
  // Dropping the endpoint lets a later Connect make a new one.
  impl_.reset();
}

}  // namespace ipc
