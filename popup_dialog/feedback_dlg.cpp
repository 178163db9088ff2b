#include "popup_dialog/feedback_dlg.h"

#include "app/my_log.h"
#include "app/stat_client.h"
#include "basic_lib/text_convert.h"
#include "main_view/main_messages.h"
#include "popup_dialog/feedback_rules.h"
#include "popup_dialog/frameless.h"
#include "popup_dialog/http_library.h"

namespace popup_dialog {
namespace {

constexpr wchar_t kSettingsKey[] = L"Software\\Vistroma";
constexpr wchar_t kDraftValue[] = L"fbdata";
constexpr wchar_t kStopEventName[] = L"feed_stop_event";

COLORREF ToColorRef(std::uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// The local time of this press of "commit", as a string value counted without a terminating null.
void StampCommit() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  const std::wstring text = FeedbackTimeText(now);
  basic_lib::ScopedRegKey key;
  HKEY opened = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS)
    return;
  key.reset(opened);
  RegSetValueExW(key.get(), kDraftValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() * sizeof(wchar_t)));
}

// The statistics component's description of the system; empty without the export.
std::string SystemText() {
  const auto get = reinterpret_cast<GetOsVersionFn>(
      reinterpret_cast<void*>(GetProcAddress(app::StatModule(), "GetOsVersion")));
  const wchar_t* text = get ? get() : nullptr;
  return text ? basic_lib::WideToUtf8(text) : std::string();
}

}  // namespace

CFeedbackDlg::CFeedbackDlg(HWND main_window)
    : CWindowUI(L"questionnaire.xml", L"VistromaFeedbackBox"), main_window_(main_window) {}

CFeedbackDlg::~CFeedbackDlg() {
  // The window first: a completion still on its way then finds no window to send to.
  target_ = nullptr;
  if (hwnd() && IsWindow(hwnd())) DestroyWindow(hwnd());
  StopSubmission();
}

void CFeedbackDlg::InitWindow() {
  MakeFrameless(*this, main_window_);
  target_ = hwnd();
  if (const ui_toolkit::CControlUI* tip = FindControl(L"phone_tip")) phone_tip_text_ = tip->text;
  edit_brush_.reset(CreateSolidBrush(RGB(0xFF, 0xFF, 0xFF)));
}

void CFeedbackDlg::Notify(ui_toolkit::TNotifyUI& msg) {
  if (msg.type == L"windowinit") {
    const ui_toolkit::CControlUI* content = FindControl(L"content");
    if (!content || GetFocus() != static_cast<HWND>(content->native_window)) ShowPlaceholder();
    for (const wchar_t* tip : {L"content_tip", L"email_tip", L"phone_tip"}) ShowTip(tip, false);
    return;
  }
  if (!msg.sender) return;
  const std::wstring& name = msg.sender->name;
  if (msg.type == L"setfocus" && name == L"content" && placeholder_) {
    placeholder_ = false;
    SetText(msg.sender, L"");
  } else if (msg.type == L"killfocus" && name == L"content" && GetText(msg.sender).empty()) {
    ShowPlaceholder();
  } else if (msg.type == L"textchanged") {
    if (name == L"content") {
      if (placeholder_) {
        placeholder_ = false;  // text arrived while the hint showed: it is the user's now
        Invalidate(msg.sender);
      } else {
        ShowTip(L"content_tip", false);
      }
    } else if (name == L"email") {
      ShowTip(L"email_tip", false);
    } else if (name == L"phone") {
      ShowTip(L"phone_tip", false);
    }
  } else if (msg.type == L"click") {
    if (name == L"commit") {
      OnCommit();
    } else if (name == L"cls") {
      // The close first: the main window destroys this object when its message comes, which must be after
      // the modal run has ended (both go through this thread's queue, in order).
      Close(IDCANCEL);
      PostMessageW(main_window_, main_view::WM_APP_FEEDBACK_CLOSED, 0, 0);
    }
  }
}

LRESULT CFeedbackDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kFeedbackNoticeMessage:
      OnNotice();
      return 0;
    case WM_CTLCOLOREDIT: {
      // The content's colour says whether it holds the hint or the user's text; the other edits write in
      // the user's colour.
      const ui_toolkit::CControlUI* content = FindControl(L"content");
      const bool hint = placeholder_ && content && reinterpret_cast<HWND>(lp) == content->native_window;
      SetTextColor(reinterpret_cast<HDC>(wp), ToColorRef(hint ? kPlaceholderColour : kUserTextColour));
      SetBkColor(reinterpret_cast<HDC>(wp), RGB(0xFF, 0xFF, 0xFF));
      return reinterpret_cast<LRESULT>(edit_brush_.get());
    }
  }
  return CWindowUI::WindowProc(msg, wp, lp);
}

void CFeedbackDlg::ShowPlaceholder() {
  ui_toolkit::CControlUI* content = FindControl(L"content");
  if (!content) return;
  placeholder_ = true;
  SetText(content, kFeedbackPlaceholder);
}

void CFeedbackDlg::ShowTip(const wchar_t* name, bool shown) { SetVisible(FindControl(name), shown); }

void CFeedbackDlg::OnCommit() {
  StampCommit();
  const FormCheck check = CheckFeedbackForm(GetText(FindControl(L"content")), placeholder_,
                                            GetText(FindControl(L"email")), GetText(FindControl(L"phone")));
  if (!check.content) ShowTip(L"content_tip", true);
  if (!check.email) ShowTip(L"email_tip", true);
  if (!check.phone) {
    SetText(FindControl(L"phone_tip"), phone_tip_text_);
    ShowTip(L"phone_tip", true);
  }
  if (check.valid()) Submit();
}

void CFeedbackDlg::Submit() {
  FeedbackParams params;
  params.content = basic_lib::WideToUtf8(TrimSpace(GetText(FindControl(L"content"))));
  params.email = basic_lib::WideToUtf8(TrimSpace(GetText(FindControl(L"email"))));
  params.phone = basic_lib::WideToUtf8(GetText(FindControl(L"phone")));  // as typed
  params.system = SystemText();
  params.type = kFeedbackType;
  ShowTip(L"phone_tip", false);

  // One request in flight: the previous one is stopped (its request released) before the next goes.
  StopSubmission();
  auto submission = std::make_shared<Submission>();
  submission->stop.reset(CreateEventW(nullptr, FALSE, FALSE, kStopEventName));
  submission->done.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!submission->stop || !submission->done) return;
  submission_ = submission;
  jobs_ = std::make_unique<basic_lib::SerialJobThread>();
  jobs_->PostJob([this, params = std::move(params), submission] { RunJob(params, submission); });
}

void CFeedbackDlg::StopSubmission() {
  if (submission_) {
    submission_->stopping = true;
    SetEvent(submission_->stop.get());
  }
  jobs_.reset();  // waits for the job, serving what the completion sends meanwhile
  submission_.reset();
}

void CFeedbackDlg::RunJob(const FeedbackParams& params, const std::shared_ptr<Submission>& submission) {
  IHttpEngine* engine = HttpEngine();
  if (!engine) return;  // no usable library: nothing sent, nothing said
  IHttpRequest* request = engine->CreateRequest();
  if (!request) return;
  request->SetOption("ungzip", 0);
  request->SetOption("gzip", 0);
  request->SetHeader("Content-Type", "multipart/form-data");
  request->AddFormField("suggest", params.content.c_str());
  request->AddFormField("email", params.email.c_str());
  request->AddFormField("phone", params.phone.c_str());
  request->AddFormField("type", params.type.c_str());
  request->AddFormField("system", params.system.c_str());
  request->SetCallback(this);
  if (!request->Start(kHttpPost, kFeedbackServicePath)) {
    request->Release();
    VLOG_INFO << L"send feedback failed";
    SetNotice(kSendFailedNotice);
    if (HWND target = target_) PostMessageW(target, kFeedbackNoticeMessage, 0, 0);
    return;
  }
  // Until the answer has been handled or this dialog stops the submission. The stop event's name is
  // shared by every copy of the viewer: a signal this dialog did not give is handed on, not obeyed.
  HANDLE waits[] = {submission->done.get(), submission->stop.get()};
  for (;;) {
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (woke != WAIT_OBJECT_0 + 1 || submission->stopping) break;
    SetEvent(submission->stop.get());
    if (WaitForSingleObject(submission->done.get(), 100) == WAIT_OBJECT_0) break;
  }
  request->Release();  // cancels a request still waiting for its answer
}

void CFeedbackDlg::OnHttpComplete(const HttpResult& result) {
  const ReplyOutcome outcome =
      InterpretFeedbackReply(result.state, result.status, std::string_view(result.body ? result.body : "", result.body_size));
  HWND target = target_;
  if (target && outcome.kind == ReplyKind::kAccepted) {
    SendMessageW(target, WM_CLOSE, IDOK, 0);
  } else if (target && outcome.kind != ReplyKind::kIgnored) {
    SetNotice(outcome.message);
    SendMessageW(target, kFeedbackNoticeMessage, 0, 0);
  }
  // The submission outlives this call: the job that holds it waits for this event before it ends.
  if (submission_) SetEvent(submission_->done.get());
}

void CFeedbackDlg::SetNotice(const std::wstring& text) {
  std::lock_guard guard(notice_lock_);
  notice_ = text;
}

void CFeedbackDlg::OnNotice() {
  std::wstring text;
  {
    std::lock_guard guard(notice_lock_);
    text = notice_;
  }
  ui_toolkit::CControlUI* tip = FindControl(L"phone_tip");
  SetText(tip, text);
  SetVisible(tip, true);
  Invalidate(tip);
}

}  // namespace popup_dialog
