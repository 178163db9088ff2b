#pragma once
// The feedback form's rules, apart from its window: the placeholder and its colours, the three checks of
// the form, the time stamp of a press of "commit", and what the service's answer means.
#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace popup_dialog {

inline constexpr wchar_t kFeedbackPlaceholder[] = L"请详细描述您遇到的问题，信息越详细，越有利于解决问题哦~";
inline constexpr std::uint32_t kPlaceholderColour = 0xFFAAAAAA;  // ARGB
inline constexpr std::uint32_t kUserTextColour = 0xFF2E302F;
inline constexpr wchar_t kSendFailedNotice[] = L"发送失败，请检查网络";
// The service's path, under the base address the HTTP library is configured with.
inline constexpr wchar_t kFeedbackServicePath[] = L"/live/intf/addFeedback";
// The "type" field of every report from the viewer.
inline constexpr char kFeedbackType[] = "25";

// Without leading and trailing blanks, tabs and line breaks.
[[nodiscard]] std::wstring TrimSpace(std::wstring_view text);

// The content is missing while the placeholder is shown, or when it holds only white space.
[[nodiscard]] bool IsContentValid(std::wstring_view content, bool placeholder_shown);
// An address is anything with an "@" in it.
[[nodiscard]] bool IsEmailValid(std::wstring_view email);
// A mainland mobile number: without the blanks around it, 11 digits, "1" and then one of 3 to 8.
[[nodiscard]] bool IsPhoneValid(std::wstring_view phone);

struct FormCheck {
  bool content = false, email = false, phone = false;
  [[nodiscard]] bool valid() const { return content && email && phone; }
};
[[nodiscard]] FormCheck CheckFeedbackForm(std::wstring_view content, bool placeholder_shown, std::wstring_view email,
                                          std::wstring_view phone);

// "2024-03-05 07:08:09": the local time of a press of "commit" as stored in "fbdata".
[[nodiscard]] std::wstring FeedbackTimeText(const SYSTEMTIME& local);

enum class ReplyKind {
  kIgnored,   // the request was released before it ended: nothing to show
  kAccepted,  // {"errno":0}: the report is in, the form closes
  kRefused,   // the service said why (errno not 0, msg given): its message goes under the form
  kFailed,    // no usable answer: the generic notice goes under the form
};
struct ReplyOutcome {
  ReplyKind kind = ReplyKind::kIgnored;
  std::wstring message;  // for kRefused and kFailed
};
// state as gildan.dll reports it (2 a whole answer, 4 released), the HTTP status and the UTF-8 body.
// Member names are matched without regard to case. Only a whole 200 answer whose "errno" is the number 0
// is an acceptance; a body that is not a JSON object, or whose "errno" is missing or not a number, is a
// failure, never a success.
[[nodiscard]] ReplyOutcome InterpretFeedbackReply(int state, int status, std::string_view body);

}  // namespace popup_dialog
