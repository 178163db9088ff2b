#pragma once
// DlgMouseWheelFavorite2: asks once what the mouse wheel should do over a picture (turn pages or zoom)
// and returns the answer; storing it is the caller's. While one exists it can be found through
// Current(), so the view ignores the wheel and the main window can close it. UI thread only.
#include <windows.h>

#include <optional>

#include "app/config_rules.h"
#include "ui_toolkit/window.h"

namespace popup_dialog {

// The user's answer: the OK button with the action selected, or the prompt's own close button (and Esc),
// which answers "turn pages". Either way the "do not ask again" box says whether to stop asking.
struct WheelPromptAnswer {
  app::WheelAction action = app::WheelAction::kTurnPages;  // kTurnPages or kZoom
  bool stop_asking = true;
};

class DlgMouseWheelFavorite2 : public ui_toolkit::CWindowUI {
 public:
  DlgMouseWheelFavorite2();
  ~DlgMouseWheelFavorite2() override;

  [[nodiscard]] static DlgMouseWheelFavorite2* Current();
  // Runs the prompt over the owner. Nothing when it ended without an answer: closed from outside (the
  // main window closing), its window not created, or the program quitting during the run.
  [[nodiscard]] static std::optional<WheelPromptAnswer> Run(HWND owner);

  [[nodiscard]] app::WheelAction action() const { return action_; }
  [[nodiscard]] bool no_tip() const { return no_tip_; }

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;

 private:
  void Finish();

  app::WheelAction action_ = app::WheelAction::kTurnPages;  // the selected one
  bool no_tip_ = true;                                      // do not ask again
  std::optional<WheelPromptAnswer> answer_;                 // set by OK and by the close button
};

}  // namespace popup_dialog
