/*
 * Turns file facts and EXIF strings into the information window's texts without any window code.
 * Helpers split, parse and format the values, and InfoFields assembles the fixed array of
 * control-name and text pairs. The file also builds map addresses and the window's origin.
 */
#include "popup_dialog/info_fields.h"

#include <cwchar>
#include <cwctype>
#include <vector>

namespace popup_dialog {
namespace {

// keep_empty false: a run of separators counts as one, as a tokenizer reads it.
std::vector<std::wstring> Split(const std::wstring& text, const wchar_t* separators, bool keep_empty) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  // Letting start reach size gives a trailing empty part. With keep_empty, "a//b" gives "a", "",
  // "b"; without it, "a", "b".
  while (start <= text.size()) {
    const size_t end = text.find_first_of(separators, start);
    std::wstring part = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    if (keep_empty || !part.empty()) parts.push_back(std::move(part));
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return parts;
}

// The field's value as a number; nullopt-like -1 for empty or non-numeric text (all valid values are >= 0).
int FieldValue(const std::wstring& text) {
  if (text.empty()) return -1;
  wchar_t* end = nullptr;
  const long v = std::wcstol(text.c_str(), &end, 10);
  // Negative values and values above 0xFFFF count as non-numeric. "12abc" still reads as 12,
  // because trailing text is not checked.
  return (end == text.c_str() || v < 0 || v > 0xFFFF) ? -1 : static_cast<int>(v);
}

std::wstring Printf(const wchar_t* format, auto... values) {
  wchar_t buffer[64];
  // A negative count, for text longer than the buffer or a failure, gives an empty string.
  const int n = std::swprintf(buffer, 64, format, values...);
  return n > 0 ? std::wstring(buffer, static_cast<size_t>(n)) : std::wstring();
}

std::wstring DateTime(int year, int month, int day, int hour, int minute, int second) {
  return Printf(L"%.4d-%.2d-%.2d %.2d:%.2d:%.2d", year, month, day, hour, minute, second);
}

std::wstring Suffixed(const std::wstring& text, const wchar_t* before, const wchar_t* after) {
  return text.empty() ? std::wstring() : before + text + after;
}

}  // namespace

std::wstring FormatShootingTime(const std::wstring& stored) {
  // Example: "1:2:3 4:5:6" becomes "0001-02-03 04:05:06". Any other part count, or a part with
  // non-digits, returns the stored text unchanged.
  const std::vector<std::wstring> parts = Split(stored, L" :-", false);
  if (parts.size() != 6) return stored;
  int n[6];
  for (size_t i = 0; i < 6; ++i) {
    wchar_t* end = nullptr;
    n[i] = static_cast<int>(std::wcstol(parts[i].c_str(), &end, 10));
    if (*end != L'\0') return stored;
  }
  return DateTime(n[0], n[1], n[2], n[3], n[4], n[5]);
}

std::wstring ListItem(const std::wstring& list, size_t count, int index) {
  if (list.empty() || index < 0) return {};
  const std::vector<std::wstring> items = Split(list, L"/", true);
  // The list must have exactly count items, so a translation with a different number of entries
  // shows nothing rather than a shifted item.
  if (items.size() != count || static_cast<size_t>(index) >= count) return {};
  return items[static_cast<size_t>(index)];
}

std::array<InfoField, kInfoFieldCount> InfoFields(const InfoFileFacts& file, int w, int h,
                                                  const image::CImageExifInfo* exif, const LanguageListFn& lists) {
  std::wstring title, type, capacity, modified;
  if (file.found) {
    // With no dot, the whole name becomes the title and the type stays empty. "a.b.jpg" gives
    // title "a.b" and type "JPG".
    const size_t dot = file.file_name.find_last_of(L'.');
    title = file.file_name.substr(0, dot);
    if (dot != std::wstring::npos) {
      type = file.file_name.substr(dot + 1);
      for (wchar_t& c : type) c = static_cast<wchar_t>(std::towupper(c));
    }
    capacity = file.capacity;
    const SYSTEMTIME& t = file.modified;
    if (t.wYear || t.wMonth || t.wDay || t.wHour || t.wMinute || t.wSecond)
      modified = DateTime(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  }
  const image::CImageExifInfo none;
  // Without an EXIF record, a default-constructed one is read instead of dereferencing null.
  const image::CImageExifInfo& e = exif ? *exif : none;
  const auto list = [&](int key, size_t count, int index) {
    // A negative index, including the -1 chosen below for out-of-range codes, skips the lookup.
    return index < 0 ? std::wstring() : ListItem(lists ? lists(key) : std::wstring(), count, index);
  };
  const int metering = FieldValue(e.metering_mode), flash = FieldValue(e.flash);
  const int balance = FieldValue(e.white_balance), program = FieldValue(e.exposure_program);
  // Metering 1-6 and program 1-8 index lists with a spare item 0. Odd flash codes (e.g. 25) pick
  // item 0 and even ones (e.g. 16) pick item 1. White balance 0 picks item 1, and any other value
  // picks item 0.
  return {{
      {L"name", title},
      {L"type", type},
      {L"capacity", capacity},
      {L"size", w > 0 && h > 0 ? Printf(L"%d * %d", w, h) : std::wstring()},
      {L"modify_time", modified},
      {L"shooting_time", FormatShootingTime(e.shooting_time)},
      {L"firm", e.camera_maker},
      {L"dev_model", e.camera_model},
      {L"camera_lens", e.lens},
      {L"aperture_value", Suffixed(e.f_number, L"F", L"")},
      {L"max_aperture_value", e.max_aperture},
      {L"time_of_exposure", Suffixed(e.exposure_time, L"", L" sec")},
      {L"resolving_power", e.resolution ? Printf(L"%d dpi", e.resolution) : std::wstring()},
      {L"ISO", e.iso_speed},
      {L"focal_length", Suffixed(e.focal_length, L"", L" mm")},
      {L"test_model", list(80, 7, metering >= 1 && metering <= 6 ? metering : -1)},
      {L"flash_lamp", list(81, 2, flash < 0 ? -1 : (flash % 2 == 1 ? 0 : 1))},
      {L"white_balance", list(82, 2, balance < 0 ? -1 : (balance == 0 ? 1 : 0))},
      {L"program", list(83, 9, program >= 1 && program <= 8 ? program : -1)},
  }};
}

std::wstring MapAddress(int vendor, const std::wstring& gps_position) {
  if (gps_position.empty()) return {};
  // Any vendor value other than this one gets the second service's address.
  if (static_cast<MapVendor>(vendor) == MapVendor::kBaidu)
    return L"http://api.map.baidu.com/marker?location=" + gps_position +
           L"&title=Here&content=拍摄地&output=html&coord_type=wgs84&src=ViewPhoto";
  return L"https://apis.map.qq.com/uri/v1/marker?marker=coord:" + gps_position +
         L";title:Here&coord_type=1&referer=ViewPhoto";
}

POINT InfoWindowOrigin(const RECT& button, int window_height, int toolbar_dock) {
  // For example, dock 1 with button top 40 and height 300 gives y = -260. Any other dock gives y =
  // button.bottom.
  return {button.left, toolbar_dock == 1 ? button.top - window_height : button.bottom};
}

}  // namespace popup_dialog
