#pragma once
// WndMainToolbar: the strip of picture buttons under (or over) the image view. A click posts the
// button's command to the main window; the buttons' enabled states and the fit button's face follow the
// view through the UI events: a picture shown or cleared, a zoom, the folder list complete. The fit button
// (20002) has two faces: column 0 offers 1:1 while the view is at its fit ratio, column 12 offers fit.
// The enhancement button (20011) opens the enhancement panel while no enhancement is on and stays checked
// while the panel is open or an enhancement is on; a click on it then switches the enhancement off. The
// information button (20000) toggles the image information window, anchored to the button.
// UI thread only.
#include <windows.h>

#include <memory>

#include "main_view/view_services.h"
#include "popup_dialog/effect_wnd.h"
#include "popup_dialog/image_info_wnd.h"
#include "widget_window/ui_event.h"
#include "widget_window/widget_window.h"

namespace main_view {

inline constexpr UINT kToolbarId = 102;

class WndMainToolbar : public widget_window::CWidgetWindow, public widget_window::CUIEventObserver {
 public:
  explicit WndMainToolbar(ViewServices& services) : services_(services) {}

  HWND Create(HWND parent, const RECT& rect, UINT id = kToolbarId);
  // After every change of full screen: the full-screen button's tooltip, where there is one, and the
  // tooltips registered again.
  void OnFullScreenChanged(bool full_screen);
  void OnUIEvent(const widget_window::CUIEventParam& event) override;
  // The enhancement command (button or Ctrl+E): the panel, or the enhancement switched off.
  void OnEnhanceCommand();
  // The information command (button or Tab): the window opened or closed.
  void OnInfoCommand();
  // The open information window back on its button, after the main window moved or moved the toolbar.
  void ReanchorInfoWindow();

 protected:
  widget_window::CWidgetItem* OnItemClick(widget_window::CWidgetItem* item) override;
  void DrawBackground(HDC dc, const RECT& area) override;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void RefreshForPicture();
  void RefreshNeighbours();
  void FlipFitFace();
  void Enable(int id, bool enabled);
  void Repaint();
  void OnEnhancePanelResult(int level);
  void SetButtonChecked(int id, bool checked);
  // A button's rectangle in screen coordinates; empty when there is no such button.
  [[nodiscard]] RECT ButtonScreenRect(int id) const;
  void SetEnhancement(int level);

  ViewServices& services_;
  std::unique_ptr<popup_dialog::CEffectWnd> effect_panel_;  // at most one, until its first result
  std::unique_ptr<popup_dialog::WndShowExif2> info_window_;  // while open
};

}  // namespace main_view
