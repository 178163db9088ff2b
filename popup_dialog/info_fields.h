#pragma once
// What the image information window writes into its nineteen fields: the file facts and the shooting
// information formatted for reading, and the map address of a GPS position. No window here.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "image/exif_info.h"

namespace popup_dialog {

// What a file search found; found false leaves the file's four fields empty.
struct InfoFileFacts {
  bool found = false;
  std::wstring file_name;  // with its extension
  std::wstring capacity;   // the shell's byte-size text
  SYSTEMTIME modified{};   // local time; all zero when unknown
};

struct InfoField {
  const wchar_t* control;  // the control of "imginfo.xml" that shows it
  std::wstring text;
};

inline constexpr size_t kInfoFieldCount = 19;

// The language pack's lists by key (80 metering, 81 flash, 82 white balance, 83 exposure program).
using LanguageListFn = std::function<std::wstring(int key)>;

// The fields in the window's order. exif null (no loader): its fields are empty.
[[nodiscard]] std::array<InfoField, kInfoFieldCount> InfoFields(const InfoFileFacts& file, int oriented_width,
                                                              int oriented_height, const image::CImageExifInfo* exif,
                                                              const LanguageListFn& lists);

// "2019:05:01 08:03:09" as "2019-05-01 08:03:09"; text of another shape as it is.
[[nodiscard]] std::wstring FormatShootingTime(const std::wstring& stored);
// Item `index` of a "/"-separated list that must have exactly `count` items; empty otherwise.
[[nodiscard]] std::wstring ListItem(const std::wstring& list, size_t count, int index);

enum class MapVendor : int { kTencent = 0, kBaidu = 1 };
// The marker page of the configured map service for a position "latitude,longitude"; vendor 1 is Baidu,
// any other value Tencent.
[[nodiscard]] std::wstring MapAddress(int vendor, const std::wstring& gps_position);

// Where the window goes for the information button's screen rectangle: its left edge on the button's,
// under the button, or above it (bottom edge on the button's top) when the toolbar is docked at the bottom.
[[nodiscard]] POINT InfoWindowOrigin(const RECT& button, int window_height, int toolbar_dock);

}  // namespace popup_dialog
