/*
 * Fills the information window from the current picture. File facts come from a directory lookup
 * of its path, and size and shooting data come from its loader. InfoFields turns these into one
 * text per named control. InitWindow sets the translated title and labels once and then fills the
 * values, and each picture-change event refills them. Closing only posts the main window's
 * command.
 */
#include "popup_dialog/image_info_wnd.h"

#include <shellapi.h>
#include <shlwapi.h>

#include "app/language.h"
#include "basic_lib/scoped_handle.h"

namespace popup_dialog {
namespace {

constexpr WORD kInfoCommand = 20000;

// Reads the directory entry rather than opening the file. An empty or missing path leaves found
// false and the other facts untouched.
InfoFileFacts FindFileFacts(const std::wstring& path) {
  InfoFileFacts facts;
  if (path.empty()) return facts;
  WIN32_FIND_DATAW data{};
  const basic_lib::ScopedFindHandle find(FindFirstFileW(path.c_str(), &data));
  if (!find.valid()) return facts;
  facts.found = true;
  facts.file_name = data.cFileName;
  wchar_t size[64] = {};
  // Joins the two 32-bit halves. For example, high 1 and low 0 give 4294967296 bytes.
  const ULONGLONG bytes = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  if (StrFormatByteSizeW(static_cast<LONGLONG>(bytes), size, 64)) facts.capacity = size;
  FILETIME local{};
  // A zero write time is not converted. A set one is shifted to local time before being split into
  // date fields.
  if ((data.ftLastWriteTime.dwLowDateTime || data.ftLastWriteTime.dwHighDateTime) &&
      FileTimeToLocalFileTime(&data.ftLastWriteTime, &local))
    FileTimeToSystemTime(&local, &facts.modified);
  return facts;
}

}  // namespace

WndShowExif2::WndShowExif2(const image::CCurrentPicture& picture, HWND main_window)
    : CWindowUI(L"imginfo.xml", L"WndShowExif2"), picture_(picture), main_window_(main_window) {}

bool WndShowExif2::Create(const RECT& button, int toolbar_dock) {
  // The layout draws the frame and the title strip (dragged as a caption), so no system frame.
  if (!CWindowUI::Create(main_window_, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0)) return false;
  Place(button, toolbar_dock);
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  return true;
}

void WndShowExif2::Place(const RECT& button, int toolbar_dock) {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  // The window's current height lets InfoWindowOrigin put it above the button for dock 1, and
  // below it otherwise.
  const POINT at = InfoWindowOrigin(button, r.bottom - r.top, toolbar_dock);
  SetWindowPos(hwnd(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WndShowExif2::InitWindow() {
  // The title and the labels in the user's language where the pack has them: the information button's
  // tooltip, and keys 1-19 of the section of the lists.
  const std::wstring title = app::GetLanguageString(L"TOOLBAR", L"1");
  if (ui_toolkit::CControlUI* c = FindControl(L"title"); c && !title.empty()) SetText(c, title);
  const app::CMultiLanguageLoader texts(L"EXIF");
  for (size_t i = 1; i <= kInfoFieldCount; ++i) {
    const std::wstring text = texts.GetText(static_cast<int>(i));
    if (ui_toolkit::CControlUI* c = FindControl(L"label" + std::to_wstring(i)); c && !text.empty()) SetText(c, text);
  }
  RefreshInfo();
}

void WndShowExif2::RefreshInfo() {
  if (!hwnd()) return;
  const auto loader = picture_.GetLoader();
  const auto [w, h] = image::GetOrientedSize(loader.get());
  // Maps a list key to that key's string in the EXIF section, which is the slash-separated list
  // ListItem picks from.
  const auto lists = [](int key) { return app::GetLanguageString(L"EXIF", std::to_wstring(key).c_str()); };
  // A null loader passes no EXIF record, so only the file facts and size are read from real data.
  for (const InfoField& field : InfoFields(FindFileFacts(picture_.GetPath()), w, h, loader ? &loader->info : nullptr, lists))
    if (ui_toolkit::CControlUI* c = FindControl(field.control)) SetText(c, field.text);
}

void WndShowExif2::OnUIEvent(const widget_window::CUIEventParam& event) {
  if (event.GetEventId() == widget_window::CUIEventViewImageChanged::Id()) RefreshInfo();
}

void WndShowExif2::Notify(ui_toolkit::TNotifyUI& msg) {
  // Only a click on "cls" is handled. The posted command leaves closing to the main window.
  if (msg.type == L"click" && msg.sender && msg.sender->name == L"cls")
    PostMessageW(main_window_, WM_COMMAND, kInfoCommand, 0);
}

void OpenShootingLocation(HWND owner, const std::wstring& gps_position, int map_vendor) {
  const std::wstring address = MapAddress(map_vendor, gps_position);
  if (!address.empty()) ShellExecuteW(owner, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace popup_dialog
