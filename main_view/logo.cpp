/*
 * Shows the product mark as two picture items, of which only one is visible at a time: id 0 is the
 * large form and id 1 the small one, and kLogoFiles is indexed by these ids. Switch flips the
 * visibility, loads both pictures again only when the window's dpi differs from the dpi they were
 * loaded at, and moves the window to the scaled rectangle of the chosen form. CSwitchLayout then
 * stretches the visible item over the client rectangle.
 */
#include "main_view/logo.h"

#include "basic_lib/scoped_handle.h"
#include "main_view/main_layout.h"
#include "main_view/main_messages.h"
#include "main_view/skin_picture.h"

namespace main_view {
namespace {

constexpr const wchar_t* kLogoFiles[] = {L"logo-main.png", L"logo-mini.png"};  // by item id

std::unique_ptr<widget_window::CWidgetItemImage> LogoItem(int id) {
  auto item = std::make_unique<widget_window::CWidgetItemImage>();
  item->id = id;
  return item;
}

}  // namespace

void CSwitchLayout::Layout(HWND window, int, std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items) {
  RECT client{};
  GetClientRect(window, &client);
  for (const auto& item : items)
    if (item->Is(widget_window::kItemVisible)) item->rect = client;
}

HWND WndMainLogo::Create(HWND parent, UINT id) {
  HWND hwnd = CWidgetWindow::Create(parent, kLargeLogoRect, id, 0x52010000);
  if (!hwnd) return nullptr;
  AddItem(LogoItem(0));
  AddItem(LogoItem(1));
  SetLayout(std::make_unique<CSwitchLayout>());
  Switch(true);
  return hwnd;
}

void WndMainLogo::Switch(bool large) {
  large_ = large;
  if (auto* big = FindItem(0)) big->state = large ? (big->state | widget_window::kItemVisible) : (big->state & ~widget_window::kItemVisible);
  if (auto* mini = FindItem(1)) mini->state = large ? (mini->state & ~widget_window::kItemVisible) : (mini->state | widget_window::kItemVisible);
  // pictures_dpi_ starts at 0, so the Switch(true) from Create loads both pictures.
  if (dpi() != pictures_dpi_) {
    for (int id : {0, 1})
      if (auto* item = static_cast<widget_window::CWidgetItemImage*>(FindItem(id)))
        LoadSkinPicture(kLogoFiles[id], true, item->picture, dpi());
    pictures_dpi_ = dpi();
  }
  const RECT place = basic_lib::ScaleForDpi(large ? kLargeLogoRect : kSmallLogoRect, dpi());
  SetWindowPos(hwnd(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  RecalcLayout();  // the size may be the same while the form changed; this repaints too
}

void WndMainLogo::DrawBackground(HDC dc, const RECT& area) {
  // The brush is made and freed on each paint.
  basic_lib::ScopedBrush canvas(CreateSolidBrush(kCanvasColour));
  FillRect(dc, &area, canvas.get());
}

}  // namespace main_view
