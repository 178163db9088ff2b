/*
 * Runs one channel endpoint. Create looks up the peer by name and makes a message-only window
 * whose procedure handles WM_COPYDATA, the peer-check timer and the endpoint's own messages. A
 * posted message that arrives is copied into a Record and dispatched later, while a direct one is
 * dispatched inside the sender's SendMessage; both reach listeners through Dispatch. Send either
 * calls SendNow on the caller's thread or queues a copy for a sender thread that is started on
 * first use.
 */
#include "ipc/channel_impl.h"

#include <process.h>

#include <memory>
#include <optional>

#include "basic_lib/window_class.h"
#include "ipc/find_message_window.h"
#include "ipc/log_utils.h"

namespace ipc {

CChannelImpl::CChannelImpl(std::wstring own_name, std::wstring peer_name)
    : peer_name_(std::move(peer_name)), own_name_(std::move(own_name)) {}

CChannelImpl::~CChannelImpl() { Close(); }

HWND CChannelImpl::FindPeer() const {
  return FindMessageWindow(peer_name_.c_str(), peer_name_.c_str());
}

bool CChannelImpl::Create() {
  // The peer is looked up before the window exists; a peer that starts later is found by CheckPeer
  // on a timer tick.
  peer_.store(FindPeer());
  peer_found_ = peer_.load() != nullptr;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!basic_lib::RegisterWindowClassOnce(instance, own_name_.c_str(), WindowProc, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                                          LoadCursorW(nullptr, IDC_ARROW)))
    return false;
  // window_ is set in WM_NCCREATE from lpCreateParams, so the return value is not needed here;
  // WM_CREATE starts the peer-check timer.
  CreateWindowExW(0, own_name_.c_str(), own_name_.c_str(), WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  if (!window_) return false;
  // Peers of lower integrity (a tray started from a sandboxed shell) may talk to it too.
  ChangeWindowMessageFilterEx(window_, WM_COPYDATA, MSGFLT_ALLOW, nullptr);
  return true;
}

LRESULT CALLBACK CChannelImpl::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    // Binding the object at WM_NCCREATE lets later messages reach it; messages before that find no
    // user data and go to DefWindowProcW.
    auto* self = static_cast<CChannelImpl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->window_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<CChannelImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->OnWindowMessage(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CChannelImpl::OnWindowMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      timer_ = SetTimer(window_, kPeerCheckTimer, kPeerCheckMs, nullptr);
      return 0;
    case WM_QUERYENDSESSION:
      session_ending_ = true;
      return TRUE;
    case WM_COPYDATA:
      return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lp));
    case WM_TIMER:
      if (wp == kPeerCheckTimer) CheckPeer();
      return 0;
    case WM_CHANNEL_DISPATCH:
      OnDispatchRecord(lp);
      return 0;
    case WM_CHANNEL_DESTROY:
      // Only the endpoint's own Close ends it, not a message another process posts.
      if (closed_) DestroyWindow(window_);
      return 0;
    case WM_DESTROY: {
      DropPendingRecords();
      HWND gone = window_;
      // After this, late messages go to DefWindowProcW rather than to this object.
      SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
      window_ = nullptr;
      return DefWindowProcW(gone, msg, wp, lp);
    }
  }
  return DefWindowProcW(window_, msg, wp, lp);
}

LRESULT CChannelImpl::OnCopyData(const COPYDATASTRUCT* data) {
  // Returning 0 tells the sender the data was not taken.
  if (!data || (data->dwData != COPY_POSTED && data->dwData != COPY_DIRECT)) return 0;
  const size_t size = data->cbData;
  // The size is the sender's to choose: no message of this channel comes near the limit, so a larger
  // one is refused before anything is copied.
  if (size > Pickle::kMaxSize || (size && !data->lpData)) return 0;
  if (data->dwData == COPY_DIRECT) {
    Dispatch(data->lpData, size);
    return 1;
  }
  // For example, with 15 MiB already pending, a 2 MiB message passes the 16 MiB cap and is refused
  // until dispatches drain the total.
  if (pending_bytes_ + size > kMaxPendingBytes) return 0;
  auto record = std::make_unique<Record>();
  const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
  record->data.assign(bytes, bytes + size);
  // If the post fails, the unique_ptr frees the copy, and the sender still gets 1.
  if (!PostMessageW(window_, WM_CHANNEL_DISPATCH, 0, reinterpret_cast<LPARAM>(record.get()))) return 1;
  pending_bytes_ += size;
  // The set now owns the record; OnDispatchRecord or DropPendingRecords frees it.
  pending_.insert(record.release());
  return 1;
}

void CChannelImpl::OnDispatchRecord(LPARAM lp) {
  auto* posted = reinterpret_cast<Record*>(lp);
  // An lParam is acted on only when it is one of this endpoint's pending records.
  const auto found = pending_.find(posted);
  if (found == pending_.end()) return;
  std::unique_ptr<Record> record(*found);
  pending_.erase(found);
  pending_bytes_ -= record->data.size();
  Dispatch(record->data.data(), record->data.size());
}

void CChannelImpl::DropPendingRecords() {
  // This runs from WM_DESTROY, so dispatch posts still queued find nothing left in pending_.
  for (Record* record : pending_) delete record;
  pending_.clear();
  pending_bytes_ = 0;
}

std::vector<IChannelListener*> CChannelImpl::Snapshot() {
  std::lock_guard<std::mutex> hold(listener_lock_);
  std::vector<IChannelListener*> out;
  out.reserve(listeners_.size());
  for (const auto& [listener, in_use] : listeners_) out.push_back(listener);
  return out;
}

bool CChannelImpl::StillListening(IChannelListener* listener) {
  std::lock_guard<std::mutex> hold(listener_lock_);
  return listeners_.count(listener) != 0;
}

void CChannelImpl::Dispatch(const void* data, size_t size) {
  const IPC::Message message(data, size);
  const std::int32_t routing = message.routing_id();
  for (IChannelListener* listener : Snapshot()) {
    // An earlier listener may have removed (and destroyed) a later one.
    if (!StillListening(listener)) continue;
    // A kAll message reaches every listener; any other routing id reaches only listeners that
    // report that id.
    if (routing == static_cast<std::int32_t>(RoutingId::kAll) || listener->GetRoutingId() == routing)
      listener->OnMessage(message);
  }
}

// Until the peer is first seen, each tick looks for it again. After that, the peer's window
// ceasing to exist stops the timer and signals the sender thread to end. Each IChannelListener2 is
// then told once, so a peer that was never found never produces a closed notice.
void CChannelImpl::CheckPeer() {
  if (!peer_found_) {
    peer_.store(FindPeer());
    peer_found_ = peer_.load() != nullptr;
    return;
  }
  if (IsWindow(peer_.load())) return;
  KillTimer(window_, kPeerCheckTimer);
  timer_ = 0;
  if (stop_event_) SetEvent(stop_event_.get());
  for (IChannelListener* listener : Snapshot()) {
    if (!StillListening(listener)) continue;
    if (auto* told = dynamic_cast<IChannelListener2*>(listener)) told->OnChannelClosed(session_ending_);
  }
}

void CChannelImpl::AddListener(IChannelListener* listener) {
  if (!listener) return;
  std::lock_guard<std::mutex> hold(listener_lock_);
  listeners_.emplace(listener, false);
}

void CChannelImpl::RemoveListener(IChannelListener* listener) {
  if (!listener) return;
  std::lock_guard<std::mutex> hold(listener_lock_);
  listeners_.erase(listener);
}

void CChannelImpl::SendCopyData(HWND target, COPYDATASTRUCT& data) {
  DWORD_PTR answer = 0;
  // SMTO_NOTIMEOUTIFNOTHUNG waits as long as the peer keeps responding and gives up after 5 s only
  // when it is hung. A failure is logged, not reported to the caller.
  if (SendMessageTimeoutW(target, WM_COPYDATA, reinterpret_cast<WPARAM>(window_), reinterpret_cast<LPARAM>(&data),
                          SMTO_NOTIMEOUTIFNOTHUNG, kSendTimeoutMs, &answer))
    return;
  const DWORD error = GetLastError();
  LoggerImpl& log = LoggerImpl::Get();
  if (log.IsEnabled(1)) log.Log(1, L"CChannelImpl::SendImpl, SendMessageTimeout failed, error=" + std::to_wstring(error));
}

bool CChannelImpl::SendNow(const IPC::Message& message, ULONG_PTR tag) {
  HWND peer = peer_.load();
  // A restarted peer has a new window.
  if (!IsWindow(peer)) {
    peer = FindPeer();
    peer_.store(peer);
  }
  COPYDATASTRUCT data{};
  data.dwData = tag;
  data.cbData = static_cast<DWORD>(message.size());
  data.lpData = const_cast<std::uint8_t*>(message.data());
  if (peer) SendCopyData(peer, data);
  // A kAll message also goes to this endpoint's own window, so its own listeners get it too.
  if (message.routing_id() == static_cast<std::int32_t>(RoutingId::kAll) && window_) SendCopyData(window_, data);
  // The answer says whether a peer was known, not whether it accepted the data.
  return peer != nullptr;
}

int CChannelImpl::Send(const IPC::Message& message, bool queued, bool direct) {
  if (!queued) return SendNow(message, direct ? COPY_DIRECT : COPY_POSTED) ? 1 : 0;
  // A queued message is dropped with 0 when the events or the thread cannot be made.
  if (!sender_thread_ && !StartSender()) return 0;
  {
    std::lock_guard<std::mutex> hold(queue_lock_);
    queue_.push_back(message);
  }
  SetEvent(queued_event_.get());
  return 1;
}

bool CChannelImpl::StartSender() {
  // The stop event is manual reset so it stays signalled; the queued event resets itself on each
  // wake.
  stop_event_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  queued_event_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!stop_event_ || !queued_event_) return false;
  sender_thread_.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, SenderThread, this, 0, nullptr)));
  return sender_thread_.valid();
}

unsigned __stdcall CChannelImpl::SenderThread(void* self) {
  static_cast<CChannelImpl*>(self)->RunSender();
  return 0;
}

void CChannelImpl::RunSender() {
  const HANDLE events[] = {queued_event_.get(), stop_event_.get()};
  // The loop ends when the stop event is signalled or the wait fails.
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) {
    std::optional<IPC::Message> next;
    {
      std::lock_guard<std::mutex> hold(queue_lock_);
      if (queue_.empty()) continue;
      next.emplace(queue_.front());
      queue_.pop_front();
      // Each wake takes one message; signalling again while more remain keeps the loop going.
      if (!queue_.empty()) SetEvent(queued_event_.get());
    }
    // A message whose type is 0 is taken off the queue but not sent.
    if (next->type() != 0) SendNow(*next, COPY_POSTED);
  }
}

void CChannelImpl::Close() {
  // Repeated calls do nothing. The sender thread is joined, waiting up to 10 s, before the events
  // it waits on are closed.
  if (closed_) return;
  closed_ = true;
  if (timer_ && window_) KillTimer(window_, kPeerCheckTimer);
  timer_ = 0;
  if (sender_thread_) {
    SetEvent(stop_event_.get());
    WaitForSingleObject(sender_thread_.get(), 10000);
    sender_thread_.reset();
  }
  stop_event_.reset();
  queued_event_.reset();
  // WM_CHANNEL_DESTROY acts only because closed_ is now set.
  if (window_) SendMessageW(window_, WM_CHANNEL_DESTROY, 0, 0);
}

}  // namespace ipc
