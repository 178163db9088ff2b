#pragma once
// CFeedbackDlg: the feedback form ("questionnaire.xml"). The user describes a problem and gives an e-mail
// address and a mobile number; "commit" stamps the time in the registry (HKCU\Software\Vistroma, "fbdata"),
// checks the form and sends it through gildan.dll on the dialog's job thread. The service's answer closes
// the form (accepted) or puts its message, or the generic notice, into "phone_tip" (message 3045).
//
// The main window owns the object: it runs it with ui_toolkit::RunModalDialog, and destroys it on
// WM_APP_FEEDBACK_CLOSED, which "cls" (and Esc) posts to it, or when it opens a new one.
//
// Threads: the form and all its state belong to the UI thread. The job thread builds and starts the
// request; the completion arrives on the library's thread. Both reach the window only by messages to
// target_ (null once the window goes), and share notice_ under its lock; a submission's stop event and
// flags are shared through the Submission they hold. The destructor waits for the job, which releases its
// request: no callback arrives after the object is gone.
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "basic_lib/scoped_handle.h"
#include "basic_lib/serial_job_thread.h"
#include "siblings/gildan/gildan_api.h"
#include "ui_toolkit/window.h"

namespace popup_dialog {

// Shows the notice text in "phone_tip".
inline constexpr UINT kFeedbackNoticeMessage = 3045;

// What one job sends: the fields as UTF-8, in the form's order.
struct FeedbackParams {
  std::string content, email, phone, system, type;
};

class CFeedbackDlg : public ui_toolkit::CWindowUI, public IHttpTaskCallback {
 public:
  // main_window: where "cls" posts WM_APP_FEEDBACK_CLOSED.
  explicit CFeedbackDlg(HWND main_window);
  ~CFeedbackDlg() override;

  void OnHttpComplete(const HttpResult& result) override;

  [[nodiscard]] bool placeholder_shown() const { return placeholder_; }

 protected:
  void InitWindow() override;
  void Notify(ui_toolkit::TNotifyUI& msg) override;
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  struct Submission {
    basic_lib::ScopedKernelHandle stop;  // "feed_stop_event"
    basic_lib::ScopedKernelHandle done;  // set when the completion has been handled
    std::atomic<bool> stopping{false};
  };

  void ShowPlaceholder();
  void ShowTip(const wchar_t* name, bool shown);
  void OnCommit();
  void Submit();
  void StopSubmission();
  void RunJob(const FeedbackParams& params, const std::shared_ptr<Submission>& submission);
  void SetNotice(const std::wstring& text);
  void OnNotice();

  HWND main_window_;
  bool placeholder_ = false;
  std::wstring phone_tip_text_;  // the layout's own text of "phone_tip", for a wrong number
  basic_lib::ScopedBrush edit_brush_;
  std::atomic<HWND> target_{nullptr};
  std::mutex notice_lock_;
  std::wstring notice_;
  std::shared_ptr<Submission> submission_;
  std::unique_ptr<basic_lib::SerialJobThread> jobs_;
};

}  // namespace popup_dialog
