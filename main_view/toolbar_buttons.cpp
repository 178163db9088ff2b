#include "main_view/toolbar_buttons.h"

#include <string>

#include "app/language.h"
#include "main_view/toolbar_layout.h"

namespace wnd_main_toolbar {
namespace {

using widget_window::kItemChecked;
using widget_window::kItemEnabled;
using widget_window::kItemHover;
using widget_window::kItemPressed;

void DrawCell(HDC dc, const image::FCObjImage* sheet, const RECT& rect, int column, int row) {
  if (!sheet || !sheet->IsValid()) return;  // a missing sheet: the button keeps its place, tooltip and click
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  const RECT cell{column * w, row * h, (column + 1) * w, (row + 1) * h};
  sheet->Draw(dc, 0, 0, w, h, &cell);
}

template <typename Place>
void PlaceItems(HWND window, std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items, Place place) {
  RECT client{};
  GetClientRect(window, &client);
  std::vector<int> groups;
  groups.reserve(items.size());
  for (const auto& item : items) groups.push_back(item->group);
  const std::vector<RECT> rects = place(client.right, groups);
  for (size_t i = 0; i < items.size(); ++i) items[i]->rect = rects[i];
}

}  // namespace

CToolbarButton::CToolbarButton(int command, std::shared_ptr<const image::FCObjImage> sheet, int column,
                               int tooltip_key, int group)
    : sheet(std::move(sheet)), column(column) {
  id = command;
  this->group = group;
  SetTooltipKey(tooltip_key);
}

void CToolbarButton::SetTooltipKey(int key) {
  text = app::GetLanguageString(L"TOOLBAR", std::to_wstring(key).c_str());
}

void CToolbarButton::Paint(HDC dc) {
  const int row = !(state & kItemEnabled) ? 2 : (state & (kItemHover | kItemPressed | kItemChecked)) ? 1 : 0;
  DrawCell(dc, sheet.get(), rect, column, row);
}

void CToolbarButton2::Paint(HDC dc) {
  const int cell = !(state & kItemEnabled)                     ? 3
                   : (state & (kItemPressed | kItemChecked)) ? 2
                   : (state & kItemHover)                      ? 1
                                                               : column;
  DrawCell(dc, sheet.get(), rect, cell, 0);
}

void CToolbarButtonLayout::Layout(HWND window, std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items) {
  PlaceItems(window, items, main_view::ToolbarButtonRects);
}

void CToolbarButtonLayout2::Layout(HWND window, std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items) {
  PlaceItems(window, items, main_view::MenubarButtonRects);
}

}  // namespace wnd_main_toolbar
