#pragma once
// Small file helpers for tests: whole files in and out, and empty files made.
#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

[[nodiscard]] std::string ReadText(const std::wstring& path);  // the bytes as they are; empty when unreadable
[[nodiscard]] std::vector<std::uint8_t> ReadBytes(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes);
// A key's value through the profile functions; "\n" when the key is absent.
[[nodiscard]] std::wstring ReadProfileValue(const std::wstring& file, const wchar_t* section, const wchar_t* key);
// Every file under a folder (given with its trailing backslash), by its path relative to the folder
// ("graph\\Tollven.dll"), sorted; empty when there is no such folder.
[[nodiscard]] std::vector<std::wstring> FilesUnder(const std::wstring& folder);
// An empty file; false when it cannot be made.
bool Touch(const std::wstring& path);

}  // namespace test_support
