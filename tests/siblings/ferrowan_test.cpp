// Ferrowan.dll loaded from the shipped folder and called as the viewer calls it, against the real
// registry of the test prefix: what each export registers for the current user and removes again, how
// it judges its own registration, and untrusted association text that must change nothing.
#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "basic_lib/association_changes.h"
#include "basic_lib/scoped_handle.h"
#include "tests/support/test_paths.h"

namespace {

using IntFn = void(__cdecl*)(int);
using TextFn = void(__cdecl*)(const wchar_t*);
using QueryFn = int(__cdecl*)();

// UnInstall takes an int, so the value is cast through unsigned to fit it.
constexpr int kCurrentUser = static_cast<int>(0x80000001u);
constexpr wchar_t kClasses[] = L"Software\\Classes\\";
constexpr wchar_t kFileAssociations[] = L"Software\\Vistroma\\Capabilities\\FileAssociations";

// Reads a string value under HKEY_CURRENT_USER, with the size passed in bytes. Any failure gives
// nullopt: a missing key or value, another type, or text longer than the 1024-character buffer. A
// null name reads the key's default value.
std::optional<std::wstring> ReadString(const std::wstring& key, const wchar_t* name) {
  wchar_t value[1024] = {};
  DWORD size = sizeof(value);
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
    return std::nullopt;
  return std::wstring(value);
}

// Only read access is tried, and the handle is closed at once.
bool KeyExists(const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// What the library may have written: the viewer's identifiers under Classes with their open commands, the
// OpenWithProgids values naming them, and the capabilities list.
std::set<std::wstring> Snapshot() {
  std::set<std::wstring> seen;
  HKEY classes = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, KEY_READ, &classes) != ERROR_SUCCESS) return seen;
  const basic_lib::ScopedRegKey owner(classes);
  // Enumerates every subkey of Software\Classes. Identifiers starting "Vistroma." are recorded
  // with their open command, or "-" if none is readable. For each extension key, every
  // OpenWithProgids value is recorded whatever it names, so an empty snapshot means no such values
  // exist at all.
  for (DWORD i = 0;; ++i) {
    wchar_t name[256] = {};
    DWORD size = 256;
    if (RegEnumKeyExW(classes, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    const std::wstring key = name;
    if (key.starts_with(L"Vistroma."))
      seen.insert(key + L"=" + ReadString(kClasses + key + L"\\shell\\open\\command", nullptr).value_or(L"-"));
    if (key.starts_with(L".")) {
      HKEY open_with = nullptr;
      if (RegOpenKeyExW(classes, (key + L"\\OpenWithProgids").c_str(), 0, KEY_READ, &open_with) != ERROR_SUCCESS)
        continue;
      const basic_lib::ScopedRegKey open_with_owner(open_with);
      for (DWORD j = 0;; ++j) {
        wchar_t value[256] = {};
        DWORD value_size = 256;
        if (RegEnumValueW(open_with, j, value, &value_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        seen.insert(key + L" opens with " + value);
      }
    }
  }
  // The capabilities list adds one entry per value name; a missing key adds nothing.
  HKEY list = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kFileAssociations, 0, KEY_READ, &list) == ERROR_SUCCESS) {
    const basic_lib::ScopedRegKey list_owner(list);
    for (DWORD j = 0;; ++j) {
      wchar_t value[256] = {};
      DWORD value_size = 256;
      if (RegEnumValueW(list, j, value, &value_size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      seen.insert(std::wstring(L"capability ") + value);
    }
  }
  return seen;
}

// The shipped folder as the library sees itself: a full path without ".." steps.
std::wstring Dist() {
  wchar_t full[MAX_PATH] = {};
  // GetFullPathNameW resolves the folder against the current directory and removes ".." steps, so
  // the expected commands match the path the library uses for itself.
  GetFullPathNameW(test_support::DistDirectory().c_str(), MAX_PATH, full, nullptr);
  return full;
}

class FerrowanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test loads the shipped library and resolves its four exports by name. A missing export
    // fails SetUp before any test body runs.
    library_.reset(LoadLibraryW(dll_.c_str()));
    ASSERT_TRUE(library_);
    set_default_ = Export<IntFn>("SetDefaultImageViewer");
    uninstall_ = Export<IntFn>("UnInstall");
    set_association_ = Export<TextFn>("SetAssociation");
    is_ok_ = Export<QueryFn>("IsAssociationOK");
    ASSERT_TRUE(set_default_ && uninstall_ && set_association_ && is_ok_);
    // An uninstall before the test removes whatever an earlier run left, so each test starts with
    // nothing registered; TearDown repeats it.
    uninstall_(kCurrentUser);
  }
  void TearDown() override {
    if (uninstall_) uninstall_(kCurrentUser);
  }
  template <typename Fn>
  Fn Export(const char* name) {
    // GetProcAddress returns a FARPROC, and casting through void* lets it become any of the three
    // function types.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library_.get(), name)));
  }
  static std::wstring Command(const std::wstring& prog_id) {
    return ReadString(kClasses + prog_id + L"\\shell\\open\\command", nullptr).value_or(L"");
  }

  const std::wstring dll_ = Dist() + L"Ferrowan.dll";
  // The command the library is expected to write: the quoted viewer path from the shipped folder,
  // then a quoted "%1".
  const std::wstring viewer_command_ = L"\"" + Dist() + L"Vistroma.exe\" \"%1\"";
  basic_lib::ScopedModule library_;
  IntFn set_default_ = nullptr;
  IntFn uninstall_ = nullptr;
  TextFn set_association_ = nullptr;
  QueryFn is_ok_ = nullptr;
};

}  // namespace

TEST_F(FerrowanTest, OneExtensionIsRegisteredAndRemovedForTheCurrentUser) {
  EXPECT_EQ(is_ok_(), 0) << "nothing registered";
  // SetAssociation takes "|ext:state|" tokens. One "png:1" writes the identifier with its open
  // command, icon and friendly name, the OpenWithProgids value and the capabilities entry.
  set_association_(L"|png:1|");
  EXPECT_EQ(Command(L"Vistroma.png"), viewer_command_);
  EXPECT_EQ(ReadString(kClasses + std::wstring(L"Vistroma.png\\DefaultIcon"), nullptr),
            L"\"" + Dist() + L"Vistroma.exe\",0");
  EXPECT_FALSE(ReadString(kClasses + std::wstring(L"Vistroma.png"), nullptr).value_or(L"").empty()) << "a friendly name";
  EXPECT_TRUE(ReadString(L"Software\\Classes\\.png\\OpenWithProgids", L"Vistroma.png").has_value());
  EXPECT_EQ(ReadString(kFileAssociations, L".png"), L"Vistroma.png");
  EXPECT_EQ(is_ok_(), 0) << "one extension is not the viewer as a whole";

  // Turning the same extension off removes all of it, so the snapshot ends empty.
  set_association_(L"|png:0|");
  EXPECT_FALSE(KeyExists(L"Software\\Classes\\Vistroma.png"));
  EXPECT_FALSE(ReadString(L"Software\\Classes\\.png\\OpenWithProgids", L"Vistroma.png").has_value());
  EXPECT_FALSE(ReadString(kFileAssociations, L".png").has_value());
  EXPECT_TRUE(Snapshot().empty()) << "nothing of the viewer's left";
}

TEST_F(FerrowanTest, TheCheckFollowsWhatWasRegisteredAndWhere) {
  // SetDefaultImageViewer registers the general Vistroma.Image identifier and one per extension,
  // after which the check reports 1.
  set_default_(0);
  EXPECT_EQ(Command(L"Vistroma.Image"), viewer_command_);
  for (const wchar_t* extension : {L"jpg", L"jpeg", L"jfif", L"jpe", L"png", L"gif", L"bmp", L"tiff", L"webp"})
    EXPECT_EQ(Command(std::wstring(L"Vistroma.") + extension), viewer_command_) << extension;
  EXPECT_EQ(is_ok_(), 1);

  // One extension off in the settings: still the viewer for the rest.
  set_association_(L"|png:0|");
  EXPECT_EQ(is_ok_(), 1);
  // A registration that names another program (an older copy elsewhere) is not this viewer's.
  const std::wstring jpg_command = L"Software\\Classes\\Vistroma.jpg\\shell\\open\\command";
  const std::wstring elsewhere = L"\"C:\\Old\\Vistroma.exe\" \"%1\"";
  // The jpg command is overwritten by hand with another executable's path. The size counts the
  // terminating null, in bytes. The check then drops to 0, and registering jpg again restores 1.
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, jpg_command.c_str(), nullptr, REG_SZ, elsewhere.c_str(),
                            static_cast<DWORD>((elsewhere.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
  EXPECT_EQ(is_ok_(), 0);
  set_association_(L"|jpg:1|");
  EXPECT_EQ(is_ok_(), 1) << "registered again here";
  // Every extension off: nothing is associated any more.
  set_association_(L"|bmp:0||gif:0||heic:0||ico:0||jfif:0||jpe:0||jpeg:0||jpg:0||tif:0||tiff:0||webp:0|");
  EXPECT_EQ(is_ok_(), 0);

  set_default_(0);
  EXPECT_EQ(is_ok_(), 1);
  uninstall_(kCurrentUser);
  EXPECT_EQ(is_ok_(), 0);
  EXPECT_TRUE(Snapshot().empty()) << "the uninstall leaves nothing of the viewer's";
}

TEST_F(FerrowanTest, MalformedTextChangesNothing) {
  set_association_(L"|gif:1|");
  const std::set<std::wstring> before = Snapshot();
  ASSERT_FALSE(before.empty());
  // 200000 bare separators push the valid bmp token past what the library reads, so it is expected
  // to be ignored with the rest.
  std::wstring beyond_the_limit(200000, L'|');  // well-formed, but far past the length the library reads
  beyond_the_limit += L"|bmp:1|";
  const std::wstring inputs[] = {
      L"", L"|", L"||||", L"png:1", L"|png:2|", L"|png|", L"|:1|", L"|PNG:1|", L"|../x:1|", L"|a\\b:1|",
      L"|..\\..\\Software:1|", L"|png :1|", L"|图片:1|", L"|gif:1:0|", L"|abcdefghijklmnopq:1|", beyond_the_limit,
  };
  for (const std::wstring& input : inputs) {
    set_association_(input.c_str());
    // Only the first 40 characters of each input go into the failure message, keeping the long
    // input readable.
    EXPECT_EQ(Snapshot(), before) << testing::PrintToString(input.substr(0, 40));
  }
  // A null pointer must also leave the snapshot unchanged.
  set_association_(nullptr);
  EXPECT_EQ(Snapshot(), before) << "a null text";

  // Good tokens among bad ones still count.
  set_association_(L"|x:9||png:1||gif:7|");
  EXPECT_EQ(Command(L"Vistroma.png"), viewer_command_);
  EXPECT_EQ(Command(L"Vistroma.gif"), viewer_command_);
}

TEST_F(FerrowanTest, TheViewerHandsOverAVisitsChangesAsOneText) {
  // HandOverAssociationChanges passes the whole map to the library as one text. gif starts
  // registered, so its false entry visibly removes it.
  const basic_lib::AssociationChanges changes{{L"gif", false}, {L"png", true}, {L"webp", true}};
  set_association_(L"|gif:1|");
  EXPECT_TRUE(basic_lib::HandOverAssociationChanges(changes, dll_));
  EXPECT_EQ(Command(L"Vistroma.png"), viewer_command_);
  EXPECT_EQ(Command(L"Vistroma.webp"), viewer_command_);
  EXPECT_FALSE(KeyExists(L"Software\\Classes\\Vistroma.gif"));

  const std::set<std::wstring> after = Snapshot();
  // An empty map makes no call and returns false. A library path that does not exist also returns
  // false and changes nothing.
  EXPECT_FALSE(basic_lib::HandOverAssociationChanges({}, dll_)) << "no changes: no call";
  EXPECT_FALSE(basic_lib::HandOverAssociationChanges({{L"bmp", true}}, dll_ + L".missing"));
  EXPECT_EQ(Snapshot(), after);
}
