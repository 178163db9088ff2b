#pragma once
// Talking to the tests' tray stand-in (tests/peers/VistromaTray.exe) from a test: ending every running
// one, reading what reached its channel end, and telling it what to send.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/message_pump.h"

namespace test_support {

inline constexpr wchar_t kTrayPeerMutex[] = L"Global\\ZtTray-95745a12eeaa410d";

inline bool TrayPeerRunning() {
  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kTrayPeerMutex);
  if (!mutex) return GetLastError() == ERROR_ACCESS_DENIED;
  CloseHandle(mutex);
  return true;
}

// Sets the stand-ins' stop event until none holds the tray's mutex any more.
inline void StopTrayPeers() {
  HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, L"VistromaTrayPeerStop");
  SetEvent(stop);
  EXPECT_TRUE(PumpUntil([] { return !TrayPeerRunning(); }, std::chrono::seconds(10))) << "a tray peer stayed";
  ResetEvent(stop);
  CloseHandle(stop);
}

// The messages that reached the stand-in in folder, a line each: "routing type items...".
inline std::string TrayPeerRecord(const std::wstring& folder) { return ReadText(folder + L"tray_messages.txt"); }

// Has the stand-in in folder send "routing type [int...]" to its peer, and waits until it has (it deletes
// the order once sent).
inline void TellTrayPeerSend(const std::wstring& folder, const std::string& what) {
  const std::wstring order = folder + L"tray_send.txt";
  ASSERT_TRUE(WriteBytes(order, std::vector<std::uint8_t>(what.begin(), what.end())));
  HANDLE send = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"VistromaTrayPeerSend");
  ASSERT_NE(send, nullptr) << "no stand-in waits for the send event";
  SetEvent(send);
  CloseHandle(send);
  EXPECT_TRUE(PumpUntil([&] { return GetFileAttributesW(order.c_str()) == INVALID_FILE_ATTRIBUTES; },
                        std::chrono::seconds(10)))
      << "the stand-in did not send " << what;
}

}  // namespace test_support
