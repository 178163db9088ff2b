// The installer as a user runs it: silently, for the current user, in this Wine prefix. What it lays
// down (every file of dist/, the uninstaller, the Start-menu shortcut), what it registers (the Apps &
// Features entry, and through "Vistroma.exe /install" the viewer as a handler of the picture types), the
// installed viewer showing a picture, an upgrade over the running viewer, and the uninstaller taking all
// of it away again.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "tests/e2e/viewer_fixture.h"
#include "tests/support/shipped_binary.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;
using e2e::Contains;

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vistroma";

std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  if (FAILED(SHGetKnownFolderPath(id, 0, nullptr, &path))) return {};
  std::wstring folder = path;
  CoTaskMemFree(path);
  return folder;
}

// Where an installation of each kind goes: its folder (with a trailing backslash), its Start-menu
// shortcut and the registry root of its Apps & Features entry.
struct Mode {
  const wchar_t* switches;
  std::wstring folder;
  std::wstring shortcut;
  HKEY root;
};
// For the current user: %LOCALAPPDATA%\Programs\Vistroma, the user's Start menu, HKCU.
Mode CurrentUser() {
  return {L"/S", KnownFolder(FOLDERID_LocalAppData) + L"\\Programs\\Vistroma\\",
          KnownFolder(FOLDERID_Programs) + L"\\Vistroma.lnk", HKEY_CURRENT_USER};
}
// For all users: Program Files (the 64-bit one), the common Start menu, HKLM.
Mode AllUsers() {
  return {L"/S /ALLUSERS", KnownFolder(FOLDERID_ProgramFilesX64) + L"\\Vistroma\\",
          KnownFolder(FOLDERID_CommonPrograms) + L"\\Vistroma.lnk", HKEY_LOCAL_MACHINE};
}
std::wstring InstallerPath() { return PackagesDirectory() + L"Vistroma-Setup-" VISTROMA_VERSION L".exe"; }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
std::wstring WithoutSlash(const std::wstring& folder) { return folder.substr(0, folder.size() - 1); }
bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// Registry reads in the 64-bit view, which the 64-bit installer writes.
std::optional<std::wstring> RegString(const std::wstring& key, const wchar_t* name, HKEY root = HKEY_CURRENT_USER) {
  wchar_t value[2048] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

std::optional<DWORD> RegDword(const std::wstring& key, const wchar_t* name, HKEY root) {
  DWORD value = 0;
  DWORD size = sizeof(value);
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD | RRF_SUBKEY_WOW6464KEY, nullptr, &value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return value;
}

bool KeyExists(const std::wstring& key, HKEY root = HKEY_CURRENT_USER) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &opened) != ERROR_SUCCESS) return false;
  const basic_lib::ScopedRegKey owned(opened);
  return true;
}

// Whether this process runs with administrator rights (under UAC: elevated), as Wine runs every process.
bool Elevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  const basic_lib::ScopedKernelHandle owned(token);
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  return GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size) && elevation.TokenIsElevated;
}

std::uint64_t FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return ~0ull;
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A process started in a job of its own, so that what it starts is awaited with it: an NSIS uninstaller
// copies itself to the temp folder, starts the copy there and ends at once. Whatever of the job still
// runs when the test ends is ended with it.
class JobProcess {
 public:
  bool Start(const std::wstring& exe, const std::wstring& arguments) {
    job_.reset(CreateJobObjectW(nullptr, nullptr));
    if (!job_) return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job_.get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi))
      return false;
    process_.reset(pi.hProcess);
    const basic_lib::ScopedKernelHandle thread(pi.hThread);
    const bool assigned = AssignProcessToJobObject(job_.get(), pi.hProcess) != FALSE;
    ResumeThread(pi.hThread);
    return assigned;
  }
  // True once the process and every process of the job have ended, within the limit.
  bool WaitAll(std::chrono::milliseconds limit) const {
    return PumpUntil([&] {
      JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
      return WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0 &&
             QueryInformationJobObject(job_.get(), JobObjectBasicAccountingInformation, &info, sizeof(info), nullptr) &&
             info.ActiveProcesses == 0;
    }, limit);
  }
  [[nodiscard]] std::optional<DWORD> ExitCode() const {
    DWORD code = 0;
    if (WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0 || !GetExitCodeProcess(process_.get(), &code))
      return std::nullopt;
    return code;
  }

 private:
  basic_lib::ScopedKernelHandle job_;  // closing it ends what still runs in it
  basic_lib::ScopedKernelHandle process_;
};

struct ShortcutTarget {
  std::wstring path, arguments;
};

std::optional<ShortcutTarget> ReadShortcut(const std::wstring& lnk) {
  Microsoft::WRL::ComPtr<IShellLinkW> link;
  Microsoft::WRL::ComPtr<IPersistFile> file;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link))) ||
      FAILED(link.As(&file)) || FAILED(file->Load(lnk.c_str(), STGM_READ)))
    return std::nullopt;
  wchar_t path[MAX_PATH] = {}, arguments[1024] = {};
  if (FAILED(link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH)) || FAILED(link->GetArguments(arguments, 1024)))
    return std::nullopt;
  return ShortcutTarget{path, arguments};
}

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ASSERT_TRUE(Exists(InstallerPath())) << "no installer in build/packages";
    for (const Mode& mode : {CurrentUser(), AllUsers()}) RemoveInstallation(mode);  // what an earlier run left
    FreshViewerData();
  }
  void TearDown() override {
    if (viewer_.Running()) viewer_.Kill();
    for (const Mode& mode : {CurrentUser(), AllUsers()}) RemoveInstallation(mode);
    RemoveTree(ViewerDataFolder());
    CoUninitialize();
  }
  // An installation of an earlier run taken away: by its uninstaller, run in place ("_?=" keeps it from
  // copying itself away), then whatever it left.
  static void RemoveInstallation(const Mode& mode) {
    if (Exists(mode.folder + L"uninstall.exe")) {
      JobProcess uninstaller;
      if (uninstaller.Start(mode.folder + L"uninstall.exe", L"/S _?=" + WithoutSlash(mode.folder)))
        uninstaller.WaitAll(60s);
    }
    RemoveTree(mode.folder);
    RegDeleteKeyExW(mode.root, kUninstallKey, KEY_WOW64_64KEY, 0);
    DeleteFileW(mode.shortcut.c_str());
  }

  // The installed viewer opens pictures: as a whole and for the JPEG extension, listed with Default
  // Programs. "Vistroma.exe /install" registers it for the user who installs, in HKCU.
  [[nodiscard]] static bool Registered(const Mode& mode) {
    const std::wstring command = L"\"" + mode.folder + L"Vistroma.exe\" \"%1\"";
    const auto opens = [&](const wchar_t* prog_id) {
      const auto value = RegString(std::wstring(L"Software\\Classes\\") + prog_id + L"\\shell\\open\\command", nullptr);
      return value && SameText(*value, command);
    };
    return opens(L"Vistroma.Image") && opens(L"Vistroma.jpg") &&
           RegString(L"Software\\RegisteredApplications", L"Vistroma") == L"Software\\Vistroma\\Capabilities" &&
           RegString(L"Software\\Vistroma\\Capabilities\\FileAssociations", L".jpg") == L"Vistroma.jpg" &&
           RegString(L"Software\\Classes\\.jpg\\OpenWithProgids", L"Vistroma.jpg").has_value();
  }
  // None of the registration is left.
  [[nodiscard]] static bool Unregistered() {
    return !KeyExists(L"Software\\Classes\\Vistroma.Image") && !KeyExists(L"Software\\Classes\\Vistroma.jpg") &&
           !KeyExists(L"Software\\Vistroma\\Capabilities") &&
           !RegString(L"Software\\RegisteredApplications", L"Vistroma") &&
           !RegString(L"Software\\Classes\\.jpg\\OpenWithProgids", L"Vistroma.jpg");
  }

  // The dist files not (yet) in the installation as they are in dist, by name.
  static std::vector<std::wstring> MissingFiles(const Mode& mode) {
    std::vector<std::wstring> missing;
    for (const std::wstring& file : FilesUnder(DistDirectory()))
      if (FileSize(mode.folder + file) != FileSize(DistDirectory() + file)) missing.push_back(file);
    return missing;
  }

  // The installer run silently in the mode, and everything it does there awaited and checked.
  static void Install(const Mode& mode) {
    ASSERT_FALSE(Exists(mode.folder)) << "an earlier installation is still there";
    ASSERT_NO_FATAL_FAILURE(RunInstaller(mode));
    ExpectInstalled(mode);
  }
  static void RunInstaller(const Mode& mode) {
    JobProcess setup;
    ASSERT_TRUE(setup.Start(InstallerPath(), mode.switches));
    ASSERT_TRUE(setup.WaitAll(90s)) << "the installer has not ended";
    EXPECT_EQ(setup.ExitCode(), 0u);
  }
  static void ExpectInstalled(const Mode& mode) {

    // Every file of dist/, and the uninstaller: a 64-bit program with the one version (NSIS writes it
    // with the installer's version block).
    EXPECT_TRUE(PumpUntil([&] { return MissingFiles(mode).empty(); }, 10s));
    for (const std::wstring& file : MissingFiles(mode)) ADD_FAILURE() << "not installed: " << Narrow(file);
    const std::wstring uninstaller = mode.folder + L"uninstall.exe";
    ASSERT_TRUE(PumpUntil([&] { return Exists(uninstaller); }, 10s)) << "no uninstaller";
    for (const std::string& problem : ShippedBinaryProblems(uninstaller, {})) ADD_FAILURE() << "uninstall.exe " << problem;
    const VersionBlock version = ReadVersionBlock(uninstaller);
    EXPECT_TRUE(version.present);
    EXPECT_EQ(version.product_version_text, VISTROMA_VERSION);

    // The Start-menu shortcut starts the installed viewer.
    ASSERT_TRUE(PumpUntil([&] { return Exists(mode.shortcut); }, 10s)) << "no Start-menu shortcut";
    const auto target = ReadShortcut(mode.shortcut);
    ASSERT_TRUE(target.has_value());
    EXPECT_TRUE(SameText(target->path, mode.folder + L"Vistroma.exe")) << Narrow(target->path);
    EXPECT_EQ(target->arguments, L"--from=startmenu");

    // The Apps & Features entry.
    const HKEY root = mode.root;
    ASSERT_TRUE(PumpUntil([&] { return KeyExists(kUninstallKey, root); }, 10s)) << "no uninstall entry";
    EXPECT_EQ(RegString(kUninstallKey, L"DisplayName", root), L"Vistroma");
    EXPECT_EQ(RegString(kUninstallKey, L"DisplayVersion", root), VISTROMA_VERSION);
    EXPECT_EQ(RegString(kUninstallKey, L"Publisher", root), L"Vistroma");
    EXPECT_TRUE(SameText(RegString(kUninstallKey, L"InstallLocation", root).value_or(L""), WithoutSlash(mode.folder)));
    EXPECT_TRUE(SameText(RegString(kUninstallKey, L"DisplayIcon", root).value_or(L""), mode.folder + L"Vistroma.exe,0"));
    EXPECT_TRUE(SameText(RegString(kUninstallKey, L"UninstallString", root).value_or(L""), L"\"" + uninstaller + L"\""));
    EXPECT_TRUE(SameText(RegString(kUninstallKey, L"QuietUninstallString", root).value_or(L""),
                         L"\"" + uninstaller + L"\" /S"));
    EXPECT_GT(RegDword(kUninstallKey, L"EstimatedSize", root).value_or(0), 1000u) << "in KB";
    EXPECT_EQ(RegDword(kUninstallKey, L"NoModify", root), 1u);
    EXPECT_EQ(RegDword(kUninstallKey, L"NoRepair", root), 1u);

    // "Vistroma.exe /install" registered the installed viewer as a handler of the picture types.
    EXPECT_TRUE(PumpUntil([&] { return Registered(mode); }, 10s)) << "not registered as a picture handler";
  }

  // The uninstaller run silently as the entry says (it starts a copy of itself from the temp folder and
  // ends), awaited with that copy, and everything the installation added awaited gone.
  static void Uninstall(const Mode& mode) {
    JobProcess uninstall;
    ASSERT_TRUE(uninstall.Start(mode.folder + L"uninstall.exe", L"/S"));
    ASSERT_TRUE(uninstall.WaitAll(90s)) << "the uninstaller has not ended";
    EXPECT_EQ(uninstall.ExitCode(), 0u);
    EXPECT_TRUE(PumpUntil([&] { return !Exists(mode.folder); }, 20s)) << "the installation folder is still there";
    EXPECT_TRUE(PumpUntil([&] { return !Exists(mode.shortcut); }, 10s)) << "the shortcut is still there";
    const HKEY root = mode.root;
    EXPECT_TRUE(PumpUntil([&] { return !KeyExists(kUninstallKey, root); }, 10s)) << "the uninstall entry is still there";
    EXPECT_TRUE(PumpUntil([] { return Unregistered(); }, 10s)) << "the picture types still name the viewer";
  }

  ViewerProcess viewer_;
};

}  // namespace

TEST_F(InstallerTest, InstallsForTheCurrentUserShowsAPictureAndUninstallsCleanly) {
  const Mode mode = CurrentUser();
  ASSERT_NO_FATAL_FAILURE(Install(mode));
  EXPECT_FALSE(KeyExists(kUninstallKey, HKEY_LOCAL_MACHINE)) << "an entry for all users too";

  // The installed viewer starts and shows a picture.
  TempDir pictures(L"pictures");
  const std::wstring picture = pictures.File(L"照片.jpg");
  ASSERT_TRUE(CopyFileW(e2e::Fixture(L"photo.jpg").c_str(), picture.c_str(), FALSE));
  ASSERT_TRUE(viewer_.Start(mode.folder + L"Vistroma.exe", e2e::Quoted(picture)));
  ViewerWindow window;
  ASSERT_TRUE(window.Attach(viewer_)) << "no main window";
  EXPECT_TRUE(window.WaitForTitle([](const std::wstring& t) { return Contains(t, L"照片.jpg ( 1200x1200"); }))
      << Narrow(window.Title());
  EXPECT_TRUE(PumpUntil([&] {
    const Pixels shot = window.Capture();
    if (!e2e::Painted(shot)) return false;
    const std::uint32_t middle = shot.at(shot.width / 2, shot.height / 2);
    return !e2e::IsCanvas(middle) && !e2e::IsOrange(middle);
  })) << "the picture is not on the display";

  // Installed again over the running viewer, as an upgrade is: the viewer is asked to quit first, and the
  // installation is whole again.
  ASSERT_NO_FATAL_FAILURE(RunInstaller(mode));
  EXPECT_TRUE(viewer_.WaitExit(10s).has_value()) << "the viewer still runs";
  ExpectInstalled(mode);

  Uninstall(mode);
}

// Wine runs every process with administrator rights, as an elevated installer on Windows has them.
TEST_F(InstallerTest, InstallsForAllUsersWhenElevatedAndUninstallsCleanly) {
  if (!Elevated()) GTEST_SKIP() << "needs administrator rights";
  const Mode mode = AllUsers();
  ASSERT_NO_FATAL_FAILURE(Install(mode));
  EXPECT_FALSE(KeyExists(kUninstallKey, HKEY_CURRENT_USER)) << "an entry for the current user too";
  Uninstall(mode);
}
