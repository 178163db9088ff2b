/*
 * Implements the widget window. StaticWindowProc binds each HWND to its CWidgetWindow and forwards
 * messages to WindowProc, which lays items out on WM_SIZE, paints them, tracks hover and runs
 * presses. RecalcLayout stamps the window's dpi on every item, lets the layout place them, then
 * rebuilds the tooltip with one tool per visible item. OnLButtonDown runs a capture loop that
 * keeps the pressed item's hover bit in step with the pointer, then hands the release to
 * OnMouseUp. FCTimerNotify routes thread timer ids to objects through a map shared by all
 * instances and freed with the last one.
 */
#include "widget_window/widget_window.h"

#include <windowsx.h>
#include <commctrl.h>

#include <map>

#include "basic_lib/gdi_draw.h"
#include "basic_lib/mouse_capture.h"
#include "basic_lib/window_binding.h"
#include "basic_lib/window_class.h"
#include "basic_lib/window_dpi.h"

namespace widget_window {
namespace {

constexpr wchar_t kWidgetClass[] = L"VistromaWidgetWindow";

HFONT MakeDefaultFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTW lf = metrics.lfMenuFont;
  const basic_lib::ScopedWindowDc screen(nullptr);
  // MulDiv(90, dpi, 720) turns 9 points into pixels for the screen: at 96 dpi that is 90*96/720 =
  // 12. It is made negative so the font matches by character height.
  lf.lfHeight = -MulDiv(90, GetDeviceCaps(screen.get(), LOGPIXELSY), 720);  // 9 points
  return CreateFontIndirectW(&lf);
}

// Maps timer ids to objects. The first FCTimerNotify creates the map and the last one deletes it;
// g_timer_objects counts the live objects.
std::map<UINT_PTR, FCTimerNotify*>* g_timers = nullptr;
int g_timer_objects = 0;

}  // namespace

HFONT DefaultWidgetFont() {
  static HFONT font = MakeDefaultFont();
  return font;
}

void CWidgetItem::AddTool(HWND tooltip, HWND window, UINT tool_id) {
  // An item without text, or a window without a tooltip, adds no tool. The tool's rect is the
  // item's rect at the moment it is added.
  if (text.empty() || !tooltip) return;
  TOOLINFOW info{};
  info.cbSize = sizeof(info);
  info.uFlags = TTF_SUBCLASS;
  info.hwnd = window;
  info.uId = tool_id;
  info.rect = rect;
  info.lpszText = text.data();
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void FCTrackMouseHover::TrackMessage(HWND hwnd, UINT msg) {
  // Only the first move after entering asks for TME_LEAVE. WM_MOUSELEAVE clears tracking_, so the
  // next move enters again. If TrackMouseEvent fails, tracking_ stays false and the next move
  // calls OnMouseEnter again.
  if (msg == WM_MOUSEMOVE && !tracking_) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd, 0};
    tracking_ = TrackMouseEvent(&tme) != FALSE;
    OnMouseEnter();
    InvalidateRect(hwnd, nullptr, FALSE);
  } else if (msg == WM_MOUSELEAVE && tracking_) {
    tracking_ = false;
    OnMouseLeave();
    InvalidateRect(hwnd, nullptr, FALSE);
  }
}

CWidgetWindow::~CWidgetWindow() {
  if (tooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  if (hwnd_ && IsWindow(hwnd_)) {
    // Unbinds the object before destroying the window, the same step StaticWindowProc takes on
    // WM_NCDESTROY.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

HWND CWidgetWindow::Create(HWND parent, const RECT& r, UINT id, DWORD style) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  dpi_ = basic_lib::WindowDpi(parent);
  basic_lib::RegisterWindowClassOnce(instance, kWidgetClass, StaticWindowProc, CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
  // Create returns hwnd_ rather than the call's result. The binding in StaticWindowProc, which is
  // handed the hwnd_ member, fills it in during creation; it stays null if creation fails.
  CreateWindowExW(0, kWidgetClass, L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, this);
  return hwnd_;
}

LRESULT CALLBACK CWidgetWindow::StaticWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = basic_lib::BoundWindowObject(hwnd, msg, lp, &CWidgetWindow::hwnd_);
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  // WM_NCDESTROY is the last message. After hwnd_ is nulled, WindowProc skips hover tracking and
  // returns 0 instead of calling DefWindowProcW.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return self->WindowProc(msg, wp, lp);
}

LRESULT CWidgetWindow::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  // TrackMessage runs for every message. On WM_MOUSELEAVE it calls the OnMouseLeave override,
  // which clears the hovered item.
  if (hwnd_) TrackMessage(hwnd_, msg);
  switch (msg) {
    case WM_SIZE:
      RecalcLayout();
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Nothing is erased, because Paint covers the whole update area from its memory bitmap.
      return 1;
    case WM_MOUSEMOVE:
      UpdateHover(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
      return 0;
  }
  return hwnd_ ? DefWindowProcW(hwnd_, msg, wp, lp) : 0;
}

void CWidgetWindow::PreTranslateMessage(const MSG& msg) {
  if (tooltip_ && IsWindow(tooltip_))
    SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void CWidgetWindow::AddItem(std::unique_ptr<CWidgetItem> item, int index) {
  if (index == -1) items_.push_back(std::move(item));
  else if (index >= 0 && index <= static_cast<int>(items_.size())) items_.insert(items_.begin() + index, std::move(item));
  // Any other index: the item goes with the unique_ptr.
}

void CWidgetWindow::RemoveItem(int id) {
  // Every item with this id is destroyed, and pointers to it from FindItem or HitTest are left
  // dangling.
  std::erase_if(items_, [id](const std::unique_ptr<CWidgetItem>& item) { return item->id == id; });
}

CWidgetItem* CWidgetWindow::FindItem(int id) const {
  for (const auto& item : items_)
    if (item->id == id) return item.get();
  return nullptr;
}

CWidgetItem* CWidgetWindow::HitTest(int x, int y) const {
  const POINT pt{x, y};
  for (const auto& item : items_)
    if (PtInRect(&item->rect, pt) && item->Is(kItemVisible | kItemEnabled)) return item.get();
  return nullptr;
}

void CWidgetWindow::Invalidate(const RECT* r) const {
  if (hwnd_) InvalidateRect(hwnd_, r, FALSE);
}

void CWidgetWindow::UpdateHover(int x, int y) {
  CWidgetItem* now = HitTest(x, y);
  CWidgetItem* before = nullptr;
  // If several items carry the hover bit, the last one in the list is taken.
  for (const auto& item : items_)
    if (item->state & kItemHover) before = item.get();
  // OnMouseLeave passes -65535, so no item is hit and the hovered one loses its bit.
  if (now == before) return;
  if (before) {
    before->state &= ~kItemHover;
    before->OnMouseLeave();
    Invalidate(&before->rect);
  }
  if (now) {
    now->state |= kItemHover;
    now->OnMouseEnter();
    Invalidate(&now->rect);
  }
}

void CWidgetWindow::CreateToolTip() {
  // Without an owner (it is topmost when shown anyway): the main window's z-order changes carry its owned
  // pop-ups along, and Wine puts a window asked to be topmost behind its owned hidden tooltips, which are
  // not, so it loses the topmost state.
  tooltip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (tooltip_) SendMessageW(tooltip_, TTM_ACTIVATE, TRUE, 0);
}

void CWidgetWindow::RecalcLayout() {
  if (!layout_ || !hwnd_) return;
  for (const auto& item : items_) item->dpi = dpi_;
  layout_->Layout(hwnd_, dpi_, items_);
  // Tool ids start at 100 and count only visible items, so the tooltip is rebuilt after every
  // layout. It is created only once a visible item exists.
  if (tooltip_ && IsWindow(tooltip_)) DestroyWindow(tooltip_);
  tooltip_ = nullptr;
  UINT tool_id = 100;
  for (const auto& item : items_) {
    if (!(item->state & kItemVisible)) continue;
    if (!tooltip_) CreateToolTip();
    item->AddTool(tooltip_, hwnd_, tool_id++);
  }
  Invalidate(nullptr);
}

void CWidgetWindow::SetDpi(int dpi) {
  dpi_ = basic_lib::ValidDpi(dpi);
  RecalcLayout();
}

void CWidgetWindow::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  const RECT area = ps.rcPaint;
  // The bitmap covers only the update rectangle. For (40,10)-(100,30) it is 60x20, and the
  // viewport origin of (-40,-10) puts client point (40,10) at bitmap (0,0).
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w > 0 && h > 0) {
    const basic_lib::ScopedBitmap bitmap(CreateCompatibleBitmap(dc, w, h));
    const basic_lib::BitmapDc mem(dc, bitmap.get());
    if (bitmap && mem) {
      const basic_lib::ScopedSelectObject font(mem.dc(), font_ ? font_ : DefaultWidgetFont());
      SetViewportOrgEx(mem.dc(), -area.left, -area.top, nullptr);
      DrawBackground(mem.dc(), area);
      for (const auto& item : items_) {
        RECT overlap;
        if (!(item->state & kItemVisible) || !IntersectRect(&overlap, &item->rect, &area)) continue;
        POINT previous;
        // The item's offset is added so it draws from (0,0). The previous origin is restored after
        // each item.
        OffsetViewportOrgEx(mem.dc(), item->rect.left, item->rect.top, &previous);
        item->Paint(mem.dc());
        SetViewportOrgEx(mem.dc(), previous.x, previous.y, nullptr);
      }
      // The origin is reset so whole names the bitmap's own pixels for DrawTo.
      SetViewportOrgEx(mem.dc(), 0, 0, nullptr);
      const RECT whole{0, 0, w, h};
      mem.DrawTo(dc, area, &whole);
    }
  }
  EndPaint(hwnd_, &ps);
}

CWidgetItem* CWidgetWindow::OnMouseUp(CWidgetItem* pressed, int x, int y, bool inside) {
  CWidgetItem* hit = HitTest(x, y);
  // It counts as a click only when the button came up through the capture and over the item that
  // was pressed. Otherwise the item under the pointer is returned.
  if (inside && hit && hit == pressed) return OnItemClick(hit);
  return hit;
}

LRESULT CWidgetWindow::OnLButtonDown(int x, int y) {
  Invalidate(nullptr);
  UpdateHover(x, y);
  CWidgetItem* item = HitTest(x, y);
  // A non-zero result from OnItemMouseDown ends the press at once: no pressed bit is set and no
  // capture runs.
  if (const LRESULT r = OnItemMouseDown(item)) return r;
  if (item) item->state |= kItemPressed;
  int last_x = x, last_y = y;
  const basic_lib::CaptureEnd end = basic_lib::RunMouseCapture(hwnd_, [&](const MSG& msg) {
    // Only mouse moves and the button release are consumed; every other message is dispatched
    // normally.
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) return basic_lib::CaptureStep::kDispatch;
    last_x = GET_X_LPARAM(msg.lParam), last_y = GET_Y_LPARAM(msg.lParam);
    if (item && msg.message == WM_MOUSEMOVE) {
      const bool over = HitTest(last_x, last_y) == item;
      if (over != ((item->state & kItemHover) != 0)) {
        item->state = over ? (item->state | kItemHover) : (item->state & ~kItemHover);
        Invalidate(&item->rect);
      }
    }
    return basic_lib::CaptureStep::kHandled;
  });
  // Any end of the capture other than the button coming up counts as outside.
  const bool inside = end == basic_lib::CaptureEnd::kButtonUp;
  OnMouseUp(item, last_x, last_y, inside);
  if (item) item->state &= ~kItemPressed;
  Invalidate(nullptr);
  return 0;
}

FCTimerNotify::FCTimerNotify() {
  if (g_timer_objects++ == 0) g_timers = new std::map<UINT_PTR, FCTimerNotify*>;
}

FCTimerNotify::~FCTimerNotify() {
  StopTimer();
  if (--g_timer_objects == 0) {
    delete g_timers;
    g_timers = nullptr;
  }
}

UINT_PTR FCTimerNotify::StartTimer(UINT interval_ms) {
  // Stops any earlier timer, so an object holds one id at a time. SetTimer with no window returns
  // a new thread timer id, or 0 on failure, and then nothing is mapped.
  StopTimer();
  const UINT_PTR id = SetTimer(nullptr, 0, interval_ms, TimerProc);
  if (id) {
    id_ = id;
    (*g_timers)[id] = this;
  }
  return id;
}

void FCTimerNotify::StopTimer() {
  if (!id_) return;
  g_timers->erase(id_);
  KillTimer(nullptr, id_);
  id_ = 0;
}

bool FCTimerNotify::MapExists() { return g_timers != nullptr; }

void CALLBACK FCTimerNotify::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  // Ids no longer in the map are ignored, and so is every id once the last object has freed the
  // map.
  if (!g_timers) return;
  auto it = g_timers->find(id);
  if (it != g_timers->end()) it->second->OnTimer();
}

void CWidgetItemImage::Paint(HDC dc) {
  // The picture is drawn at its own size from the item's corner, not scaled to the item's rect.
  if (picture.IsValid()) picture.Draw(dc, 0, 0, picture.Width(), picture.Height());
}

void CWidgetItemBitmapButton::Paint(HDC dc) {
  if (!sheet || !sheet->IsValid()) return;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  // A disabled item uses row 2, a hovered or checked one row 1, any other row 0. For column 3 of a
  // hovered 24x24 button, the cell is (72,24)-(96,48); the sheet's cells must match the laid-out
  // size.
  const int row = !(state & kItemEnabled) ? 2 : (state & (kItemHover | kItemChecked)) ? 1 : 0;
  const RECT cell{column * w, row * h, (column + 1) * w, (row + 1) * h};
  sheet->Draw(dc, 0, 0, w, h, &cell);
}

}  // namespace widget_window
