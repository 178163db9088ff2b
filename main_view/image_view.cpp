/*
 * Shows the current picture in the main window's view child and keeps the state items around it in
 * step with it. ShowPicture rebuilds everything from the picture service: it drops the old
 * renderer and transient items, then sets up the welcome page, a missing-file tip, a load error,
 * or a new renderer with a loading sprite. Later posted messages from the renderer and the folder
 * scanner carry the picture's generation, and any that belongs to an earlier picture is ignored.
 * Mouse input becomes zoom and pan on the renderer directly, or is posted to the main window as
 * WM_COMMAND or WM_KEYDOWN. While sizing_ is set, size changes wait for EndSizing.
 */
#include "main_view/image_view.h"

#include <windowsx.h>
#include <shlwapi.h>

#include "app/app_config.h"
#include "app/language.h"
#include "basic_lib/mouse_capture.h"
#include "folder/current_folder_image.h"
#include "image/current_picture.h"
#include "main_view/main_layout.h"
#include "main_view/main_messages.h"
#include "main_view/menu_placement.h"
#include "main_view/view_items.h"
#include "main_view/view_layout.h"
#include "main_view/view_services.h"
#include "main_view/wheel_rules.h"
#include "popup_dialog/mouse_wheel_prompt.h"
#include "view_render/key_frame_render.h"
#include "widget_window/ui_event.h"

namespace main_view {
namespace {

constexpr DWORD kViewStyle = 0x52010000;  // child, visible, clip children, tab stop

}  // namespace

// Arrows are added before the layout because CMainViewLayout takes the arrow picture width when it
// is built; the arrows' visibility is set later by ShowArrows.
HWND WndMainImageView::Create(HWND parent, const RECT& rect) {
  HWND hwnd = CWidgetWindow::Create(parent, rect, kImageViewId, kViewStyle);
  if (!hwnd) return nullptr;
  auto left = std::make_unique<CTurnPageItem>(hwnd, false);
  // Read before AddItem, because moving the unique_ptr into the window leaves left empty.
  const int arrow_width = left->picture_width();
  AddItem(std::move(left));
  AddItem(std::make_unique<CTurnPageItem>(hwnd, true));
  SetLayout(std::make_unique<CMainViewLayout>(arrow_width));
  RecalcLayout();
  return hwnd;
}

// The config is read on every call, so a change of dock or margin applies at the next layout with
// no notice to the view.
RECT WndMainImageView::ViewArea() const {
  RECT client{};
  GetClientRect(hwnd(), &client);
  const app::CAppConfig& config = services_.config();
  return ViewAreaIn(client, config.toolbar_dock != 0, config.view_margin);
}

HWND WndMainImageView::MainWindow() const { return GetParent(hwnd()); }

void WndMainImageView::Repaint() {
  InvalidateRect(hwnd(), nullptr, FALSE);
  UpdateWindow(hwnd());
}

// Removes each id in the closed range kItemLoadError..kItemSavingTip. The arrows are only hidden,
// so that ShowArrows can show them again without making them anew.
void WndMainImageView::RemoveTransientItems() {
  for (int id = kItemLoadError; id <= kItemSavingTip; ++id) RemoveItem(id);
  for (int id : {kItemArrowLeft, kItemArrowRight})
    if (auto* arrow = FindItem(id)) arrow->state &= ~widget_window::kItemVisible;
}

void WndMainImageView::ShowArrows() {
  const folder::CCurrentFolderImage& list = services_.folder_list();
  // The left arrow asks CanMove(-1) and the right CanMove(+1); an arrow that is not found is
  // skipped.
  const std::pair<int, int> arrows[] = {{kItemArrowLeft, -1}, {kItemArrowRight, +1}};
  for (const auto& [id, offset] : arrows) {
    auto* arrow = FindItem(id);
    if (!arrow) continue;
    if (list.CanMove(offset)) arrow->state |= widget_window::kItemVisible;
    else arrow->state &= ~widget_window::kItemVisible;
  }
}

// Without a window (before Create or after destruction) nothing is built.
void WndMainImageView::ShowPicture() {
  if (!hwnd()) return;
  RemoveTransientItems();
  // The old renderer goes before anything else, so a failed or missing file never keeps the
  // previous picture on screen.
  renderer_.reset();
  image::CCurrentPicture& picture = services_.picture();
  // Making the renderer may let a newer picture be opened and shown (a hand-off arriving while the
  // platform pumps sent messages); this call then leaves the view to that one.
  const unsigned generation = picture.generation();
  const std::wstring path = picture.GetPath();
  // An empty path means that no picture is open, so the welcome items replace the picture.
  if (path.empty()) {
    AddWelcomeItems();
    picture.Open(L"");
  } else {
    // The missing-file tip and the load error both leave renderer_ null, so zoom, pan and rotate
    // do nothing until a picture is shown.
    if (!PathFileExistsW(path.c_str())) {
      auto tip = std::make_unique<CTipItem>(L"当前文件不存在");
      tip->id = kItemMissingTip;
      AddItem(std::move(tip));
    } else if (!picture.GetLoader()) {
      ShowLoadError();
    } else {
      const RECT area = ViewArea();
      auto renderer = services_.MakeRenderer(hwnd(), area.right - area.left, area.bottom - area.top);
      // Example: generation 5 is read, a hand-off opens another picture during MakeRenderer and
      // the count becomes 6; the nested ShowPicture has already set up the view, so this call
      // drops its own renderer and touches neither items nor layout.
      if (picture.generation() != generation) return;
      renderer_ = std::move(renderer);
      // The sprite stays until WM_APP_FIRST_FRAME_READY arrives with the same generation.
      if (!renderer_->pre_render() || !renderer_->pre_render()->GetFrameBitmap(view_render::FitFrameStage::kFirst))
        AddItem(std::make_unique<CLoadingGifItem>(hwnd(), dpi()));
    }
    // The folder list is updated for every non-empty path, including a missing file or one that
    // could not be read, so page turning still works from there.
    services_.folder_list().Update(hwnd(), path);
  }
  // The layout runs before the repaint so that items added above have their rectangles when drawn.
  RecalcLayout();
  Repaint();
  services_.title().UpdateTitle();
  widget_window::RaiseUIEvent(widget_window::CUIEventViewImageChanged());
}

void WndMainImageView::AddWelcomeItems() {
  AddItem(std::make_unique<CWelcomeSlogonItem>(dpi()));
  AddItem(std::make_unique<CWelcomeOpenItem>(dpi()));
}

// The open button is the marker of the welcome page; its two items are made again together. Each
// item is recreated only if it is present, so no state item appears that was not already showing.
void WndMainImageView::OnDpiChanged(int dpi) {
  if (!hwnd()) return;
  SetDpi(dpi);
  // Items that hold pictures or fonts of the old density are made again; the arrows pick theirs at the next
  // fade.
  if (FindItem(kItemOpenButton)) {
    RemoveItem(kItemSlogan);
    RemoveItem(kItemOpenButton);
    AddWelcomeItems();
  }
  if (FindItem(kItemLoadError)) {
    RemoveItem(kItemLoadError);
    ShowLoadError();
  }
  if (FindItem(kItemLoading)) {
    RemoveItem(kItemLoading);
    AddItem(std::make_unique<CLoadingGifItem>(hwnd(), dpi));
  }
  RecalcLayout();
}

// sizing_ is cleared first so that OnViewSize and DrawBackground act normally again. The final
// size is applied once, and a long picture is rebuilt whole through ShowPicture.
void WndMainImageView::EndSizing() {
  sizing_ = false;
  if (!renderer_) return;
  const RECT area = ViewArea();
  renderer_->SetViewSize(area.right - area.left, area.bottom - area.top);
  if (services_.picture().IsLongPicture()) ShowPicture();
}

// During a sizing drag this does nothing; EndSizing applies the last size.
void WndMainImageView::OnViewSize() {
  if (sizing_ || !renderer_) return;
  const RECT area = ViewArea();
  renderer_->SetViewSize(area.right - area.left, area.bottom - area.top);
}

void WndMainImageView::ScrollPage(int command) {
  if (!renderer_) return;
  // Example: with SM_CYFULLSCREEN at 1000 the page step is 800 pixels; up pans by +800, down by
  // -800.
  const int d = static_cast<int>(0.8 * GetSystemMetrics(SM_CYFULLSCREEN));
  renderer_->Pan(0, command == ID_SCROLL_UP ? d : -d);
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void WndMainImageView::ZoomStep(ZoomDirection direction) {
  if (!renderer_) return;
  const RECT area = ViewArea();
  // The centre is in view-area coordinates: a 1200×800 area zooms about (600, 400).
  renderer_->ZoomBy(direction == ZoomDirection::kIn ? 1 : -1, (area.right - area.left) / 2,
                    (area.bottom - area.top) / 2);
  Repaint();
}

void WndMainImageView::ToggleFitActual() {
  if (!renderer_) return;
  renderer_->ToggleFitCenter();
  Repaint();
}

void WndMainImageView::SetRotator(std::function<void(RotateDirection direction)> rotator) {
  rotator_ = std::move(rotator);
}

// The renderer is dropped before the rotator runs, and ShowPicture builds a fresh one for the
// turned picture afterwards.
void WndMainImageView::Rotate(RotateDirection direction) {
  image::CCurrentPicture& picture = services_.picture();
  if (!renderer_ || !rotator_ || picture.IsAnimated()) return;
  // The fit frame already on screen becomes the rotated picture's first frame, until the file catches up.
  if (renderer_->pre_render())
    picture.SetPreview(renderer_->pre_render()->GetFrameBitmap(view_render::FitFrameStage::kFinished));
  renderer_.reset();
  rotator_(direction);
  ShowPicture();
}

// Every other transient item goes and the arrows hide. HideSavingTip removes only the tip and
// shows the arrows again by folder position, but does not restore a loading sprite or an error
// removed here.
void WndMainImageView::ShowSavingTip() {
  RemoveTransientItems();
  auto tip = std::make_unique<CTipItem>(L"保存图片中");
  tip->id = kItemSavingTip;
  AddItem(std::move(tip));
  RecalcLayout();
  Repaint();
}

void WndMainImageView::HideSavingTip() {
  RemoveItem(kItemSavingTip);
  ShowArrows();
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void WndMainImageView::CloseWheelPrompt() {
  // The WM_CLOSE is sent, not posted, so the prompt has handled it before this returns.
  if (auto* prompt = popup_dialog::DlgMouseWheelFavorite2::Current(); prompt && prompt->hwnd())
    SendMessageW(prompt->hwnd(), WM_CLOSE, 0, 0);
}

void WndMainImageView::ShowLoadError() {
  AddItem(std::make_unique<CLoadErrorItem>(services_.title().GetFileName(),
                                           app::GetLanguageString(L"app", L"LOAD_IMAGE_ERROR_TIP"), dpi()));
}

// Example: a failure posted for generation 3 that arrives after generation 4 is shown is ignored.
// It is also ignored when no renderer exists, because the error display is then already set by
// ShowPicture.
void WndMainImageView::OnFrameFailed(unsigned generation) {
  if (generation != services_.picture().generation() || !renderer_) return;
  renderer_.reset();
  RemoveTransientItems();
  ShowLoadError();
  ShowArrows();
  RecalcLayout();
  Repaint();
}

void WndMainImageView::OnFolderListChanged() {
  services_.title().UpdateTitle();
  ShowArrows();
  widget_window::RaiseUIEvent(widget_window::CUIEventFolderImageCollected());
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void WndMainImageView::OnMouseWheel(WPARAM wp, LPARAM lp) {
  // No wheel action on the welcome page, or while the wheel prompt is already open.
  if (FindItem(kItemOpenButton) || popup_dialog::DlgMouseWheelFavorite2::Current()) return;
  app::CAppConfig& config = services_.config();
  if (config.mouse_wheel_action == app::WheelAction::kAsk) {
    config.ReloadWheelKeys();  // the file may hold an answer given in another copy of the program
    if (config.mouse_wheel_action == app::WheelAction::kAsk) {
      // Without an answer nothing is stored: the wheel turns pages this time and asks again next time.
      if (const auto answer = popup_dialog::DlgMouseWheelFavorite2::Run(MainWindow())) {
        if (answer->stop_asking) config.show_wheel_favorite = 0;
        config.mouse_wheel_action = answer->action;
        config.Save();
      }
    }
  }
  const int delta = GET_WHEEL_DELTA_WPARAM(wp);
  // The Alt state is read from the keyboard here because the wheel's key state in wp carries no
  // Alt flag.
  const WheelDecision d = DecideWheel(config.mouse_wheel_action, GET_KEYSTATE_WPARAM(wp), GetKeyState(VK_MENU) < 0, delta);
  if (d.outcome == WheelOutcome::kZoom) {
    if (!renderer_) return;
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    // The wheel message gives screen coordinates. Example: a pointer at client (300, 200) with a
    // view area at left 10, top 0 zooms about (290, 200).
    ScreenToClient(hwnd(), &pt);
    const RECT area = ViewArea();
    renderer_->ZoomBy(d.zoom_steps, pt.x - area.left, pt.y - area.top);
    Repaint();
    return;
  }
  // Every outcome other than the three named ones becomes ID_NEXT.
  const WORD command = d.outcome == WheelOutcome::kScrollUp     ? ID_SCROLL_UP
                       : d.outcome == WheelOutcome::kScrollDown ? ID_SCROLL_DOWN
                       : d.outcome == WheelOutcome::kPrevious   ? ID_PREVIOUS
                                                                : ID_NEXT;
  PostMessageW(MainWindow(), WM_COMMAND, command, 0);
}

void WndMainImageView::OpenContextMenu(LPARAM screen_point) {
  // Any earlier menu is dropped, so that its late result is ignored by OnMenuResult.
  context_menu_.reset();
  POINT at{GET_X_LPARAM(screen_point), GET_Y_LPARAM(screen_point)};
  if (at.x == -1 && at.y == -1) GetCursorPos(&at);  // from the keyboard: where the pointer is
  RECT view{};
  GetWindowRect(hwnd(), &view);
  // The menu is placed within the work area of the monitor nearest the point, so it stays on that
  // screen.
  const RECT work = WorkAreaOf(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST));
  image::CCurrentPicture& picture = services_.picture();
  ContextMenuState state;
  state.loaded = picture.GetLoader() != nullptr;
  state.exists = !picture.GetPath().empty() && PathFileExistsW(picture.GetPath().c_str());
  state.at_fit = services_.config().fit_state != 0;
  context_menu_ = std::make_unique<CContextMenu>(hwnd(), state);
  // A menu that fails to open is released at once, so a stray WM_MENU_RESULT is ignored.
  if (!context_menu_->Open(MainWindow(), PlaceContextMenu(at, view, work))) context_menu_.reset();
}

void WndMainImageView::OnMenuResult(int command) {
  if (!context_menu_) return;  // a result from a menu already gone
  // -1 is the result for no choice; the low word is posted as the command id.
  if (command != -1) PostMessageW(MainWindow(), WM_COMMAND, LOWORD(command), 0);
  context_menu_.reset();
}

// Any item hit counts as handled, including tips with no action, so a click on one does not start
// a pan. The arrows post arrow keys, so they take the same path as the keyboard.
bool WndMainImageView::ClickItem(widget_window::CWidgetItem* item) {
  if (!item) return false;
  switch (item->id) {
    case kItemArrowLeft:
      PostMessageW(MainWindow(), WM_KEYDOWN, VK_LEFT, 0);
      break;
    case kItemArrowRight:
      PostMessageW(MainWindow(), WM_KEYDOWN, VK_RIGHT, 0);
      break;
    case kItemOpenButton:
      // The pressed face shows while the open dialog runs.
      item->state |= widget_window::kItemPressed;
      Repaint();
      PostMessageW(MainWindow(), WM_COMMAND, ID_OPEN, 0);
      break;
    default:
      break;
  }
  return true;
}

LRESULT WndMainImageView::OnLButtonDown(int x, int y) {
  if (ClickItem(HitTest(x, y))) return 0;
  if (renderer_) DragToPan(x, y);
  return 0;
}

LRESULT WndMainImageView::OnLButtonDblClk(int x, int y) {
  if (ClickItem(HitTest(x, y))) return 0;
  if (!renderer_) return 0;
  const RECT area = ViewArea();
  renderer_->ToggleFitAt(x - area.left, y - area.top);
  Repaint();
  return 0;
}

// Each move pans by the distance from the last point seen. Other messages are dispatched as usual,
// and the capture stops if the renderer is gone.
void WndMainImageView::DragToPan(int x, int y) {
  HWND self = hwnd();
  int last_x = x, last_y = y;
  basic_lib::RunMouseCapture(self, [&](const MSG& msg) {
    if (!renderer_) return basic_lib::CaptureStep::kEnd;
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) return basic_lib::CaptureStep::kDispatch;
    const int mx = GET_X_LPARAM(msg.lParam), my = GET_Y_LPARAM(msg.lParam);
    renderer_->Pan(mx - last_x, my - last_y);
    Repaint();
    last_x = mx, last_y = my;
    return basic_lib::CaptureStep::kHandled;
  });
  InvalidateRect(self, nullptr, FALSE);
}

// The canvas is filled over the whole area first, so the margins and the space around a small
// picture take the canvas colour.
void WndMainImageView::DrawBackground(HDC dc, const RECT& area) {
  FillRect(dc, &area, services_.config().canvas_brush());
  if (!renderer_) return;
  const RECT view = ViewArea();
  POINT previous;
  // The origin moves to the view area's corner so that the renderer paints from (0, 0); the
  // previous origin is put back for the items drawn afterwards.
  OffsetViewportOrgEx(dc, view.left, view.top, &previous);
  renderer_->Paint(dc, view.right - view.left, view.bottom - view.top, sizing_);
  SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

LRESULT WndMainImageView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MOUSEWHEEL:
      OnMouseWheel(wp, lp);
      return 0;
    case WM_CONTEXTMENU:
      OpenContextMenu(lp);
      return 0;
    case WM_LBUTTONUP:
      // This clears the pressed face that ClickItem gave the open button; break lets the base
      // class handle the release as well.
      if (auto* open = FindItem(kItemOpenButton); open && open->Is(widget_window::kItemPressed)) {
        open->state &= ~widget_window::kItemPressed;
        InvalidateRect(hwnd(), &open->rect, FALSE);
      }
      break;
    case WM_SIZE:
      OnViewSize();
      break;
    case WM_DESTROY:
      // The menu and renderer go while the window still exists, before the base class handles
      // destruction.
      context_menu_.reset();
      renderer_.reset();
      break;
    case view_render::WM_APP_FIRST_FRAME_READY:
      // Posted: one from a picture shown before does not take the current one's loading sprite away.
      if (static_cast<unsigned>(wp) == services_.picture().generation()) {
        RemoveItem(kItemLoading);
        InvalidateRect(hwnd(), nullptr, FALSE);
      }
      return 0;
    case view_render::WM_APP_FRAME_FAILED:
      OnFrameFailed(static_cast<unsigned>(wp));
      return 0;
    case folder::WM_APP_FOLDER_LIST_CHANGED:
      OnFolderListChanged();
      return 0;
    case WM_MENU_RESULT:
      OnMenuResult(static_cast<int>(wp));
      return 0;
  }
  return CWidgetWindow::WindowProc(msg, wp, lp);
}

}  // namespace main_view
