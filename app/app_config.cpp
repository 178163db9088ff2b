/*
 * Loads and saves the user's settings in an INI file through the Windows private-profile
 * functions, and turns each raw value into a member by the rules in config_rules. The constructor
 * runs Load, then SelectLanguageFile, then builds the canvas brush from the colour just loaded.
 * Load records whether a language was stored and snapshots the lock-screen values. Save compares
 * against those snapshots to decide whether the lock-screen section is written at all. The window
 * position is kept as text in last_position: CaptureWindowPlacement fills it and
 * ApplyStartPlacement reads it back.
 */
#include "app/app_config.h"

#include "basic_lib/singleton.h"
#include "basic_lib/unicode_ini.h"

#include <vector>

#include "app/app_paths.h"
#include "app/config_rules.h"
#include "app/language.h"
#include "app/my_log.h"

namespace app {
namespace {

constexpr wchar_t kApp[] = L"app";
constexpr wchar_t kLockscreen[] = L"lockscreen";
// A profile value is one line and cannot hold a newline, so getting this default back means the
// key is absent.
constexpr wchar_t kAbsent[] = L"\n";

// The work area of the primary display, without the taskbar; if the call fails, the rectangle
// stays all zeros.
PlacementRect WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return {work.left, work.top, work.right, work.bottom};
}

}  // namespace

CAppConfig& CAppConfig::Get() { return basic_lib::CSingletonT<CAppConfig>::Instance(); }

CAppConfig::CAppConfig() : CAppConfig(GetDataFolder() + L"config.ini") {}

CAppConfig::CAppConfig(std::wstring file) : file_(std::move(file)) {
  Load();
  // Order matters: SelectLanguageFile needs language_id and had_language_id_ as Load left them,
  // and it overwrites language_id with the file it chose.
  SelectLanguageFile(*this, had_language_id_);
  canvas_brush_.reset(CreateSolidBrush(canvas_back_color));
}

bool CAppConfig::ReadNumber(const wchar_t* section, const wchar_t* key, std::int64_t& out) const {
  wchar_t buffer[32] = {};
  // 32 characters hold any signed 64-bit decimal; longer text is cut by the API before it is
  // parsed.
  GetPrivateProfileStringW(section, key, kAbsent, buffer, 32, file_.c_str());
  // An empty value counts as absent too, so the member keeps its default or earlier value.
  if (buffer[0] == L'\0' || wcscmp(buffer, kAbsent) == 0) return false;
  out = ParseProfileInt64(buffer);
  return true;
}

bool CAppConfig::ReadText(const wchar_t* section, const wchar_t* key, std::wstring& out) const {
  std::vector<wchar_t> buffer(256);
  DWORD n = GetPrivateProfileStringW(section, key, kAbsent, buffer.data(), 256, file_.c_str());
  // The API returns at most size minus 1 characters when it truncates (255 here), so a count of
  // 249 or more is treated as possibly cut and the key is read again into 4096 characters.
  if (n >= 249) {
    buffer.assign(4096, L'\0');
    n = GetPrivateProfileStringW(section, key, kAbsent, buffer.data(), 4096, file_.c_str());
  }
  // n excludes the terminator, so value holds exactly the characters read.
  const std::wstring value(buffer.data(), n);
  if (value.empty() || value == kAbsent) return false;
  out = value;
  return true;
}

void CAppConfig::ReadFlag(const wchar_t* key, int& member) const {
  // Any non-zero number, for example 5 or -1, becomes 1; an absent key leaves the member
  // unchanged.
  if (std::int64_t v; ReadNumber(kApp, key, v)) member = ToFlag(v);
}

void CAppConfig::ReadClamped(const wchar_t* key, int& member, int low, int high) const {
  // Example: view_margin 200 becomes 64; 4294967300 has low 32 bits 4, so as max_zoom_ratio it
  // becomes 4.
  if (std::int64_t v; ReadNumber(kApp, key, v)) member = Clamp32(v, low, high);
}

void CAppConfig::Load() {
  VLOG_INFO << L"CAppConfig:" << file_;
  ReadClamped(L"max_zoom_ratio", max_zoom_ratio, 4, 32);
  ReadClamped(L"view_margin", view_margin, 0, 64);
  if (std::wstring text; ReadText(kApp, L"canvas_back_color", text))
    if (const auto colour = ParseCanvasColour(text)) canvas_back_color = *colour;
  ReadFlag(L"hardware_zoom", hardware_zoom);
  ReadFlag(L"gps_map_vendor", gps_map_vendor);
  ReadFlag(L"toolbar_dock", toolbar_dock);
  // Reset before the read so the flag reflects only this load.
  had_language_id_ = false;
  if (std::wstring text; ReadText(kApp, L"language_id", text)) {
    language_id = text;
    had_language_id_ = true;
  }
  ReadFlag(L"show_delete_confirm", show_delete_confirm);
  ReloadWheelKeys();
  ReadFlag(L"double_click_action", double_click_action);
  ReadFlag(L"view_folder_loop", view_folder_loop);
  ReadFlag(L"rotate_auto_save", rotate_auto_save);
  ReadFlag(L"long_image_mode", long_image_mode);
  ReadClamped(L"save_jpeg_quality", save_jpeg_quality, 0, 100);
  ReadFlag(L"preload_enable", preload_enable);
  ReadFlag(L"orientation_by_tag", orientation_by_tag);
  ReadFlag(L"ignore_embedded_icc", ignore_embedded_icc);
  ReadFlag(L"only_one_instance", only_one_instance);
  ReadFlag(L"completely_exit", completely_exit);
  ReadFlag(L"set_default_viewer", set_default_viewer);
  ReadFlag(L"default_viewer_start_tip", default_viewer_start_tip);
  ReadFlag(L"user_set_default_viewer", user_set_default_viewer);
  if (std::int64_t v; ReadNumber(kLockscreen, L"enable", v)) {
    VLOG_INFO << L"CAppConfig enable:" << v;
    // Only exactly 1 enables; 2 or -1 give 0, unlike ReadFlag.
    lockscreen_enable = v == 1 ? 1 : 0;
  }
  if (std::int64_t v; ReadNumber(kLockscreen, L"time", v)) lockscreen_time = Low32(v);
  if (std::int64_t v; ReadNumber(kLockscreen, L"default_opt_time", v)) lockscreen_default_opt_time = Low32(v);
  if (std::int64_t v; ReadNumber(kLockscreen, L"user_changed_time", v)) lockscreen_user_changed_time = ToFlag(v);
  // Snapshots of what was loaded (or the defaults). Save compares against them to tell whether the
  // lock-screen settings changed in this process.
  enable_snapshot_ = lockscreen_enable;
  time_snapshot_ = lockscreen_time;
}

void CAppConfig::ReloadWheelKeys() {
  // The favourite flag is read first: it decides what the action becomes.
  ReadFlag(L"show_wheel_favorite", show_wheel_favorite);
  // The favourite is passed as 0 here: 99 stays kAsk, 0 gives kTurnPages, and any other number
  // gives kZoom.
  if (std::int64_t v; ReadNumber(kApp, L"mouse_wheel_action", v)) mouse_wheel_action = NormaliseWheelAction(v, 0);
  // With the favourite at 0 and no key present, the action keeps its current value.
  if (show_wheel_favorite == 1) mouse_wheel_action = WheelAction::kAsk;
}

int CAppConfig::ReadSnipHotkey() const {
  std::int64_t v = 0;
  // The stored value is cut to its low 32 bits; an absent key gives 0.
  return ReadNumber(L"Default", L"sniptool_hotkey", v) ? Low32(v) : 0;
}

void CAppConfig::WriteSnipHotkey(int hotkey) const { Write(L"Default", L"sniptool_hotkey", hotkey); }

void CAppConfig::Write(const wchar_t* section, const wchar_t* key, const std::wstring& value) const {
  WritePrivateProfileStringW(section, key, value.c_str(), file_.c_str());
}

void CAppConfig::Write(const wchar_t* section, const wchar_t* key, std::int64_t value) const {
  // Numbers are written as decimal text, which ParseProfileInt64 reads back unchanged.
  Write(section, key, std::to_wstring(value));
}

void CAppConfig::Save() {
  basic_lib::EnsureUnicodeIni(file_);  // so a language or place name outside the ANSI code page survives
  Write(kApp, L"last_position", last_position);
  Write(kApp, L"max_zoom_ratio", max_zoom_ratio);
  Write(kApp, L"view_margin", view_margin);
  Write(kApp, L"canvas_back_color", FormatCanvasColour(canvas_back_color));
  Write(kApp, L"hardware_zoom", hardware_zoom);
  Write(kApp, L"gps_map_vendor", gps_map_vendor);
  Write(kApp, L"toolbar_dock", toolbar_dock);
  Write(kApp, L"language_id", language_id);
  Write(kApp, L"show_delete_confirm", show_delete_confirm);
  Write(kApp, L"mouse_wheel_action", ProfileNumber(mouse_wheel_action));
  Write(kApp, L"show_wheel_favorite", show_wheel_favorite);
  Write(kApp, L"double_click_action", double_click_action);
  Write(kApp, L"view_folder_loop", view_folder_loop);
  Write(kApp, L"rotate_auto_save", rotate_auto_save);
  Write(kApp, L"long_image_mode", long_image_mode);
  Write(kApp, L"save_jpeg_quality", save_jpeg_quality);
  Write(kApp, L"preload_enable", preload_enable);
  // A fixed 3 is written on every save; no member holds it and Load does not read it.
  Write(kApp, L"preload_thread", 3);
  Write(kApp, L"orientation_by_tag", orientation_by_tag);
  Write(kApp, L"ignore_embedded_icc", ignore_embedded_icc);
  Write(kApp, L"only_one_instance", only_one_instance);
  Write(kApp, L"set_default_viewer", set_default_viewer);
  Write(kApp, L"default_viewer_start_tip", default_viewer_start_tip);
  Write(kApp, L"completely_exit", completely_exit);
  Write(kApp, L"user_set_default_viewer", user_set_default_viewer);

  // The lock-screen block belongs to the installer and the tray unless the user changed it here.
  std::int64_t user_changed = 0;
  // Once a save has set user_changed_setting, every later save writes the block even when nothing
  // changed.
  const bool changed_before = ReadNumber(kLockscreen, L"user_changed_setting", user_changed) && user_changed != 0;
  // Example: the file held enable 0 and time 210; if the user sets the time to 300, it differs
  // from time_snapshot_ and all five keys are written.
  if (changed_before || lockscreen_enable != enable_snapshot_ || lockscreen_time != time_snapshot_) {
    Write(kLockscreen, L"enable", lockscreen_enable);
    Write(kLockscreen, L"time", lockscreen_time);
    Write(kLockscreen, L"user_changed_time", lockscreen_user_changed_time);
    Write(kLockscreen, L"user_changed_setting", 1);
    Write(kLockscreen, L"default_opt_time", lockscreen_default_opt_time);
  }
}

void CAppConfig::CaptureWindowPlacement(HWND window) {
  // "MAX" is rejected by ParsePlacement, so the next start maximises the window.
  if (IsZoomed(window)) {
    last_position = L"MAX";
    return;
  }
  RECT r{};
  GetWindowRect(window, &r);
  // Example: left 100, top 50, right 900, bottom 650 give "100_50_900_650".
  last_position = FormatPlacement({r.left, r.top, r.right, r.bottom});
}

void CAppConfig::ApplyStartPlacement(HWND window) {
  const PlacementRect work = WorkArea();
  // The default rectangle stays in last_position, so a Save made before any capture writes it.
  if (last_position.empty()) last_position = FormatPlacement(DefaultStartRect(work));
  // Unparsable text, "MAX", or a rectangle under 700 by 500 after fitting all lead to maximise.
  const StartPlacement place = DecideStartPlacement(last_position, work);
  if (place.maximise) {
    ShowWindow(window, SW_SHOWMAXIMIZED);
    return;
  }
  SetWindowPos(window, nullptr, place.rect.left, place.rect.top, place.rect.width(), place.rect.height(),
               SWP_NOACTIVATE | SWP_NOZORDER);
}

}  // namespace app
