/*
 * Sets each item's rectangle from the window's client size and dpi, chosen by the item's id. Items
 * with other ids keep their rectangle.
 */
#include "main_view/view_layout.h"

#include "basic_lib/dpi_scale.h"
#include "main_view/view_item_geometry.h"
#include "main_view/view_items.h"

namespace main_view {
namespace {

SIZE SizeOf(const RECT& r) { return {r.right - r.left, r.bottom - r.top}; }

}  // namespace

void CMainViewLayout::Layout(HWND window, int dpi, std::vector<std::unique_ptr<widget_window::CWidgetItem>>& items) {
  RECT client{};
  GetClientRect(window, &client);
  const SIZE size = SizeOf(client);
  const int arrow_width = basic_lib::ScaleForDpi(arrow_width_, dpi);
  widget_window::CWidgetItem* slogan = nullptr;
  // The slogan is found first because placing the open button needs its size and also rewrites its
  // rectangle, whatever order the items come in.
  for (const auto& item : items)
    if (item->id == kItemSlogan) slogan = item.get();
  for (const auto& item : items) {
    switch (item->id) {
      case kItemArrowLeft:
        item->rect = {0, 0, arrow_width, size.cy};
        break;
      case kItemArrowRight:
        item->rect = {size.cx - arrow_width, 0, size.cx, size.cy};
        break;
      case kItemLoadError:
      case kItemLoading:
        item->rect = client;
        break;
      case kItemOpenButton: {
        // Both sizes are read from the current rectangles, which placement keeps the same size, so
        // repeated layouts stay stable. With no slogan, the button is placed as if the slogan had
        // zero size.
        const SIZE slogan_size = slogan ? SizeOf(slogan->rect) : SIZE{0, 0};
        const WelcomePlacement p = PlaceWelcome(size, slogan_size, SizeOf(item->rect), dpi);
        item->rect = p.button;
        if (slogan) slogan->rect = p.slogan;
        break;
      }
      case kItemMissingTip:
      case kItemSavingTip:
        item->rect = CentredTip(size, dpi);
        break;
      default:
        break;
    }
  }
}

}  // namespace main_view
