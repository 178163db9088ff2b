#pragma once
// The window class names of a channel's two endpoints. Pure: no Win32.
#include <string>
#include <string_view>

namespace ipc {

inline constexpr std::wstring_view kClientClassPrefix = L"Halvork.Client.MsgClass.";
inline constexpr std::wstring_view kServerClassPrefix = L"Halvork.Server.MsgClass.";
// A window class name holds at most this many characters; longer names are cut.
inline constexpr size_t kMaxClassNameChars = 259;

struct EndpointNames {
  std::wstring own;
  std::wstring peer;
};

[[nodiscard]] inline EndpointNames ChannelEndpointNames(std::wstring_view channel, bool as_client) {
  std::wstring client = std::wstring(kClientClassPrefix) + std::wstring(channel);
  std::wstring server = std::wstring(kServerClassPrefix) + std::wstring(channel);
  if (client.size() > kMaxClassNameChars) client.resize(kMaxClassNameChars);
  if (server.size() > kMaxClassNameChars) server.resize(kMaxClassNameChars);
  return as_client ? EndpointNames{client, server} : EndpointNames{server, client};
}

}  // namespace ipc
