/*
 * Builds the window title from a picture's file name, size, megapixel count, date taken, folder
 * position and zoom, using the texts in texts_. SetPicture and SetPosition only store their parts.
 * SetSize and SetZoomPercent store and then call UpdateTitle. UpdateTitle measures the title in
 * the caption control's font, tells the main window the width when it changed, and sets both the
 * caption's and the main window's text.
 */
#include "view_render/title_info.h"

#include <cwchar>
#include <vector>

#include "basic_lib/scoped_handle.h"

namespace view_render {

std::wstring MegapixelText(long long width, long long height, const TitleTexts& t) {
  const long long p = width * height;
  wchar_t text[128];
  if (t.chinese) {
    // Below 10,000,000 pixels the count is in units of 1,000,000, above it in units of 10,000,000.
    // For example, 24,000,000 gives 2 and 4 with key11 and key12, and 20,000,000 gives 2 with
    // key10.
    if (p < 1000000) return {};
    if (p < 10000000) {
      swprintf(text, 128, L"%ls%lld%ls", t.key13.c_str(), p / 1000000, t.key12.c_str());
      return text;
    }
    const long long d = p / 10000000, r = (p % 10000000) / 1000000;
    if (r != 0) swprintf(text, 128, L"%lld%ls%lld%ls", d, t.key11.c_str(), r, t.key12.c_str());
    else swprintf(text, 128, L"%lld%ls", d, t.key10.c_str());
    return text;
  }
  // 1,000,000 pixels or fewer gives nothing. 12,345,678 gives "12M " and key10, truncated rather
  // than rounded.
  if (p <= 1000000) return {};
  swprintf(text, 128, L"%lldM %ls", p / 1000000, t.key10.c_str());
  return text;
}

std::wstring DateText(const std::wstring& date, const TitleTexts& t) {
  std::vector<std::wstring> parts;
  std::wstring part;
  // Splits on spaces and colons and drops empty pieces, so a Y:M:D h:m:s value gives six parts.
  for (wchar_t ch : date) {
    if (ch == L' ' || ch == L':') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += ch;
    }
  }
  if (!part.empty()) parts.push_back(part);
  // Otherwise only the first three parts are kept, each followed by its own text.
  if (parts.size() != 6 || !t.cjk) return date;
  return parts[0] + t.key30 + parts[1] + t.key31 + parts[2] + t.key32;
}

std::wstring PositionText(int index, int count, const TitleTexts& t) {
  // index is zero-based but shown one-based, so index 4 of 12 gives 5/12 between key40 and key41.
  return t.key40 + std::to_wstring(index + 1) + L"/" + std::to_wstring(count) + t.key41;
}

std::wstring ComposeTitle(const std::wstring& file_name, int width, int height, const std::wstring& megapixels,
                          const std::wstring& date, const std::wstring& position, int zoom_percent) {
  if (file_name.empty()) return {};
  // A width of 0 leaves only the name and position.
  if (width == 0) return file_name + L" - " + position;
  std::wstring shown = file_name;
  if (shown.size() > 10) {
    const size_t dot = file_name.find_last_of(L'.');
    // Longer names keep their first 10 characters, then "...", then the extension, so
    // a_long_picture_name.png becomes a_long_pic...png. With no dot, the whole name follows.
    shown = file_name.substr(0, 10) + L"..." + (dot == std::wstring::npos ? file_name : file_name.substr(dot + 1));
  }
  std::wstring title = shown + L" ( " + std::to_wstring(width) + L"x" + std::to_wstring(height);
  if (!megapixels.empty()) title += L" , " + megapixels;
  if (!date.empty()) title += L" , " + date;
  return title + L" ) - " + position + L" " + std::to_wstring(zoom_percent) + L"%";
}

void CTitleInfo::SetPicture(const std::wstring& path, int width, int height, const std::wstring& date_taken) {
  const size_t slash = path.find_last_of(L"\\/");
  file_name_ = slash == std::wstring::npos ? path : path.substr(slash + 1);
  width_ = width;
  height_ = height;
  position_.clear();
  // Position is cleared until SetPosition is called, and neither this method nor SetPosition
  // refreshes the title.
  zoom_percent_ = 100;
  date_ = date_taken.empty() ? std::wstring() : DateText(date_taken, texts_);
}

void CTitleInfo::SetPosition(int index, int count) { position_ = PositionText(index, count, texts_); }

void CTitleInfo::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  UpdateTitle();
}

void CTitleInfo::SetZoomPercent(double ratio) {
  // Truncated, so a ratio of 0.999 gives 99.
  zoom_percent_ = static_cast<int>(ratio * 100);
  UpdateTitle();
}

std::wstring CTitleInfo::Title() const {
  return ComposeTitle(file_name_, width_, height_, MegapixelText(width_, height_, texts_), date_, position_,
                      zoom_percent_);
}

void CTitleInfo::UpdateTitle() {
  HWND main = main_window_ ? main_window_() : nullptr;
  HWND caption = main ? GetDlgItem(main, kCaptionControlId) : nullptr;
  if (!caption) return;
  const std::wstring title = Title();
  SIZE extent{};
  {
    const basic_lib::ScopedWindowDc dc(caption);
    const auto font_handle = reinterpret_cast<HGDIOBJ>(SendMessageW(caption, WM_GETFONT, 0, 0));
    const basic_lib::ScopedSelectObject font(dc.get(), font_handle);
    GetTextExtentPoint32W(dc.get(), title.c_str(), static_cast<int>(title.size()), &extent);
  }
  RECT r{};
  GetClientRect(caption, &r);
  // Sent before the text is set, only when the measurement succeeded and differs from the
  // caption's client width.
  if (extent.cx != 0 && extent.cx != r.right - r.left) SendMessageW(main, WM_APP_TITLE_WIDTH, static_cast<WPARAM>(extent.cx), 29);
  SetWindowTextW(caption, title.c_str());
  // An empty title gives the main window a fixed name instead.
  SetWindowTextW(main, title.empty() ? L"Vistroma" : title.c_str());
}

}  // namespace view_render
