/*
 * Builds a top-level Win32 window from a layout document and runs its control tree: it lays the
 * controls out, paints them, tracks hover, press and focus, and reports events as notification
 * strings through the virtual Notify. Create loads the layout, creates the window hidden, fixes
 * its size for the monitor's dpi, lays out, adds native EDIT children for edit controls, calls
 * InitWindow and only then shows the window. StaticWindowProc routes messages to WindowProc, which
 * sends mouse input through the hot_ and pushed_ state and paints through one cached bitmap. Edits
 * report back through WM_COMMAND and are found by their window handle. Keyboard navigation (Esc,
 * Enter, Tab) goes through PreTranslateMessage, and every size or dpi change ends in Relayout.
 */
#include "ui_toolkit/window.h"

#include <windowsx.h>

#include <algorithm>

#include "basic_lib/gdi_draw.h"
#include "basic_lib/window_binding.h"
#include "basic_lib/window_dpi.h"
#include "basic_lib/window_class.h"
#include "ui_toolkit/painter.h"
#include "ui_toolkit/picture.h"

namespace ui_toolkit {
namespace {

// Child ids for the native edits count up from here, one per edit. OnCommand finds an edit by its
// window handle, not by this id.
constexpr UINT_PTR kEditIdBase = 1000;

// Returns the native window stored on the control. In this file only CreateNativeEdits sets it, so
// it is non-null only for edits that were created.
HWND EditWindow(const CControlUI* c) { return static_cast<HWND>(c->native_window); }

// Walks the tree depth-first, parent before children, in child order. FocusOrder takes its Tab
// order from this order.
template <typename F>
void ForEach(CControlUI& c, const F& f) {
  f(c);
  for (const auto& child : c.children()) ForEach(*child, f);
}

}  // namespace

CWindowUI::CWindowUI(std::wstring layout_file, std::wstring window_class, PackageSource source)
    : layout_file_(std::move(layout_file)), class_name_(std::move(window_class)), source_(source) {}

// Clears the object pointer kept in GWLP_USERDATA before destroying the window, so the destroy
// messages are no longer routed to this half-destroyed object.
CWindowUI::~CWindowUI() {
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
}

// CS_DBLCLKS is needed to get WM_LBUTTONDBLCLK, which WindowProc treats as a second press.
bool CWindowUI::RegisterClassOnce() const {
  return basic_lib::RegisterWindowClassOnce(CToolkit::Get().instance(), class_name_.c_str(), StaticWindowProc,
                                            CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW));
}

HWND CWindowUI::Create(HWND owner, DWORD style, DWORD ex_style) {
  // Returns null when the layout cannot be loaded or the class cannot be registered.
  if (!CToolkit::Get().LoadLayout(layout_file_, source_, layout_) || !RegisterClassOnce()) return nullptr;
  // A new window lands where its owner is (or on the main screen): it starts at that density.
  dpi_ = basic_lib::WindowDpi(owner);
  // The layout size is in 96-dpi pixels, with 400 x 300 used when it gives no positive size. For
  // example, 400 wide on an owner at 144 dpi becomes 600.
  const Size size = ScaleForDpi(Size{layout_.window.size.cx > 0 ? layout_.window.size.cx : 400,
                                     layout_.window.size.cy > 0 ? layout_.window.size.cy : 300},
                                dpi_);
  RECT r{0, 0, size.cx, size.cy};
  // Grows the client size to the outer window size for this style.
  AdjustWindowRectEx(&r, style, FALSE, ex_style);
  HINSTANCE instance = CToolkit::Get().instance();
  // Created without WS_VISIBLE so that layout, edits and InitWindow are done before the first
  // show. The return value is not used: the binding is given the hwnd_ member and passed this, and
  // Create reads hwnd_ afterwards.
  CreateWindowExW(ex_style, class_name_.c_str(), L"", style & ~WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                  r.right - r.left, r.bottom - r.top, owner, nullptr, instance, this);
  if (!hwnd_) return nullptr;
  // The window can open on a monitor whose dpi differs from the owner's. The outer rectangle is
  // then scaled by actual/dpi_, for example 416 wide at 96 on a 120-dpi monitor becomes 520.
  if (const int actual = basic_lib::WindowDpi(hwnd_); actual != dpi_) {
    RECT now{};
    GetWindowRect(hwnd_, &now);
    const RECT scaled{now.left, now.top, now.left + MulDiv(now.right - now.left, actual, dpi_),
                      now.top + MulDiv(now.bottom - now.top, actual, dpi_)};
    OnDpiChanged(actual, scaled);
  }
  // Runs before the edits are made so that their controls already have rectangles to be placed in.
  Relayout();
  CreateNativeEdits(*layout_.root);
  InitWindow();
  // The shadow exists only when the layout asks for one. If it fails to create, it is dropped and
  // the window works without it.
  if (layout_.window.shadow_size > 0) {
    shadow_ = std::make_unique<CShadowWindow>();
    if (shadow_->Create(hwnd_, layout_.window, source_))
      shadow_->SetDpi(dpi_);
    else
      shadow_.reset();
  }
  SendNotify(L"windowinit", nullptr);
  if (style & WS_VISIBLE) ShowWindow(hwnd_, SW_SHOW);
  return hwnd_;
}

// Messages that come before the object is bound go to the default procedure. On WM_NCDESTROY the
// object is detached, its drop-down and shadow are freed, and hwnd_ is cleared, so Invalidate,
// Relayout and Close then do nothing.
LRESULT CALLBACK CWindowUI::StaticWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = basic_lib::BoundWindowObject(hwnd, msg, lp, &CWindowUI::hwnd_);
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->dropdown_.reset();
    self->shadow_.reset();
    self->hwnd_ = nullptr;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return self->WindowProc(msg, wp, lp);
}

LRESULT CWindowUI::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // Paint covers the whole client area from the bitmap, so erasing first would only make the
    // window flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      Paint(dc, ps.rcPaint);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    // Used when the window is printed into a given DC: the whole client area is drawn, not an
    // update region.
    case WM_PRINTCLIENT: {
      RECT all;
      GetClientRect(hwnd_, &all);
      Paint(reinterpret_cast<HDC>(wp), all);
      return 0;
    }
    case WM_SIZE:
      Relayout();
      return 0;
    case WM_DPICHANGED:
      if (const auto change = basic_lib::ReadDpiChanged(wp, lp)) OnDpiChanged(change->dpi, change->suggested);
      return 0;
    // Breaks instead of returning so that the default procedure still runs, which sends WM_SIZE
    // and WM_MOVE.
    case WM_WINDOWPOSCHANGED:
      if (shadow_) shadow_->Follow();
      break;
    // The default answer is kept for borders and the frame. Only points inside the client area are
    // tested further against the size box and the caption.
    case WM_NCHITTEST: {
      const LRESULT hit = DefWindowProcW(hwnd_, msg, wp, lp);
      if (hit != HTCLIENT) return hit;
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ScreenToClient(hwnd_, &pt);
      return OnNcHitTest(pt);
    }
    case WM_MOUSEMOVE:
      OnMouseMove({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_LBUTTONDOWN:
    // A double-click counts as a second press, so quick clicks are not lost.
    case WM_LBUTTONDBLCLK:
      OnButtonDown({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    // Losing the capture to another window cancels a press without activating the control.
    case WM_CAPTURECHANGED:
      if (pushed_) {
        pushed_->runtime_state &= ~kStatePushed;
        Invalidate(pushed_);
        pushed_ = nullptr;
      }
      return 0;
    case WM_COMMAND:
      OnCommand(wp, lp);
      return 0;
    // Keys sent to the window itself get the same handling that PreTranslateMessage gives keys
    // sent to its edits.
    case WM_KEYDOWN: {
      MSG m{hwnd_, msg, wp, lp, 0, {}};
      if (PreTranslateMessage(m)) return 0;
      break;
    }
    case WM_CLOSE:
      // The modal runner ends on this; the window itself is destroyed by whoever owns it. A WM_CLOSE sent
      // from another thread is handled inside the runner's GetMessage, which would go on waiting: a posted
      // no-op wakes it to see the flag.
      closed_ = true;
      // The close code travels in wParam, as Close posts it.
      close_code_ = static_cast<int>(wp);
      PostMessageW(hwnd_, WM_NULL, 0, 0);
      return 0;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

// Tests the size-box border strips first, corners before edges. For example, with a 4 px box on a
// 300 px wide client, x = 297 returns HTRIGHT. Then it tests the caption, whose right value is a
// distance from the client's right edge (0 means up to the edge). Interactive controls inside the
// caption stay HTCLIENT so that clicks reach them.
LRESULT CWindowUI::OnNcHitTest(POINT pt) {
  const Rect caption = ScaleForDpi(layout_.window.caption, dpi_);
  RECT client;
  GetClientRect(hwnd_, &client);
  const Rect box = ScaleForDpi(layout_.window.size_box, dpi_);
  if (box.left || box.top || box.right || box.bottom) {
    const bool l = pt.x < box.left, r = pt.x >= client.right - box.right;
    const bool t = pt.y < box.top, b = pt.y >= client.bottom - box.bottom;
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (b && l) return HTBOTTOMLEFT;
    if (b && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (b) return HTBOTTOM;
  }
  const int right = caption.right > 0 ? client.right - caption.right : client.right;
  if (pt.y >= caption.top && pt.y < caption.bottom && pt.x >= caption.left && pt.x < right) {
    CControlUI* hit = layout_.root ? layout_.root->HitTest(pt.x, pt.y) : nullptr;
    if (!IsInteractive(hit)) return HTCAPTION;
  }
  return HTCLIENT;
}

// Draws the whole tree into the memory bitmap and copies only the clip rectangle to the target.
void CWindowUI::Paint(HDC target, const RECT& clip) {
  RECT client;
  GetClientRect(hwnd_, &client);
  if (client.right <= 0 || client.bottom <= 0 || !layout_.root) return;
  // One memory bitmap for the whole client area, kept while the size holds: no flicker, and GDI+ text
  // lands on opaque pixels.
  if (!canvas_ || canvas_->width() != client.right || canvas_->height() != client.bottom)
    canvas_ = CPicture::Create(client.right, client.bottom);
  if (!canvas_) return;
  const basic_lib::BitmapDc mem(target, canvas_->bitmap());
  PaintContext ctx{mem.dc(), &layout_, source_, {0, 0}, clip, false, dpi_};
  PaintWindowBackground(ctx, client.right, client.bottom);
  PaintControl(ctx, *layout_.root);
  mem.DrawTo(target, clip, &clip);
}

// Only these kinds take the mouse. Labels, pictures and containers let clicks fall through, so
// they can also drag the caption.
bool CWindowUI::IsInteractive(const CControlUI* c) {
  if (!c) return false;
  switch (c->kind()) {
    case ControlKind::kButton:
    case ControlKind::kOption:
    case ControlKind::kCheckBox:
    case ControlKind::kListElement:
    case ControlKind::kCombo:
    case ControlKind::kEdit:
      return true;
    default:
      return false;
  }
}

// Takes the control hit at the point. If that control is not interactive, it walks up the parents
// to the nearest list element.
CControlUI* CWindowUI::InteractiveAt(POINT pt) const {
  CControlUI* hit = layout_.root->HitTest(pt.x, pt.y);
  if (IsInteractive(hit)) return hit;
  // A label or picture inside a list element is part of the element: the element takes the mouse.
  for (CControlUI* c = hit; c; c = c->parent())
    if (c->kind() == ControlKind::kListElement) return c;
  return nullptr;
}

// Asks for WM_MOUSELEAVE once per entry into the window; OnMouseLeave clears the flag so the next
// move asks again. A disabled control counts as no hit.
void CWindowUI::OnMouseMove(POINT pt) {
  if (!tracking_leave_) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hwnd_, 0};
    tracking_leave_ = TrackMouseEvent(&tme) != FALSE;
  }
  CControlUI* hit = InteractiveAt(pt);
  if (hit && !hit->IsEnabledInTree()) hit = nullptr;
  if (pushed_) {
    // While pressed only the pressed control can be hot, and only while the pointer is over it.
    const bool over = hit == pushed_;
    const std::uint32_t before = pushed_->runtime_state;
    // Leaving the pressed control clears both bits and coming back sets them again. It repaints
    // only when the state actually changed.
    pushed_->runtime_state = over ? (before | kStatePushed | kStateHot) : (before & ~(kStatePushed | kStateHot));
    if (before != pushed_->runtime_state) Invalidate(pushed_);
    return;
  }
  // The old hot control gets "mouseleave" before the new one gets "mouseenter". No notification
  // goes out when the hit is unchanged.
  if (hit == hot_) return;
  if (hot_) {
    hot_->runtime_state &= ~kStateHot;
    Invalidate(hot_);
    SendNotify(L"mouseleave", hot_);
  }
  hot_ = hit;
  if (hot_) {
    hot_->runtime_state |= kStateHot;
    Invalidate(hot_);
    SendNotify(L"mouseenter", hot_);
  }
}

// During a press the hot control is kept, because the capture still delivers the mouse moves.
void CWindowUI::OnMouseLeave() {
  tracking_leave_ = false;
  if (hot_ && !pushed_) {
    hot_->runtime_state &= ~kStateHot;
    Invalidate(hot_);
    // hot_ is cleared before the notification, so Notify already sees no hot control.
    CControlUI* left = hot_;
    hot_ = nullptr;
    SendNotify(L"mouseleave", left);
  }
}

void CWindowUI::OnButtonDown(POINT pt) {
  CControlUI* hit = InteractiveAt(pt);
  // Edits are never pressed, because their native windows handle their own clicks.
  if (!hit || !hit->IsEnabledInTree() || hit->kind() == ControlKind::kEdit) return;
  pushed_ = hit;
  pushed_->runtime_state |= kStatePushed | kStateHot;
  Invalidate(pushed_);
  // The capture makes sure the button-up arrives even when it happens outside the window.
  SetCapture(hwnd_);
}

void CWindowUI::OnButtonUp(POINT pt) {
  CControlUI* pressed = pushed_;
  if (!pressed) return;
  pushed_ = nullptr;  // before ReleaseCapture, whose WM_CAPTURECHANGED would clear it
  ReleaseCapture();
  pressed->runtime_state &= ~kStatePushed;
  // A control is activated only when the button is released inside the rectangle of the control
  // that was pressed. Dragging away cancels the click.
  const bool inside = pressed->rect.contains(pt.x, pt.y);
  if (!inside) pressed->runtime_state &= ~kStateHot;
  Invalidate(pressed);
  if (inside) Activate(pressed);
}

// A click on an option only ever selects it. A checkbox toggles. List elements and combos return
// early and send no "click". Options and checkboxes send "selectchanged" first and then "click".
void CWindowUI::Activate(CControlUI* c) {
  switch (c->kind()) {
    case ControlKind::kOption:
      if (!c->selected) SetSelected(c, true, true);
      break;
    case ControlKind::kCheckBox:
      SetSelected(c, !c->selected, true);
      break;
    case ControlKind::kListElement:
      if (CControlUI* list = c->parent()) {
        const auto& items = list->children();
        // Finds the element's index among its siblings by a linear search.
        for (size_t i = 0; i < items.size(); ++i)
          if (items[i].get() == c) SelectItem(list, static_cast<int>(i), true);
      }
      return;
    case ControlKind::kCombo:
      DropDown(c);
      return;
    default:
      break;
  }
  SendNotify(L"click", c);
}

void CWindowUI::DropDown(CControlUI* combo) {
  // The drop-down is created on first use and then reused for every combo.
  if (!dropdown_) dropdown_ = std::make_unique<CComboDropDown>(layout_, source_);
  // A click on the combo of an open list first closes the list (it loses the focus); it must not reopen it.
  if (dropdown_->closed_combo() == combo && GetTickCount() - dropdown_->closed_at() < 500) return;
  // A combo with no items does not open a list.
  if (combo->children().empty()) return;
  SendNotify(L"dropdown", combo);
  // When an item is chosen, the callback selects it and gives the focus back to this window, if
  // the window still exists.
  dropdown_->Open(hwnd_, dpi_, *combo, [this, combo](int index) {
    SelectItem(combo, index, true);
    if (hwnd_) SetFocus(hwnd_);
  });
}

void CWindowUI::SendNotify(const wchar_t* type, CControlUI* sender, WPARAM wp, LPARAM lp) {
  TNotifyUI msg{type, sender, wp, lp};
  Notify(msg);
}

// The default does nothing; derived windows override it to handle the notifications.
void CWindowUI::Notify(TNotifyUI&) {}

CControlUI* CWindowUI::FindControl(std::wstring_view name) const {
  return layout_.root ? layout_.root->Find(name) : nullptr;
}

// For an edit, the text is read from its native window, since typing does not update c->text. The
// buffer leaves room for the terminator and is then shrunk to the number of characters copied.
std::wstring CWindowUI::GetText(const CControlUI* c) const {
  if (!c) return {};
  if (HWND edit = EditWindow(c)) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  return c->text;
}

// setting_text_ is true while SetWindowTextW runs when notify is false, so OnCommand drops the
// EN_CHANGE this call sends.
void CWindowUI::SetText(CControlUI* c, const std::wstring& text, bool notify) {
  if (!c) return;
  c->text = text;
  if (HWND edit = EditWindow(c)) {
    setting_text_ = !notify;
    SetWindowTextW(edit, text.c_str());
    setting_text_ = false;
  }
  Invalidate(c);
}

// Visibility changes the layout, so it lays the window out again, but only when the value actually
// changes.
void CWindowUI::SetVisible(CControlUI* c, bool visible) {
  if (!c || c->visible == visible) return;
  c->visible = visible;
  Relayout();
}

// Disabling clears every runtime state bit and stops the control from being hot.
void CWindowUI::SetEnabled(CControlUI* c, bool enabled) {
  if (!c) return;
  c->enabled = enabled;
  if (!enabled) {
    c->runtime_state = 0;
    if (hot_ == c) hot_ = nullptr;
  }
  if (HWND edit = EditWindow(c)) EnableWindow(edit, enabled);
  Invalidate(c);
}

// Returns without notifying when the value is unchanged. Option groups are matched across the
// whole tree, not only among siblings. The options that get cleared are notified before c.
void CWindowUI::SetSelected(CControlUI* c, bool selected, bool notify) {
  if (!c || c->selected == selected) return;
  c->selected = selected;
  if (selected && c->kind() == ControlKind::kOption && !c->group.empty() && layout_.root) {
    ForEach(*layout_.root, [&](CControlUI& other) {
      if (&other != c && other.kind() == ControlKind::kOption && other.group == c->group && other.selected) {
        other.selected = false;
        Invalidate(&other);
        if (notify) SendNotify(L"selectchanged", &other);
      }
    });
  }
  Invalidate(c);
  if (notify) SendNotify(L"selectchanged", c);
}

// Indexes past the end are ignored. A negative index is stored and leaves every item unselected.
void CWindowUI::SelectItem(CControlUI* list, int index, bool notify) {
  if (!list) return;
  const auto& items = list->children();
  if (index >= static_cast<int>(items.size())) return;
  list->selected_index = index;
  for (size_t i = 0; i < items.size(); ++i) items[i]->selected = static_cast<int>(i) == index;
  Invalidate(list);
  if (notify) SendNotify(L"itemselect", list, static_cast<WPARAM>(index));
}

// The selected tab decides which child is laid out, so the window is laid out again.
void CWindowUI::SelectTab(CControlUI* tab, int index, bool notify) {
  if (!tab || index < 0 || index >= static_cast<int>(tab->children().size())) return;
  tab->selected_index = index;
  Relayout();
  if (notify) SendNotify(L"tabselect", tab, static_cast<WPARAM>(index));
}

// Makes the control floating with a fixed size taken from pos.
void CWindowUI::SetPos(CControlUI* c, const Rect& pos) {
  if (!c) return;
  c->is_float = true;
  c->float_pos = pos;
  c->fixed_width = pos.width();
  c->fixed_height = pos.height();
  Relayout();
}

// The parent takes ownership of the child; the returned pointer comes from Add.
CControlUI* CWindowUI::AddControl(CControlUI* parent, std::unique_ptr<CControlUI> child) {
  if (!parent) return nullptr;
  CControlUI* added = parent->Add(std::move(child));
  Relayout();
  return added;
}

// Arranges the tree to the client size at the current dpi, moves the edits to their new
// rectangles, and repaints the whole window.
void CWindowUI::Relayout() {
  if (!hwnd_ || !layout_.root) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  ArrangeLayout(*layout_.root, client.right, client.bottom, dpi_);
  PlaceNativeEdits(*layout_.root);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// A null control repaints the whole window.
void CWindowUI::Invalidate(const CControlUI* c) {
  if (!hwnd_) return;
  if (!c) {
    InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  RECT r{c->rect.left, c->rect.top, c->rect.right, c->rect.bottom};
  InvalidateRect(hwnd_, &r, FALSE);
}

// Posts rather than sends, so WindowProc sets closed_ and close_code_ later, from the message
// loop.
void CWindowUI::Close(int code) {
  if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, static_cast<WPARAM>(code), 0);
}

// Fonts are cached per layout font index and searched linearly; OnDpiChanged empties the cache. An
// unknown index falls back to the layout's first font, or to a default FontSpec when the layout
// has none. The negative height asks CreateFontW for a character height rather than a cell height.
HFONT CWindowUI::FontFor(int index) {
  for (auto& [id, font] : fonts_)
    if (id == index) return font.get();
  const FontSpec fallback;
  const FontSpec* font_def = layout_.FindFont(index);
  if (!font_def) font_def = layout_.fonts.empty() ? &fallback : &layout_.fonts.front();
  HFONT font = CreateFontW(-basic_lib::ScaleForDpi(font_def->size, dpi_), 0, 0, 0, font_def->bold ? FW_BOLD : FW_NORMAL,
                           font_def->italic, font_def->underline, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, font_def->face.c_str());
  fonts_.emplace_back(index, basic_lib::ScopedFont(font));
  return font;
}

// Measures in device pixels and converts back to 96-dpi pixels, rounding up. For example, 151 px
// at 144 dpi gives (151*96 + 143) / 144 = 101.
int CWindowUI::TextWidth(const CControlUI* c, const std::wstring& text) {
  if (!c || !hwnd_) return 0;
  basic_lib::ScopedWindowDc dc(hwnd_);
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc.get(), FontFor(c->font));
  SIZE size{};
  GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc.get(), old);
  // Callers size layout controls with it, whose widths are scaled again when arranged.
  return static_cast<int>((static_cast<long long>(size.cx) * basic_lib::kBaseDpi + dpi_ - 1) / dpi_);
}

// The cached fonts are moved out so that they stay alive while the edits switch to the new ones.
// They are freed when old_fonts goes out of scope. fonts_ is cleared because a moved-from vector
// is left in an unspecified state.
void CWindowUI::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = basic_lib::ValidDpi(dpi);
  // The edits keep their fonts until they have the new ones; then the old ones go.
  std::vector<std::pair<int, basic_lib::ScopedFont>> old_fonts = std::move(fonts_);
  fonts_.clear();
  ForEach(*layout_.root, [&](CControlUI& c) {
    if (HWND edit = EditWindow(&c)) SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.font)), FALSE);
  });
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  Relayout();  // also when the size stayed and no WM_SIZE came
  if (shadow_) {
    shadow_->SetDpi(dpi_);
    shadow_->Follow();
  }
}

// Creates an edit only for controls that have no native window yet. Their ids count up from
// kEditIdBase. Attributes take effect only when they equal "true" exactly. "multiline" replaces
// the base style, dropping ES_AUTOHSCROLL so that lines wrap. The edits start hidden, and
// PlaceNativeEdits shows them.
void CWindowUI::CreateNativeEdits(CControlUI& root) {
  UINT_PTR next_id = kEditIdBase;
  ForEach(root, [&](CControlUI& c) {
    if (c.kind() != ControlKind::kEdit || c.native_window) return;
    DWORD style = WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL;
    // Several lines, wrapped at the edge; Enter starts a new line (Tab still moves on).
    if (c.Attribute(L"multiline") == L"true") style = WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (c.align == HorizontalAlign::kCenter) style |= ES_CENTER;
    if (c.align == HorizontalAlign::kRight) style |= ES_RIGHT;
    if (c.Attribute(L"password") == L"true") style |= ES_PASSWORD;
    if (c.Attribute(L"numberonly") == L"true") style |= ES_NUMBER;
    HWND edit = CreateWindowExW(0, L"EDIT", c.text.c_str(), style, 0, 0, 0, 0, hwnd_,
                                reinterpret_cast<HMENU>(next_id++), CToolkit::Get().instance(), nullptr);
    if (!edit) return;
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.font)), FALSE);
    // "maxchar" is applied only when it parses as a positive number.
    if (const auto limit = ParseInt(c.Attribute(L"maxchar")); limit && *limit > 0)
      SendMessageW(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(*limit), 0);
    EnableWindow(edit, c.enabled);
    c.native_window = edit;
  });
  PlaceNativeEdits(root);
}

// Places each edit inside its control's rectangle minus the scaled text padding, with sizes
// clamped at 0. It hides the edit when the control is not shown or its rectangle is empty.
// SW_SHOWNA shows it without activating it.
void CWindowUI::PlaceNativeEdits(CControlUI& root) {
  ForEach(root, [&](CControlUI& c) {
    HWND edit = EditWindow(&c);
    if (!edit) return;
    const Rect& r = c.rect;
    const Rect p = ScaleForDpi(c.text_padding, dpi_);
    MoveWindow(edit, r.left + p.left, r.top + p.top, std::max(0, r.width() - p.left - p.right),
               std::max(0, r.height() - p.top - p.bottom), TRUE);
    ShowWindow(edit, c.IsShown() && !r.empty() ? SW_SHOWNA : SW_HIDE);
  });
}

// Finds the control whose edit sent the command by its window handle, walking the whole tree. A
// null lParam matches nothing. Focus arriving in an edit updates focused_, so that Tab continues
// from there.
void CWindowUI::OnCommand(WPARAM wp, LPARAM lp) {
  HWND from = reinterpret_cast<HWND>(lp);
  CControlUI* edit = nullptr;
  ForEach(*layout_.root, [&](CControlUI& c) {
    if (from && EditWindow(&c) == from) edit = &c;
  });
  if (!edit) return;
  switch (HIWORD(wp)) {
    case EN_CHANGE:
      if (!setting_text_) SendNotify(L"textchanged", edit);
      break;
    case EN_SETFOCUS:
      focused_ = edit;
      SendNotify(L"setfocus", edit);
      break;
    case EN_KILLFOCUS:
      SendNotify(L"killfocus", edit);
      break;
  }
}

// Tab order is tree order restricted to edits and buttons that are shown, enabled and have a
// non-empty rectangle.
std::vector<CControlUI*> CWindowUI::FocusOrder() const {
  std::vector<CControlUI*> order;
  ForEach(*layout_.root, [&](CControlUI& c) {
    if ((c.kind() == ControlKind::kEdit || c.kind() == ControlKind::kButton) && c.IsShown() && c.IsEnabledInTree() &&
        !c.rect.empty())
      order.push_back(&c);
  });
  return order;
}

// Moves with wrap-around. For example, with 3 entries and the focus at 0, going backwards gives (0
// + 3 - 1) % 3 = 2. When the focused control is not in the order, forward goes to the first entry
// and backwards to the last.
void CWindowUI::MoveFocus(bool backwards) {
  const std::vector<CControlUI*> order = FocusOrder();
  if (order.empty()) return;
  auto it = std::find(order.begin(), order.end(), focused_);
  size_t next = 0;
  if (it != order.end()) {
    const size_t at = static_cast<size_t>(it - order.begin());
    next = backwards ? (at + order.size() - 1) % order.size() : (at + 1) % order.size();
  } else if (backwards) {
    next = order.size() - 1;
  }
  if (focused_) {
    focused_->runtime_state &= ~(kStateFocused | kStateHot);
    Invalidate(focused_);
  }
  focused_ = order[next];
  // An edit gets the native focus with all its text selected. A button leaves the focus on the
  // main window and shows the focused and hot bits instead.
  if (HWND edit = EditWindow(focused_)) {
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, -1);
  } else {
    SetFocus(hwnd_);
    focused_->runtime_state |= kStateFocused | kStateHot;
    Invalidate(focused_);
  }
}

// Handles only key-downs sent to this window or one of its child windows. Returning true tells the
// caller the key was used.
bool CWindowUI::PreTranslateMessage(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || !hwnd_ || (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd))) return false;
  switch (msg.wParam) {
    case VK_ESCAPE:
      // Esc does what the close button does; a window without one closes with IDCANCEL.
      if (CControlUI* cls = FindControl(L"cls"); cls && cls->IsShown() && cls->IsEnabledInTree()) {
        SendNotify(L"click", cls);
      } else {
        Close(IDCANCEL);
      }
      return true;
    case VK_RETURN: {
      // A focused button takes precedence over the default button. When neither can take Enter,
      // false lets the key through, for example to a multiline edit.
      CControlUI* target = focused_ && focused_->kind() == ControlKind::kButton ? focused_ : default_button_;
      if (target && target->IsShown() && target->IsEnabledInTree()) {
        SendNotify(L"click", target);
        return true;
      }
      return false;
    }
    case VK_TAB:
      // GetKeyState is negative while Shift is held, so Shift+Tab moves backwards.
      MoveFocus(GetKeyState(VK_SHIFT) < 0);
      return true;
  }
  return false;
}

}  // namespace ui_toolkit
