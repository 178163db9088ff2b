/*
 * Runs the drop-down list of a combo as a focused pop-up window. Open records the combo, the
 * callback and the dpi, sizes the rows, and scrolls the selected row into view. It then creates
 * the window under the combo, or above it when there is no room below. StaticWindowProc hands
 * messages to WindowProc, which turns mouse and key input into the hot row and the first row
 * shown. The list ends by Choose or Esc through Close, or by a focus loss through a posted WM_APP
 * that also notes when it closed and for which combo. Paint draws the rows on a cached canvas and
 * copies that canvas to the window.
 */
#include "ui_toolkit/combo_dropdown.h"

#include <windowsx.h>

#include <algorithm>

#include "basic_lib/gdi_draw.h"
#include "basic_lib/gdiplus.h"
#include "basic_lib/window_class.h"
#include "basic_lib/window_binding.h"
#include "basic_lib/dpi_scale.h"
#include "ui_toolkit/painter.h"

namespace ui_toolkit {
namespace {

constexpr wchar_t kDropDownClass[] = L"VistromaComboDropDown";
constexpr int kBorder = 1;
// The most rows shown when the combo has no "droprows" attribute; any further rows scroll.
constexpr int kMaxVisibleRows = 8;
// Default colours: the combo's "dropbkcolor" and "dropbordercolor" can replace the background and
// border, and each element's own colours can replace the hot and chosen fills.
constexpr Argb kDropBack = 0xFFFFFFFF, kDropBorder = 0xFFD6D9DE, kHotBack = 0xFFF2F4F7, kSelectedBack = 0xFFFFF1E6;

// A missing attribute reads as an empty string, and like any value that does not parse it gives
// the fallback.
Argb ColourAttribute(const CControlUI& c, std::wstring_view name, Argb fallback) {
  return ParseColour(c.Attribute(name)).value_or(fallback);
}

}  // namespace

// The handle is cleared before the window is destroyed, so IsOpen is false and a Close reached
// during DestroyWindow returns at once; the user data slot is zeroed before the window goes.
CComboDropDown::~CComboDropDown() {
  if (hwnd_) {
    HWND gone = hwnd_;
    hwnd_ = nullptr;
    SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
    DestroyWindow(gone);
  }
}

// Every child of the combo is a row; before any combo is set there are none.
int CComboDropDown::RowCount() const { return combo_ ? static_cast<int>(combo_->children().size()) : 0; }

bool CComboDropDown::Open(HWND host, int dpi, CControlUI& combo, ChooseFn choose) {
  // Any list already open is closed first; if the class cannot be registered, nothing else
  // changes.
  Close();
  HINSTANCE instance = CToolkit::Get().instance();
  if (!basic_lib::RegisterWindowClassOnce(instance, kDropDownClass, StaticWindowProc, CS_DROPSHADOW,
                                          LoadCursorW(nullptr, IDC_ARROW)))
    return false;
  combo_ = &combo;
  choose_ = std::move(choose);
  dpi_ = dpi;
  // An item height of 0 falls back to 32 at 96 dpi; the result is in host pixels.
  row_height_ = basic_lib::ScaleForDpi(combo.item_height > 0 ? combo.item_height : 32, dpi_);
  const int rows = RowCount();
  const int limit = ParseInt(combo.Attribute(L"droprows")).value_or(kMaxVisibleRows);
  // At least one row and at most the limit. With no "droprows", 3 elements give 3 rows and 20 give
  // 8. An empty combo still gets one empty row, and a limit of 0 or less counts as 1.
  visible_rows_ = std::clamp(rows, 1, std::max(1, limit));
  // The hot row starts on the chosen element; with none chosen (-1), ScrollToShow does nothing and
  // no row is hot.
  hot_ = combo.selected_index;
  first_row_ = 0;
  ScrollToShow(hot_);

  // The combo's rect is in host client coordinates. The pop-up goes to the matching screen point
  // at the combo's bottom left, is at least 40 pixels wide, and has one border pixel above and
  // below the rows.
  POINT below{combo.rect.left, combo.rect.bottom};
  ClientToScreen(host, &below);
  const int width = std::max(combo.rect.width(), 40);
  const int height = visible_rows_ * row_height_ + 2 * kBorder;
  // Kept on the monitor: above the combo when there is no room below it.
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // If the monitor info cannot be read, the list stays below. When it would pass the work area's
  // bottom, it instead ends at the combo's top edge, but never starts above the work area.
  if (GetMonitorInfoW(MonitorFromWindow(host, MONITOR_DEFAULTTONEAREST), &info) &&
      below.y + height > info.rcWork.bottom) {
    POINT above{combo.rect.left, combo.rect.top};
    ClientToScreen(host, &above);
    below.y = std::max<LONG>(info.rcWork.top, above.y - height);
  }
  // This object is the creation parameter. hwnd_ is filled through the binding in
  // StaticWindowProc, which is given that member, so hwnd_ is checked rather than the return
  // value.
  CreateWindowExW(WS_EX_TOOLWINDOW, kDropDownClass, L"", WS_POPUP, below.x, below.y, width, height, host, nullptr,
                  instance, this);
  if (!hwnd_) return false;
  ShowWindow(hwnd_, SW_SHOW);
  // Taking the focus sends keys here and lets a later loss of focus close the list.
  SetFocus(hwnd_);
  return true;
}

void CComboDropDown::Close() {
  if (!hwnd_) return;
  HWND gone = hwnd_;
  hwnd_ = nullptr;
  // An explicit close does not count as a focus dismissal; the WM_APP path sets this again after
  // it calls Close.
  closed_combo_ = nullptr;
  SetWindowLongPtrW(gone, GWLP_USERDATA, 0);
  DestroyWindow(gone);
}

LRESULT CALLBACK CComboDropDown::StaticWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = basic_lib::BoundWindowObject(hwnd, msg, lp, &CComboDropDown::hwnd_);
  // Messages that arrive before the object is bound get the default handling.
  return self ? self->WindowProc(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

int CComboDropDown::RowAt(int y) const {
  if (y < kBorder) return -1;
  // With rows of 32 and first_row_ at 2, y 70 gives (70 - 1) / 32 = 2, which is row 4. The border
  // and the empty space under the last element give -1.
  const int row = first_row_ + (y - kBorder) / row_height_;
  return row < RowCount() && row < first_row_ + visible_rows_ ? row : -1;
}

void CComboDropDown::SetHot(int row) {
  if (row == hot_) return;
  hot_ = row;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void CComboDropDown::ScrollToShow(int row) {
  if (row < 0) return;
  // With 8 rows shown from row 0, row 10 moves the first row to 3 so that row 10 is the last one
  // shown. The clamp keeps the window full whenever there are enough rows.
  if (row < first_row_) first_row_ = row;
  if (row >= first_row_ + visible_rows_) first_row_ = row - visible_rows_ + 1;
  first_row_ = std::clamp(first_row_, 0, std::max(0, RowCount() - visible_rows_));
}

void CComboDropDown::Choose(int row) {
  // The callback is copied and the list closed before it runs. The callback therefore sees the
  // list closed and may open it again, replacing choose_, without destroying the function that is
  // running. A row of -1, as with Enter and no hot row, only closes.
  ChooseFn choose = choose_;
  Close();
  if (choose && row >= 0) choose(row);
}

LRESULT CComboDropDown::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Nonzero tells the system the background is handled; Paint covers the whole client area.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      // For this message, wp carries the device context to draw into.
      Paint(reinterpret_cast<HDC>(wp));
      return 0;
    case WM_MOUSEMOVE:
      // Over the border or empty space, the hot row becomes -1.
      SetHot(RowAt(GET_Y_LPARAM(lp)));
      return 0;
    case WM_LBUTTONUP:
      // Releasing the button over the border or empty space keeps the list open.
      if (const int row = RowAt(GET_Y_LPARAM(lp)); row >= 0) Choose(row);
      return 0;
    case WM_MOUSEWHEEL: {
      const int before = first_row_;
      // One row per wheel notch, and rolling forward scrolls up. A delta of -240 moves the first
      // row down by 2; a delta smaller than one notch moves nothing.
      first_row_ = std::clamp(first_row_ - GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA, 0,
                              std::max(0, RowCount() - visible_rows_));
      if (before != first_row_) InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    }
    case WM_KEYDOWN:
      switch (wp) {
        case VK_ESCAPE:
          Close();
          return 0;
        case VK_RETURN:
          Choose(hot_);
          return 0;
        case VK_UP:
        case VK_DOWN: {
          const int count = RowCount();
          if (count == 0) return 0;
          // From no hot row (-1), both keys land on row 0, since -2 is clamped to 0.
          const int next = std::clamp(hot_ + (wp == VK_UP ? -1 : 1), 0, count - 1);
          // At either end of the list, the first row may change while the hot row stays the same.
          ScrollToShow(next);
          hot_ = -2;  // force the repaint even when the row is the same
          SetHot(next);
          return 0;
        }
      }
      // Other keys get the default handling.
      break;
    case WM_KILLFOCUS:
    case WM_CANCELMODE:
      // Anything else taking the focus dismisses the list, as a system drop-down does.
      PostMessageW(hwnd_, WM_APP, 0, 0);
      return 0;
    case WM_APP:
      // Because the message was posted, this check runs after the focus change has finished; if
      // the focus has come back to the list, it stays open.
      if (GetFocus() != hwnd_) {
        const CControlUI* combo = combo_;
        Close();
        // These are set after Close, which clears closed_combo_, so the click on the combo that
        // took the focus can tell it just closed the list.
        closed_at_ = GetTickCount();
        closed_combo_ = combo;
      }
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void CComboDropDown::Paint(HDC target) {
  RECT client;
  GetClientRect(hwnd_, &client);
  // Nothing is drawn for an empty client area or before a combo is set.
  if (client.right <= 0 || client.bottom <= 0 || !combo_) return;
  // The canvas is made again only when the client size changes.
  if (!canvas_ || canvas_->width() != client.right || canvas_->height() != client.bottom)
    canvas_ = CPicture::Create(client.right, client.bottom);
  if (!canvas_) return;
  const basic_lib::BitmapDc mem(target, canvas_->bitmap());
  {
    // The Graphics object ends with this block, so its drawing is finished before the rows are
    // drawn on the same DC.
    Gdiplus::Graphics g(mem.dc());
    Gdiplus::SolidBrush back(Gdiplus::Color(ColourAttribute(*combo_, L"dropbkcolor", kDropBack)));
    g.FillRectangle(&back, 0, 0, client.right, client.bottom);
    Gdiplus::Pen border(Gdiplus::Color(ColourAttribute(*combo_, L"dropbordercolor", kDropBorder)), 1.0f);
    g.DrawRectangle(&border, 0, 0, client.right - 1, client.bottom - 1);
  }
  const PaintContext ctx{mem.dc(), &layout_, source_, {0, 0}, client, false, dpi_};
  const auto& items = combo_->children();
  for (int row = first_row_; row < std::min(RowCount(), first_row_ + visible_rows_); ++row) {
    CControlUI& item = *items[static_cast<size_t>(row)];
    // Row rectangles are relative to the list: with rows of 32 and first_row_ at 2, row 3 spans y
    // 33 to 65.
    const Rect r{kBorder, kBorder + (row - first_row_) * row_height_, client.right - kBorder,
                 kBorder + (row - first_row_ + 1) * row_height_};
    const bool chosen = row == combo_->selected_index;
    // The hot fill wins over the chosen fill. An element colour of 0 takes the default, and a
    // resulting fill of 0 draws nothing.
    const Argb fill = row == hot_ ? (item.hot_back_colour ? item.hot_back_colour : kHotBack)
                      : chosen    ? (item.selected_back_colour ? item.selected_back_colour : kSelectedBack)
                                  : 0;
    if (fill) {
      Gdiplus::Graphics g(mem.dc());
      Gdiplus::SolidBrush brush{Gdiplus::Color(fill)};
      g.FillRectangle(&brush, r.left, r.top, r.width(), r.height());
    }
    // The element keeps no place in the host window; it borrows the row's for the drawing.
    const Rect kept = item.rect;
    const Rect kept_padding = item.text_padding;
    item.rect = r;
    // An element with no text padding gets 10 on the left and right, for this drawing only.
    if (item.text_padding == Rect{}) item.text_padding = {10, 0, 10, 0};
    PaintControl(ctx, item);
    // Both values are restored, so the tree's arrangement and hit tests are unchanged after
    // painting.
    item.rect = kept;
    item.text_padding = kept_padding;
  }
  // The finished canvas reaches the target in a single copy.
  mem.DrawTo(target, client, &client);
}

}  // namespace ui_toolkit
