/*
 * Paints toolbar and menu-bar buttons from cells of a shared, premultiplied sprite sheet, and
 * places them through the layout functions. Each layout collects the items' groups in order and
 * writes back one rectangle per item.
 */
#include "main_view/toolbar_buttons.h"

#include <string>

#include "basic_lib/dpi_scale.h"

#include "app/language.h"
#include "main_view/skin_picture.h"
#include "main_view/toolbar_layout.h"

namespace wnd_main_toolbar {
namespace {

using widget_window::kItemChecked;
using widget_window::kItemEnabled;
using widget_window::kItemHover;
using widget_window::kItemPressed;

void DrawCell(HDC dc, const widget_window::CWidgetItem& item, const std::wstring& file, int column, int row) {
  const auto sheet = main_view::SharedSkinPicture(file.c_str(), true, item.dpi);
  if (!sheet->IsValid()) return;  // a missing sheet: the button keeps its place, tooltip and click
  const int w = item.rect.right - item.rect.left, h = item.rect.bottom - item.rect.top;
  // The cell is cut at 100 % and scaled as the sheet was, so the sheet's columns add up exactly.
  const int w1 = MulDiv(w, basic_lib::kBaseDpi, item.dpi), h1 = MulDiv(h, basic_lib::kBaseDpi, item.dpi);
  // At 144 dpi a 36-pixel button gives MulDiv(36, 96, 144) = 24, so column 3 spans 72 to 96 before
  // being scaled like the sheet.
  const RECT cell = basic_lib::ScaleForDpi(RECT{column * w1, row * h1, (column + 1) * w1, (row + 1) * h1}, item.dpi);
  sheet->Draw(dc, 0, 0, w, h, &cell);
}

template <typename Place>
void PlaceItems(HWND window, int dpi, std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items, Place place) {
  RECT client{};
  GetClientRect(window, &client);
  std::vector<int> groups;
  groups.reserve(items.size());
  for (const auto& item : items) groups.push_back(item->group);
  const std::vector<RECT> rects = place(client.right, groups, dpi);
  // The placement function returns one rectangle per group, matched to the items by position.
  for (size_t i = 0; i < items.size(); ++i) items[i]->rect = rects[i];
}

}  // namespace

CToolbarButton::CToolbarButton(int command, std::wstring sheet, int column, int tooltip_key, int group)
    : sheet(std::move(sheet)), column(column) {
  id = command;
  // this-> is needed because the parameter hides the member.
  this->group = group;
  SetTooltipKey(tooltip_key);
}

void CToolbarButton::SetTooltipKey(int key) {
  // The key is looked up as its decimal text, so key 3 reads the entry "3".
  text = app::GetLanguageString(L"TOOLBAR", std::to_wstring(key).c_str());
}

void CToolbarButton::Paint(HDC dc) {
  // Disabled wins over every other state; hover, press and check share one highlighted row.
  const int row = !(state & kItemEnabled) ? 2 : (state & (kItemHover | kItemPressed | kItemChecked)) ? 1 : 0;
  DrawCell(dc, *this, sheet, column, row);
}

void CToolbarButton2::Paint(HDC dc) {
  // Pressed or checked wins over hover, and disabled wins over both; the button's own column is
  // used only in the normal state.
  const int cell = !(state & kItemEnabled)                     ? 3
                   : (state & (kItemPressed | kItemChecked)) ? 2
                   : (state & kItemHover)                      ? 1
                                                               : column;
  DrawCell(dc, *this, sheet, cell, 0);
}

void CToolbarButtonLayout::Layout(HWND window, int dpi,
                                  std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items) {
  PlaceItems(window, dpi, items, main_view::ToolbarButtonRects);
}

void CToolbarButtonLayout2::Layout(HWND window, int dpi,
                                   std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items) {
  PlaceItems(window, dpi, items, main_view::MenubarButtonRects);
}

}  // namespace wnd_main_toolbar
