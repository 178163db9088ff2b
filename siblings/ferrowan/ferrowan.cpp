// Ferrowan.dll as this installation ships it: registers the viewer beside it as a program that opens
// pictures for the current user, as a whole and extension by extension, and removes that registration
// again. Windows keeps the final choice of the default program with the user: the protected
// "UserChoice" keys are never written here, the system's Default Programs page is where the user picks
// the identifiers registered here.
//
// What is registered, under Software\Classes of the root:
//   Vistroma.Image              the viewer's general program identifier (friendly name, icon, open command)
//   Vistroma.<ext>              one identifier per associated extension, the same open command
//   .<ext>\OpenWithProgids      the value Vistroma.<ext>, so the shell offers the viewer for the extension
// and Software\Vistroma\Capabilities\FileAssociations (.<ext> = Vistroma.<ext>) with the application's
// entry in Software\RegisteredApplications, which Default Programs lists. The capabilities list is also
// this library's record of which extensions it associated.
#include <windows.h>
#include <shlobj.h>

#include <cwchar>
#include <cwctype>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "basic_lib/association_text.h"
#include "basic_lib/scoped_handle.h"

namespace {

constexpr wchar_t kGeneralProgId[] = L"Vistroma.Image";
constexpr wchar_t kClasses[] = L"Software\\Classes\\";
constexpr wchar_t kCapabilities[] = L"Software\\Vistroma\\Capabilities";
constexpr wchar_t kFileAssociations[] = L"Software\\Vistroma\\Capabilities\\FileAssociations";
constexpr wchar_t kRegisteredApplications[] = L"Software\\RegisteredApplications";
constexpr wchar_t kApplicationName[] = L"Vistroma";
// What "make the viewer the default picture viewer" associates.
constexpr const wchar_t* kViewerExtensions[] = {L"jpg", L"jpeg", L"jpe", L"jfif", L"png", L"bmp",
                                                L"gif", L"tif", L"tiff", L"webp", L"ico", L"heic"};

std::wstring ViewerPath() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ViewerPath), &self);
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"Vistroma.exe";
}

std::wstring OpenCommand(const std::wstring& viewer) { return L"\"" + viewer + L"\" \"%1\""; }
std::wstring ExtensionProgId(const std::wstring& extension) { return L"Vistroma." + extension; }

void SetString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  RegSetKeyValueW(root, key.c_str(), name, REG_SZ, value.c_str(), static_cast<DWORD>((value.size() + 1) * 2));
}

void DeleteValue(HKEY root, const std::wstring& key, const wchar_t* name) {
  RegDeleteKeyValueW(root, key.c_str(), name);
}

std::optional<std::wstring> ReadString(HKEY root, const std::wstring& key, const wchar_t* name) {
  wchar_t value[MAX_PATH * 2] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

void RegisterProgId(HKEY root, const std::wstring& prog_id, const std::wstring& friendly_name,
                    const std::wstring& viewer) {
  const std::wstring key = kClasses + prog_id;
  SetString(root, key, nullptr, friendly_name);
  SetString(root, key + L"\\DefaultIcon", nullptr, L"\"" + viewer + L"\",0");
  SetString(root, key + L"\\shell\\open\\command", nullptr, OpenCommand(viewer));
}

void RegisterApplication(HKEY root) {
  SetString(root, kCapabilities, L"ApplicationName", kApplicationName);
  SetString(root, kRegisteredApplications, kApplicationName, kCapabilities);
}

void RegisterExtension(HKEY root, const std::wstring& extension, const std::wstring& viewer) {
  std::wstring upper = extension;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  const std::wstring prog_id = ExtensionProgId(extension);
  RegisterProgId(root, prog_id, upper + L" 图片 - Vistroma", viewer);
  SetString(root, kClasses + (L"." + extension) + L"\\OpenWithProgids", prog_id.c_str(), L"");
  SetString(root, kFileAssociations, (L"." + extension).c_str(), prog_id);
}

void UnregisterExtension(HKEY root, const std::wstring& extension) {
  const std::wstring prog_id = ExtensionProgId(extension);
  RegDeleteTreeW(root, (kClasses + prog_id).c_str());
  const std::wstring open_with = kClasses + (L"." + extension) + L"\\OpenWithProgids";
  DeleteValue(root, open_with, prog_id.c_str());
  DeleteValue(root, open_with, kGeneralProgId);  // where earlier versions listed the general identifier
  DeleteValue(root, kFileAssociations, (L"." + extension).c_str());
}

// The extensions this library associated: the capabilities entries ".<ext>" = "Vistroma.<ext>".
std::vector<std::wstring> RegisteredExtensions(HKEY root) {
  std::vector<std::wstring> extensions;
  basic_lib::ScopedRegKey key;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, kFileAssociations, 0, KEY_READ, &opened) != ERROR_SUCCESS) return extensions;
  key.reset(opened);
  for (DWORD i = 0;; ++i) {
    wchar_t name[64] = {};
    DWORD name_size = static_cast<DWORD>(std::size(name));
    const LONG result = RegEnumValueW(key.get(), i, name, &name_size, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || name[0] != L'.') continue;  // a name too long for an extension, for one
    const std::wstring extension = name + 1;
    if (basic_lib::IsAssociationExtension(extension)) extensions.push_back(extension);
  }
  return extensions;
}

void TellShell() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

}  // namespace

extern "C" {

// Makes the viewer the picture viewer for all its extensions; the argument is not used.
__declspec(dllexport) void __cdecl SetDefaultImageViewer(int) {
  const std::wstring viewer = ViewerPath();
  RegisterProgId(HKEY_CURRENT_USER, kGeneralProgId, kApplicationName, viewer);
  RegisterApplication(HKEY_CURRENT_USER);
  for (const wchar_t* extension : kViewerExtensions) RegisterExtension(HKEY_CURRENT_USER, extension, viewer);
  TellShell();
}

// Extension by extension: "|ext:1|" registers the viewer for the extension, "|ext:0|" removes it. The text
// comes from another program and is read as untrusted: only well-formed tokens count, and the text is
// read up to its end or a fixed length, whichever comes first.
__declspec(dllexport) void __cdecl SetAssociation(const wchar_t* text) {
  if (!text) return;
  const std::wstring_view bounded(text, wcsnlen(text, basic_lib::kMaxAssociationText));
  const auto tokens = basic_lib::ParseAssociationText(bounded);
  if (tokens.empty()) return;
  const std::wstring viewer = ViewerPath();
  for (const auto& [extension, associate] : tokens) {
    if (associate) {
      RegisterApplication(HKEY_CURRENT_USER);
      RegisterExtension(HKEY_CURRENT_USER, extension, viewer);
    } else {
      UnregisterExtension(HKEY_CURRENT_USER, extension);
    }
  }
  TellShell();
}

// 1 when the registration is the viewer's beside this library: the general identifier opens pictures
// with this Vistroma.exe, at least one extension is associated, and every associated extension's
// identifier opens with it too. A viewer moved to another folder, or a registration removed in part
// behind the library's back, is not the default (0), so the viewer offers to register itself again.
__declspec(dllexport) int __cdecl IsAssociationOK() {
  const std::wstring expected = OpenCommand(ViewerPath());
  const auto opens_here = [&](const std::wstring& prog_id) {
    const auto command = ReadString(HKEY_CURRENT_USER, kClasses + prog_id + L"\\shell\\open\\command", nullptr);
    return command && SameText(*command, expected);
  };
  if (!opens_here(kGeneralProgId)) return 0;
  const std::vector<std::wstring> extensions = RegisteredExtensions(HKEY_CURRENT_USER);
  if (extensions.empty()) return 0;
  for (const std::wstring& extension : extensions)
    if (!opens_here(ExtensionProgId(extension))) return 0;
  return 1;
}

__declspec(dllexport) void __cdecl UnInstall(int root_value) {
  // The argument names the registry root, as a predefined key value (0x80000001 is the current user).
  HKEY root = reinterpret_cast<HKEY>(static_cast<LONG_PTR>(root_value));  // predefined keys are sign-extended
  if (root != HKEY_CURRENT_USER && root != HKEY_LOCAL_MACHINE) return;
  std::set<std::wstring> extensions(std::begin(kViewerExtensions), std::end(kViewerExtensions));
  for (const std::wstring& extension : RegisteredExtensions(root)) extensions.insert(extension);
  for (const std::wstring& extension : extensions) UnregisterExtension(root, extension);
  RegDeleteTreeW(root, (std::wstring(kClasses) + kGeneralProgId).c_str());
  RegDeleteTreeW(root, kCapabilities);
  DeleteValue(root, kRegisteredApplications, kApplicationName);
  TellShell();
}

}  // extern "C"
