#include "basic_lib/win32_system.h"

// Active Desktop is declared only after the internet header.
#include <wininet.h>
#include <shlobj.h>
#include <wrl/client.h>

#include <vector>

#include "basic_lib/scoped_handle.h"

namespace basic_lib {
namespace {

void DeleteWithShell(const std::wstring& path, FILEOP_FLAGS flags) {
  if (!FileExists(path)) return;
  // The operation reads a list of names, each ending with a null, the list with another.
  std::wstring list = path;
  list.append(2, L'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = list.c_str();
  op.fFlags = flags;
  SHFileOperationW(&op);
}

std::wstring Result(const wchar_t* what, HRESULT hr) {
  return std::wstring(what) + L" failed,result:" + std::to_wstring(static_cast<long>(hr));
}

// The shell's transcoded copy of the current wallpaper, which it would show again instead of the new file.
void RemoveCachedWallpaper(const SystemLog& log) {
  wchar_t cached[MAX_PATH] = {};
  if (!ExpandEnvironmentStringsW(L"%appdata%\\Microsoft\\Windows\\Themes\\TranscodedWallpaper.jpg", cached, MAX_PATH))
    return;
  if (GetFileAttributesW(cached) == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesW(cached, FILE_ATTRIBUTE_NORMAL);
  if (!DeleteFileW(cached) && log) log(L"CleanSysThemeDir failed");
}

// The system setting, with the style the desktop reads from its registry values ("6" and no tiling:
// the whole picture scaled to fit).
bool SetWallpaperBySystemSetting(const std::wstring& path, WallpaperStyle style) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    const wchar_t* const wallpaper_style = style == WallpaperStyle::kFit ? L"6" : L"0";
    RegSetValueExW(key, L"WallpaperStyle", 0, REG_SZ, reinterpret_cast<const BYTE*>(wallpaper_style),
                   static_cast<DWORD>((wcslen(wallpaper_style) + 1) * sizeof(wchar_t)));
    RegSetValueExW(key, L"TileWallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"0"), 2 * sizeof(wchar_t));
    RegCloseKey(key);
  }
  std::vector<wchar_t> file(path.begin(), path.end());
  file.push_back(L'\0');
  return SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, file.data(), SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE) !=
         FALSE;
}

}  // namespace

bool FileExists(const std::wstring& path) {
  const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RecycleFile(const std::wstring& path, FILEOP_FLAGS flags) { DeleteWithShell(path, flags); }

void DeleteFileSilently(const std::wstring& path) { DeleteWithShell(path, kDeleteSilently); }

void RevealInFolder(const std::wstring& path) {
  PIDLIST_ABSOLUTE list = ILCreateFromPathW(path.c_str());
  if (!list) return;
  SHOpenFolderAndSelectItems(list, 0, nullptr, 0);
  ILFree(list);
}

void ShowOpenWith(const std::wstring& path) {
  OPENASINFO info{};
  info.pcszFile = path.c_str();
  info.oaifInFlags = OAIF_EXEC | OAIF_HIDE_REGISTRATION;
  (void)SHOpenWithDialog(nullptr, &info);
}

bool IsWindows10OrLater() {
  // GetVersionEx and the version helpers answer 6.2 to a program without the Windows 10 entry in its
  // manifest (a test, a host); the kernel's own call does not.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const auto get_version =
      ntdll ? reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion"))) : nullptr;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!get_version || get_version(&info) != 0) return false;
  return info.dwMajorVersion >= 10;
}

bool OpenDefaultProgramsPage(HWND owner) {
  constexpr wchar_t kName[] = L"Microsoft.DefaultPrograms";
  constexpr wchar_t kPage[] = L"pageDefaultProgram";
  Microsoft::WRL::ComPtr<IOpenControlPanel> panel;
  if (SUCCEEDED(CoCreateInstance(CLSID_OpenControlPanel, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&panel))) &&
      SUCCEEDED(panel->Open(kName, kPage, nullptr)))
    return true;
  // Where the opener is not registered (Wine), the same page through the control panel's command line.
  wchar_t system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  const std::wstring control = std::wstring(system) + L"\\control.exe";
  const std::wstring arguments = std::wstring(L"/name ") + kName + L" /page " + kPage;
  return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", control.c_str(), arguments.c_str(), nullptr,
                                                 SW_SHOWNORMAL)) > 32;
}

std::wstring GetFileVersionText(const std::wstring& path) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
  if (size == 0 || size > (1u << 20)) return {};
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return {};
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
      length < sizeof(VS_FIXEDFILEINFO))
    return {};
  return std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) +
         L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionLS));
}

void SetDesktopWallpaper(const std::wstring& path, WallpaperStyle style, const SystemLog& log) {
  const auto note = [&](const wchar_t* what, HRESULT hr) {
    if (log) log(Result(what, hr));
  };
  RemoveCachedWallpaper(log);
  bool applied = false;
  Microsoft::WRL::ComPtr<IActiveDesktop> desktop;
  const HRESULT created =
      CoCreateInstance(CLSID_ActiveDesktop, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveDesktop, &desktop);
  if (FAILED(created)) {
    note(L"CoCreateInstance", created);
  } else {
    COMPONENTSOPT components{};
    components.dwSize = sizeof(components);
    components.fActiveDesktop = TRUE;
    components.fEnableComponents = TRUE;
    if (const HRESULT hr = desktop->SetDesktopItemOptions(&components, 0); FAILED(hr))
      note(L"SetDesktopItemOptions", hr);
    const HRESULT set = desktop->SetWallpaper(path.c_str(), 0);
    if (FAILED(set)) note(L"SetWallpaper", set);
    WALLPAPEROPT options{};
    options.dwSize = sizeof(options);
    options.dwStyle = static_cast<DWORD>(style);
    if (const HRESULT hr = desktop->SetWallpaperOptions(&options, 0); FAILED(hr)) note(L"SetWallpaperOptions", hr);
    const HRESULT applied_hr = desktop->ApplyChanges(AD_APPLY_ALL | AD_APPLY_FORCE);
    if (FAILED(applied_hr)) note(L"ApplyChanges", applied_hr);
    applied = SUCCEEDED(set) && SUCCEEDED(applied_hr);
  }
  // Where the Active Desktop could not do it (Wine answers "not implemented"), the system setting can.
  if (!applied && !SetWallpaperBySystemSetting(path, style) && log)
    log(L"SystemParametersInfo failed,result:" + std::to_wstring(GetLastError()));
}

}  // namespace basic_lib
