/*
 * Runs the main window's picture-button strip. Create builds the buttons from the shared button
 * table on one sprite sheet, and RefreshForPicture, driven by the view's UI events, sets which
 * buttons are enabled and resets the fit button's face. A click is forwarded to the parent window
 * as WM_COMMAND. The enhancement panel and the information window are owned here, and their
 * buttons' checked state follows them. The fit button's face and the config's fit_state always
 * change together.
 */
#include "main_view/toolbar.h"

#include <shlwapi.h>

#include "app/stat_client.h"
#include "image/enhancement.h"
#include "main_view/main_messages.h"
#include "main_view/toolbar_buttons.h"
#include "main_view/toolbar_layout.h"

namespace main_view {
namespace {

using wnd_main_toolbar::CToolbarButton;

constexpr int kFitFace = kFitFaceColumn, kActualFace = kActualFaceColumn;
// Keys of numbered texts in the language file's TOOLBAR section.
constexpr int kFitTooltip = 3, kActualTooltip = 4;
constexpr int kFullScreenOffTooltip = 15, kFullScreenOnTooltip = 16;

}  // namespace

HWND WndMainToolbar::Create(HWND parent, const RECT& rect, UINT id) {
  if (!CWidgetWindow::Create(parent, rect, id)) return nullptr;
  // Items are added in the table's order, the same order ToolbarButtonRect walks to find a
  // command's rectangle.
  for (const ToolbarButtonSpec& b : kToolbarButtons)
    AddItem(std::make_unique<CToolbarButton>(b.command, L"toolbar.png", b.column, b.tooltip, b.group));
  // Enhancement needs a picture; until the first one it stays off.
  Enable(ID_ENHANCE, false);
  // RefreshForPicture sets the enabled states again, including enhancement when a picture is
  // already loaded, and recalculates the layout.
  SetLayout(std::make_unique<wnd_main_toolbar::CToolbarButtonLayout>());
  RefreshForPicture();
  return hwnd();
}

void WndMainToolbar::DrawBackground(HDC dc, const RECT& area) { FillRect(dc, &area, services_.config().canvas_brush()); }

void WndMainToolbar::Enable(int id, bool enabled) {
  // Only the flag changes; callers repaint through Repaint or RecalcLayout. An unknown id is
  // ignored.
  if (auto* item = FindItem(id))
    item->state = enabled ? (item->state | widget_window::kItemEnabled) : (item->state & ~widget_window::kItemEnabled);
}

void WndMainToolbar::Repaint() {
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

widget_window::CWidgetItem* WndMainToolbar::OnItemClick(widget_window::CWidgetItem* item) {
  if (!item) return item;
  // The face changes before the command runs; the zoom event that follows confirms it.
  if (item->id == ID_FIT_ACTUAL) FlipFitFace();
  // The button id goes in wParam with a zero high word, the form a menu command takes.
  PostMessageW(GetParent(hwnd()), WM_COMMAND, static_cast<WPARAM>(item->id), 0);
  return item;
}

void WndMainToolbar::FlipFitFace() {
  auto* fit = static_cast<CToolbarButton*>(FindItem(ID_FIT_ACTUAL));
  if (!fit) return;
  const bool was_fit_face = fit->column == kFitFace;
  // The fit state says whether the view is at its fit ratio, which the fit face stands for.
  services_.config().fit_state = was_fit_face ? 0 : 1;
  fit->column = was_fit_face ? kActualFace : kFitFace;
  fit->SetTooltipKey(was_fit_face ? kActualTooltip : kFitTooltip);
  RecalcLayout();  // registers the tooltips again and repaints
}

void WndMainToolbar::RefreshNeighbours() {
  const folder::CCurrentFolderImage& list = services_.folder_list();
  Enable(ID_PREVIOUS, list.CanMove(-1));
  Enable(ID_NEXT, list.CanMove(+1));
}

void WndMainToolbar::RefreshForPicture() {
  image::CCurrentPicture& picture = services_.picture();
  const auto loader = picture.GetLoader();
  const bool loaded = loader != nullptr;
  // Location needs GPS data in the loaded picture's information.
  Enable(ID_LOCATION, loaded && !loader->info.gps_position.empty());
  if (auto* fit = static_cast<CToolbarButton*>(FindItem(ID_FIT_ACTUAL))) {
    fit->column = kFitFace;
    fit->SetTooltipKey(kFitTooltip);
  }
  // Each newly shown picture starts at its fit ratio, so the face and fit_state are reset
  // together.
  services_.config().fit_state = 1;
  Enable(ID_FIT_ACTUAL, loaded);
  // Animated pictures cannot be turned.
  const bool turnable = loaded && !picture.IsAnimated();
  Enable(ID_ROTATE_LEFT, turnable);
  Enable(ID_ROTATE_RIGHT, turnable);
  RefreshNeighbours();
  for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_RESIZE, ID_ENHANCE, ID_INFO, ID_CONVERT}) Enable(id, loaded);
  const std::wstring& path = picture.GetPath();
  // Delete depends on the file on disk, not on a loaded decoder, so it can be on while no picture
  // is loaded.
  Enable(ID_DELETE, !path.empty() && PathFileExistsW(path.c_str()));
  RecalcLayout();
}

void WndMainToolbar::OnUIEvent(const widget_window::CUIEventParam& event) {
  const int kind = event.GetEventId();
  if (kind == widget_window::CUIEventViewImageChanged::Id()) {
    RefreshForPicture();
  } else if (kind == widget_window::CUIEventFolderImageCollected::Id()) {
    RefreshNeighbours();
    Repaint();
  } else if (kind == widget_window::CUIEventViewZoomChanged::Id()) {
    const auto& zoom = static_cast<const widget_window::CUIEventViewZoomChanged&>(event);
    // Flips only on a mismatch, so the face already flipped by the click is not flipped back by
    // the confirming zoom event.
    const int expected = zoom.ratio != zoom.fit_ratio ? kActualFace : kFitFace;
    if (auto* fit = static_cast<CToolbarButton*>(FindItem(ID_FIT_ACTUAL)); fit && fit->column != expected)
      FlipFitFace();
  }
}

void WndMainToolbar::OnEnhanceCommand() {
  const auto* button = FindItem(ID_ENHANCE);
  // The command can come from Ctrl+E as well as the button, so a disabled button also blocks the
  // key.
  if (!button || !(button->state & widget_window::kItemEnabled)) return;
  app::CStatSender::Get().Send(L"feature", L"enhance");
  if (image::EnhancementMode() != 0) {
    SetEnhancement(0);
    return;
  }
  effect_panel_.reset();  // a panel still open gives way to the new one
  effect_panel_ = std::make_unique<popup_dialog::CEffectWnd>();
  // A panel that fails to open leaves the button unchecked.
  if (!effect_panel_->Create(hwnd(), ButtonScreenRect(ID_ENHANCE))) effect_panel_.reset();
  SetButtonChecked(ID_ENHANCE, effect_panel_ != nullptr);
}

void WndMainToolbar::OnInfoCommand() {
  if (info_window_) {
    info_window_.reset();
    SetButtonChecked(ID_INFO, false);
    return;
  }
  // Owned by the main window, to which its close control sends the information command.
  info_window_ = std::make_unique<popup_dialog::WndShowExif2>(services_.picture(), GetParent(hwnd()));
  if (!info_window_->Create(ButtonScreenRect(ID_INFO), services_.config().toolbar_dock)) info_window_.reset();
  SetButtonChecked(ID_INFO, info_window_ != nullptr);
}

void WndMainToolbar::ReanchorInfoWindow() {
  if (info_window_ && info_window_->hwnd())
    info_window_->Place(ButtonScreenRect(ID_INFO), services_.config().toolbar_dock);
}

void WndMainToolbar::SetButtonChecked(int id, bool checked) {
  if (auto* button = FindItem(id)) {
    button->state = checked ? (button->state | widget_window::kItemChecked) : (button->state & ~widget_window::kItemChecked);
    Repaint();
  }
}

RECT WndMainToolbar::ButtonScreenRect(int id) const {
  const auto* button = FindItem(id);
  if (!button || !hwnd()) return {};
  RECT rect = button->rect;
  // The RECT's two corners are mapped as two POINTs from client to screen coordinates.
  MapWindowPoints(hwnd(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void WndMainToolbar::OnEnhancePanelResult(int level) {
  if (!effect_panel_) return;  // a late result: the panel already answered
  effect_panel_.reset();
  // With the same level as before there is no redraw; the check just follows whether an
  // enhancement is on, now that the panel is gone.
  if (level != image::EnhancementMode()) SetEnhancement(level);
  else SetButtonChecked(ID_ENHANCE, level != 0);
}

void WndMainToolbar::SetEnhancement(int level) {
  image::SetEnhancementMode(level);
  SetButtonChecked(ID_ENHANCE, level != 0);
  // The level applies to pictures made from now on: the view makes its pictures again.
  PostMessageW(GetParent(hwnd()), WM_COMMAND, ID_REDRAW, 0);
}

LRESULT WndMainToolbar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == popup_dialog::WM_ENHANCE_PANEL_RESULT) {
    // The panel's chosen level arrives in wParam.
    OnEnhancePanelResult(static_cast<int>(wp));
    return 0;
  }
  return CWidgetWindow::WindowProc(msg, wp, lp);
}

void WndMainToolbar::OnFullScreenChanged(bool full_screen) {
  if (auto* button = static_cast<CToolbarButton*>(FindItem(ID_FULL_SCREEN)))
    button->SetTooltipKey(full_screen ? kFullScreenOnTooltip : kFullScreenOffTooltip);
  RecalcLayout();
}

}  // namespace main_view
