// A stand-in for the tray process in tests: holds the tray's mutex as the real one does, records each
// command line it was started with in tray_launches.txt beside itself, and waits to be ended (or for the
// event "VistromaTrayPeerStop", or 60 seconds, so it never outlives a test run).
//
// Meanwhile it is the server end of the tray's channel ("--channel=NAME" names another channel): every
// message that reaches its endpoint window is written to tray_messages.txt beside it as it arrives
// ("routing type items...", before the answer, so a sender that ends the tray right after still leaves
// its line), and on the event "VistromaTrayPeerSend" it sends the message that tray_send.txt beside it
// describes ("routing type [int...]") to its peer, then deletes the file.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ipc/channel.h"
#include "ipc/channel_names.h"
#include "ipc/find_message_window.h"
#include "ipc/ipc_message_mgr.h"

namespace {

std::wstring Beside(const wchar_t* name) {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

void AppendUtf8(const std::wstring& file_name, const std::wstring& line) {
  HANDLE file = CreateFileW(Beside(file_name.c_str()).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const int n = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), n, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
}

// The message decoded: association changes carry a string and a number, the others numbers only.
std::wstring Describe(const IPC::Message& message) {
  std::wstring line = std::to_wstring(message.routing_id()) + L" " + std::to_wstring(message.type());
  ipc::PickleReader reader(message);
  std::string text;
  if (message.type() == static_cast<int>(ipc::InstanceMessage::kAssociationChanged) && reader.ReadString(text))
    line += L" " + std::wstring(text.begin(), text.end());
  std::int32_t value = 0;
  while (reader.ReadInt(value)) line += L" " + std::to_wstring(value);
  return line + L"\n";
}

WNDPROC g_endpoint_proc = nullptr;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (data && (data->dwData == ipc::COPY_POSTED || data->dwData == ipc::COPY_DIRECT))
      AppendUtf8(L"tray_messages.txt", Describe(IPC::Message(data->lpData, data->cbData)));
  }
  return CallWindowProcW(g_endpoint_proc, hwnd, msg, wp, lp);
}

void SendAsTold(ipc::CChannel& channel) {
  const std::filesystem::path order(Beside(L"tray_send.txt"));
  IPC::Message message;
  {
    std::ifstream file(order);
    int routing = 0, type = 0;
    if (!(file >> routing >> type)) return;
    message = IPC::Message(routing, type, ipc::kViewerPriority);
    int value = 0;
    while (file >> value) message.WriteInt(value);
  }
  channel.Send(message, false, false);
  // Gone once sent: the test waits for that before it gives the next order.
  std::error_code ignored;
  std::filesystem::remove(order, ignored);
}

std::wstring ChannelName(const std::wstring& command_line) {
  const std::wstring key = L"--channel=";
  const size_t at = command_line.find(key);
  if (at == std::wstring::npos) return ipc::kTrayChannelName;
  const size_t start = at + key.size();
  return command_line.substr(start, command_line.find(L' ', start) - start);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR command_line, int) {
  AppendUtf8(L"tray_launches.txt", std::wstring(command_line) + L"\n");
  const std::wstring channel_name = ChannelName(command_line);
  ipc::CChannel channel;
  channel.Connect(channel_name.c_str(), false);
  const std::wstring own = ipc::ChannelEndpointNames(channel_name, false).own;
  if (HWND endpoint = ipc::FindMessageWindow(own.c_str(), own.c_str()))
    g_endpoint_proc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(endpoint, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));

  // Taken after the record and the endpoint are there: tests read the record and talk to the endpoint
  // as soon as they see the mutex.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, L"Global\\ZtTray-95745a12eeaa410d");
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, L"VistromaTrayPeerStop");
  HANDLE send = CreateEventW(nullptr, FALSE, FALSE, L"VistromaTrayPeerSend");
  const HANDLE events[] = {stop, send};
  const ULONGLONG end = GetTickCount64() + 60000;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    const DWORD woke = MsgWaitForMultipleObjects(2, events, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0 || woke == WAIT_TIMEOUT) break;
    if (woke == WAIT_OBJECT_0 + 1) SendAsTold(channel);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }
  channel.Close();
  CloseHandle(send);
  CloseHandle(stop);
  CloseHandle(mutex);
  return 0;
}
