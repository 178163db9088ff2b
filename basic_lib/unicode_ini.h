#pragma once
// INI files the viewer creates are UTF-16LE with a byte-order mark, so the profile functions keep any
// text in them: Wine's WritePrivateProfileStringW writes a file it creates itself in the ANSI code page,
// which loses every character outside it, while a file that starts as UTF-16LE stays so.
#include <string>

namespace basic_lib {

// Creates the file as an empty UTF-16LE text (just the mark) unless it exists; an existing file is never
// touched (the create fails rather than truncate, so a writer racing with another keeps both's keys).
// True when the file exists afterwards.
bool EnsureUnicodeIni(const std::wstring& path);

}  // namespace basic_lib
