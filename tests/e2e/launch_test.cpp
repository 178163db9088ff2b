// Launch modes with real processes: hand-off between copies, service switches, the pending update, the
// missing package, the statistics events and what a copy leaves behind when it ends.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "app/config_rules.h"
#include "app/process_control.h"
#include "ipc/find_message_window.h"
#include "ipc/hand_off.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tray_peer.h"
#include "tests/support/viewer_process.h"

using test_support::ViewerInstall;
using test_support::ViewerProcess;
using test_support::PumpUntil;
using namespace std::chrono_literals;

namespace {

// The main window's class, which WaitForWindow and FindWindowOf look for in each launched copy.
constexpr wchar_t kMainClass[] = L"VistromaMainFrameClass-b1f78b3cc4bd764c";


// True for folders as well as files, since any readable attributes count; the tests use it for
// dump files and for the whole data folder.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Fails the test with a message when the file cannot be made; the files it makes are empty, so
// only their presence matters.
void Touch(const std::wstring& path) { ASSERT_TRUE(test_support::Touch(path)) << "cannot create a file"; }

// The default "\n" is a value no ini line can hold, so a missing key never equals an expected
// value such as "1" or "8". Values are cut at 255 characters.
std::wstring ReadKey(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t buffer[256] = {};
  GetPrivateProfileStringW(section, key, L"\n", buffer, 256, file.c_str());
  return buffer;
}

// Each test starts with no tray peers and fresh per-user data. It has one empty picture whose name
// holds a space and non-ASCII characters, so it must be passed quoted. TearDown stops the peers
// again and deletes the data folder.
class LaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StopTrayPeers();
    test_support::FreshViewerData();
    picture_ = pictures_.File(L"照片 01.jpg");
    Touch(picture_);
  }
  void TearDown() override {
    StopTrayPeers();
    test_support::RemoveTree(data_);
  }
  // Writes into the [app] section of the per-user config.ini; tests call it before starting any
  // copy.
  void Config(const wchar_t* key, const wchar_t* value) {
    WritePrivateProfileStringW(L"app", key, value, (data_ + L"config.ini").c_str());
  }
  static void StopTrayPeers() { test_support::StopTrayPeers(); }
  // Posted rather than sent, so the test thread is not held while the window closes; the copy must
  // then end with exit code 0.
  static void CloseAndExpectZero(ViewerProcess& p, HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(p.WaitExit(), 0u);
  }

  // Paths are built by appending to this, as in data_ + L"config.ini", so it ends with a
  // separator.
  std::wstring data_ = test_support::ViewerDataFolder();
  test_support::TempDir pictures_{L"pictures"};
  std::wstring picture_;
};

}  // namespace

// With only_one_instance set, a second launch ends with 0 both with a quoted file and with no
// arguments, while the first copy keeps running.
TEST_F(LaunchTest, WithOnlyOneInstanceALaunchHandsItsFileOverAndEnds) {
  Config(L"only_one_instance", L"1");
  ViewerInstall install;
  ViewerProcess first;
  ASSERT_TRUE(first.Start(install.exe(), L""));
  HWND window = first.WaitForWindow(kMainClass);
  ASSERT_NE(window, nullptr);
  // Both receivers exist only in this mode; the next test expects kReceiverName to be absent
  // without the setting.
  HWND receiver = ipc::FindMessageWindow(nullptr, ipc::kReceiverName);
  ASSERT_NE(receiver, nullptr);
  ASSERT_NE(ipc::FindMessageWindow(nullptr, ipc::kAlwaysReceiverName), nullptr);

  for (const std::wstring& arguments : {L"\"" + picture_ + L"\"", std::wstring()}) {
    ViewerProcess second;
    ASSERT_TRUE(second.Start(install.exe(), arguments));
    EXPECT_EQ(second.WaitExit(), 0u) << "handed over: " << testing::PrintToString(arguments);
  }
  EXPECT_TRUE(first.Running());

  // The running copy answers through its receiver; a minimised window comes back for a file or a
  // request to show itself; another tag is not a hand-off.
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }, 5s));
  // An answer of 1 means the receiver took the hand-off; the minimised window must then be
  // restored.
  EXPECT_EQ(ipc::SendHandOff(receiver, picture_), 1);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window); }, 5s));
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(window) != FALSE; }, 5s));
  EXPECT_EQ(ipc::SendHandOff(receiver, L"--show-existing"), 1);
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window); }, 5s));
  std::wstring text = L"x";
  // The tag 0x1234 with 4 bytes, L"x" and its terminator at 2 bytes each, is not the hand-off tag,
  // so the receiver answers 0.
  COPYDATASTRUCT other{0x1234, 4, text.data()};
  EXPECT_EQ(SendMessageW(receiver, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other)), 0);
  CloseAndExpectZero(first, window);
}

// Without the setting there is no receiver, and a copy counts as idle while its title is just
// "Vistroma".
TEST_F(LaunchTest, WithoutItOnlyAnIdleCopyTakesTheFileAndTheQuitMessageEndsEveryCopy) {
  ViewerInstall install;
  ViewerProcess first;
  ASSERT_TRUE(first.Start(install.exe(), L""));
  HWND window = first.WaitForWindow(kMainClass);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ipc::FindMessageWindow(nullptr, ipc::kReceiverName), nullptr);
  wchar_t title[32] = {};
  GetWindowTextW(window, title, 32);
  EXPECT_STREQ(title, L"Vistroma");

  ViewerProcess handed;
  // The launch ends with 0 because the idle first copy took its file.
  ASSERT_TRUE(handed.Start(install.exe(), L"\"" + picture_ + L"\""));
  EXPECT_EQ(handed.WaitExit(), 0u) << "an idle copy took the file";

  // A copy that shows a picture has another title and is left alone.
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"照片 01.jpg ( 10x10 ) - 1/1 100%"));
  ViewerProcess own;
  // The first copy's picture-style title makes it busy, so this launch opens its own window.
  ASSERT_TRUE(own.Start(install.exe(), L"\"" + picture_ + L"\""));
  HWND own_window = own.WaitForWindow(kMainClass);
  EXPECT_NE(own_window, nullptr) << "the launch runs its own window";

  // The registered message is broadcast to all top-level windows, so both running copies get it
  // and end with 0.
  PostMessageW(HWND_BROADCAST, RegisterWindowMessageW(ipc::kQuitBroadcastMessage), 0, 0);
  EXPECT_EQ(first.WaitExit(), 0u);
  EXPECT_EQ(own.WaitExit(), 0u);
}

TEST_F(LaunchTest, SettingsAndLockScreenRequestsReachTheRunningCopy) {
  ViewerInstall install;
  ViewerProcess first;
  ASSERT_TRUE(first.Start(install.exe(), L""));
  HWND window = first.WaitForWindow(kMainClass);
  ASSERT_NE(window, nullptr);
  // Each request is passed to the running copy; the launching copy ends with 0 and the first keeps
  // running.
  for (const wchar_t* request : {L"--setting", L"--LockscreenSet", L"--show-existing"}) {
    ViewerProcess second;
    ASSERT_TRUE(second.Start(install.exe(), request));
    EXPECT_EQ(second.WaitExit(), 0u) << request;
  }
  EXPECT_TRUE(first.Running());
  CloseAndExpectZero(first, window);
}

TEST_F(LaunchTest, InstallAndUninstallCallTheAssociationComponentAndEnd) {
  ViewerInstall install;
  ViewerProcess installer;
  ASSERT_TRUE(installer.Start(install.exe(), L"/install"));
  EXPECT_EQ(installer.WaitExit(), 0u);
  wchar_t command[600] = {};
  // RegGetValueW takes the buffer size in bytes: 600 wide characters give 1200.
  DWORD size = sizeof(command);
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Classes\\Vistroma.Image\\shell\\open\\command", nullptr,
                         RRF_RT_REG_SZ, nullptr, command, &size),
            ERROR_SUCCESS);
  // The open command holds the installed program's path, and the install also records
  // user_set_default_viewer=1.
  EXPECT_NE(std::wstring(command).find(install.exe()), std::wstring::npos);
  EXPECT_EQ(ReadKey(data_ + L"config.ini", L"app", L"user_set_default_viewer"), L"1");

  ViewerProcess uninstaller;
  ASSERT_TRUE(uninstaller.Start(install.exe(), L"/uninstall"));
  EXPECT_EQ(uninstaller.WaitExit(), 0u);
  HKEY key = nullptr;
  // The class key can no longer be opened once /uninstall has run, and the per-user data folder is
  // gone too.
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\Vistroma.Image", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_FALSE(Exists(data_)) << "the per-user data folder is removed";
}

TEST_F(LaunchTest, APendingUpdateGoesToTheTrayUnlessTheUpdaterOrTheTrayRuns) {
  ViewerInstall install(ViewerInstall::Options{.tray_peer = true});
  // The pending state is written to the config.ini in the install folder, not the per-user one.
  WritePrivateProfileStringW(L"update", L"state", L"velmoUpdate", (install.folder() + L"config.ini").c_str());
  {
    // While the updater's mutex exists, the viewer starts normally despite the pending update.
    HANDLE updater = CreateMutexW(nullptr, FALSE, app::kUpdaterMutex);
    ViewerProcess viewer;
    ASSERT_TRUE(viewer.Start(install.exe(), L""));
    HWND window = viewer.WaitForWindow(kMainClass);
    EXPECT_NE(window, nullptr) << "the updater runs: nothing is pending";
    CloseHandle(updater);
    if (window) CloseAndExpectZero(viewer, window);
    StopTrayPeers();  // the watchdog may have started one meanwhile
    // Removing the launch record lets the next block compare the file with only its own launch
    // line.
    DeleteFileW((install.folder() + L"tray_launches.txt").c_str());
  }
  {
    ViewerProcess viewer;
    ASSERT_TRUE(viewer.Start(install.exe(), L"--from=desktop"));
    // The viewer hands the launch to the tray and ends with 0. The tray gets the original
    // argument, then the upgrade flag and the main-entry arguments, as one line.
    EXPECT_EQ(viewer.WaitExit(), 0u) << "handed to the tray";
    ASSERT_TRUE(PumpUntil([&] { return app::MutexExists(app::kTrayMutex); }, 10s));
    EXPECT_EQ(test_support::ReadText(install.folder() + L"tray_launches.txt"),
              "--from=desktop --need-upgrade-privilege-now --entry=main --from=main\n");
  }
  {
    // The tray runs now: the update waits and the viewer starts.
    ViewerProcess viewer;
    // The tray's mutex exists from the block above, so this launch opens a window instead of
    // handing off.
    ASSERT_TRUE(viewer.Start(install.exe(), L""));
    HWND window = viewer.WaitForWindow(kMainClass);
    EXPECT_NE(window, nullptr);
    if (window) CloseAndExpectZero(viewer, window);
  }
}

TEST_F(LaunchTest, ACopyThatEndsCleansUpAndSavesItsPlace) {
  ViewerInstall install;
  const std::wstring crash = data_ + L"temp\\crash\\";
  CreateDirectoryW((data_ + L"temp").c_str(), nullptr);
  CreateDirectoryW(crash.c_str(), nullptr);
  // Twelve dumps are created; after a normal close only dump1 and dump2 are gone, and dump3 to
  // dump12 remain.
  for (int i = 1; i <= 12; ++i) Touch(crash + L"dump" + std::to_wstring(i) + L".dmp");
  Touch(data_ + L"temp\\tempprint.jpg");

  ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start(install.exe(), L""));
  HWND window = viewer.WaitForWindow(kMainClass);
  ASSERT_NE(window, nullptr);
  RECT placed{};
  GetWindowRect(window, &placed);
  CloseAndExpectZero(viewer, window);

  for (int i = 1; i <= 12; ++i)
    EXPECT_EQ(Exists(crash + L"dump" + std::to_wstring(i) + L".dmp"), i > 2) << "dump" << i;
  EXPECT_FALSE(Exists(data_ + L"temp\\tempprint.jpg"));

  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The first window of fresh data takes DefaultStartRect of the work area. On closing, that
  // rectangle is written to last_position in FormatPlacement's form, and max_zoom_ratio is saved
  // as "8".
  const app::PlacementRect expected = app::DefaultStartRect({work.left, work.top, work.right, work.bottom});
  EXPECT_EQ((app::PlacementRect{placed.left, placed.top, placed.right, placed.bottom}), expected);
  const std::wstring ini = data_ + L"config.ini";
  EXPECT_EQ(ReadKey(ini, L"app", L"last_position"), app::FormatPlacement(expected));
  EXPECT_EQ(ReadKey(ini, L"app", L"max_zoom_ratio"), L"8");
  wchar_t section[64] = {};
  // A return of 0 means the [lockscreen] section is absent or empty, so closing wrote nothing
  // there.
  EXPECT_EQ(GetPrivateProfileSectionW(L"lockscreen", section, 64, ini.c_str()), 0u) << "the lock-screen block untouched";
}

TEST_F(LaunchTest, WithoutThePackageTheEmbeddedBoxShowsAndTheProgramEndsWithMinusOne) {
  // Without the resource package only the embedded message box appears, with a 392 x 182 client
  // area and no main window.
  ViewerInstall install(ViewerInstall::Options{.package = false});
  CreateDirectoryW((data_ + L"temp").c_str(), nullptr);
  Touch(data_ + L"temp\\tempprint.jpg");
  ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start(install.exe(), L""));
  HWND box = viewer.WaitForWindow(L"VistromaMessageBox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(viewer.FindWindowOf(kMainClass), nullptr);
  RECT r{};
  GetClientRect(box, &r);
  EXPECT_EQ(r.right, 392);
  EXPECT_EQ(r.bottom, 182);
  PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 0);
  // An exit code of -1 reads as 0xFFFFFFFF through DWORD. The temporary print file survives,
  // unlike after the normal close in the test above.
  EXPECT_EQ(viewer.WaitExit(), static_cast<DWORD>(-1));
  EXPECT_TRUE(Exists(data_ + L"temp\\tempprint.jpg")) << "no ExitInstance";
}

TEST_F(LaunchTest, StartEventsReachTheStatisticsComponent) {
  ViewerInstall install;
  // The switch file turns statistics logging on; --from=tray adds an open_tray event after the
  // plain open.
  Touch(data_ + L"stat.log.on");
  ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start(install.exe(), L"--from=tray"));
  HWND window = viewer.WaitForWindow(kMainClass);
  ASSERT_NE(window, nullptr);
  // Waiting for "open_" before closing makes sure both lines, tab-separated and ending in CRLF,
  // are written before the comparison.
  EXPECT_TRUE(PumpUntil([&] { return test_support::ReadText(data_ + L"stat.log").find("open_") != std::string::npos; }, 10s));
  CloseAndExpectZero(viewer, window);
  EXPECT_EQ(test_support::ReadText(data_ + L"stat.log"), "main\topen\r\nmain\topen_tray\r\n");

  // Without the switch file the component writes nothing.
  DeleteFileW((data_ + L"stat.log.on").c_str());
  DeleteFileW((data_ + L"stat.log").c_str());
  ViewerProcess quiet;
  ASSERT_TRUE(quiet.Start(install.exe(), L""));
  HWND quiet_window = quiet.WaitForWindow(kMainClass);
  ASSERT_NE(quiet_window, nullptr);
  CloseAndExpectZero(quiet, quiet_window);
  EXPECT_FALSE(Exists(data_ + L"stat.log"));
}

TEST_F(LaunchTest, WithoutTheStatisticsComponentTheProgramEndsAtOnce) {
  // Without the statistics component the copy opens no window and ends with 0.
  ViewerInstall install(ViewerInstall::Options{.statistics = false});
  ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start(install.exe(), L""));
  EXPECT_EQ(viewer.WaitExit(), 0u);
}

TEST_F(LaunchTest, CompletelyExitEndsTheTrayWithTheLastCopyOnly) {
  // With completely_exit set, the tray ends only when no viewer copy is left.
  Config(L"completely_exit", L"1");
  ViewerInstall install(ViewerInstall::Options{.tray_peer = true});
  ViewerProcess first;
  ASSERT_TRUE(first.Start(install.exe(), L""));
  HWND window = first.WaitForWindow(kMainClass);
  ASSERT_NE(window, nullptr);
  // One second after the window, the watchdog starts the tray.
  ASSERT_TRUE(PumpUntil([] { return app::MutexExists(app::kTrayMutex); }, 10s));
  EXPECT_EQ(test_support::ReadText(install.folder() + L"tray_launches.txt"), "--from=main\n");  // the line as the tray reads it

  // The new title makes the first copy busy, so the second launch runs its own window rather than
  // handing off.
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"busy"));
  ViewerProcess second;
  ASSERT_TRUE(second.Start(install.exe(), L""));
  HWND second_window = second.WaitForWindow(kMainClass);
  ASSERT_NE(second_window, nullptr);
  CloseAndExpectZero(second, second_window);
  // The second copy has ended, so its choice is made; an ending it ordered would follow within moments.
  EXPECT_FALSE(PumpUntil([] { return !app::MutexExists(app::kTrayMutex); }, 1s))
      << "another copy still runs: the tray stays";

  // The first copy is now the last one, so closing it ends the tray within 10 seconds.
  CloseAndExpectZero(first, window);
  EXPECT_TRUE(PumpUntil([] { return !app::MutexExists(app::kTrayMutex); }, 10s)) << "the last copy ends the tray";
}
