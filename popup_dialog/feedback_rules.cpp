/*
 * Holds the feedback form's rules as pure functions over text: trimming, the three field checks
 * gathered into a FormCheck, a fixed-format time stamp, and the mapping of gildan.dll's state,
 * HTTP status and body to a ReplyOutcome. The body is parsed with cJSON, and a unique_ptr frees
 * the tree on every return.
 */
#include "popup_dialog/feedback_rules.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <memory>

#include "basic_lib/text_convert.h"
#include "siblings/gildan/gildan_api.h"

namespace popup_dialog {
namespace {

// U+3000, the ideographic space, counts as white space alongside the ASCII blanks and line breaks.
bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\u3000'; }

struct JsonDeleter {
  void operator()(cJSON* json) const { cJSON_Delete(json); }
};

}  // namespace

std::wstring TrimSpace(std::wstring_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return std::wstring(text);
}

bool IsContentValid(std::wstring_view content, bool placeholder_shown) {
  return !placeholder_shown && !TrimSpace(content).empty();
}

bool IsEmailValid(std::wstring_view email) { return email.find(L'@') != std::wstring_view::npos; }

bool IsPhoneValid(std::wstring_view phone) {
  const std::wstring number = TrimSpace(phone);
  // For example, " 13812345678 " trims to 11 characters that start with "1", and its second digit
  // "3" is in the set. The loop below then rejects any non-digit. "12812345678" fails on its
  // second character.
  if (number.size() != 11 || number[0] != L'1' || std::wstring_view(L"345678").find(number[1]) == std::wstring_view::npos)
    return false;
  for (const wchar_t c : number)
    if (c < L'0' || c > L'9') return false;
  return true;
}

FormCheck CheckFeedbackForm(std::wstring_view content, bool placeholder_shown, std::wstring_view email,
                            std::wstring_view phone) {
  return {IsContentValid(content, placeholder_shown), IsEmailValid(email), IsPhoneValid(phone)};
}

std::wstring FeedbackTimeText(const SYSTEMTIME& t) {
  wchar_t text[32] = {};
  std::swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
  return text;
}

ReplyOutcome InterpretFeedbackReply(int state, int status, std::string_view body) {
  // A released request yields the default outcome: kIgnored with no message.
  if (state == kHttpCancelled) return {};
  const ReplyOutcome failed{ReplyKind::kFailed, kSendFailedNotice};
  if (state != kHttpDone || status != 200) return failed;
  // The whole body must be the one value: no NUL inside, nothing after it.
  if (body.find('\0') != std::string_view::npos) return failed;
  const std::string text(body);
  // The length counts the terminating null, and the last argument requires the parse to end there,
  // so any text after the value makes it fail.
  const std::unique_ptr<cJSON, JsonDeleter> root(cJSON_ParseWithLengthOpts(text.c_str(), text.size() + 1, nullptr, 1));
  if (!root || !cJSON_IsObject(root.get())) return failed;
  // cJSON_GetObjectItem compares names without regard to case.
  const cJSON* error = cJSON_GetObjectItem(root.get(), "errno");
  if (!cJSON_IsNumber(error)) return failed;
  // The number is compared as a double, so 0 and 0.0 both count as acceptance.
  if (error->valuedouble == 0) return {ReplyKind::kAccepted, {}};
  const cJSON* message = cJSON_GetObjectItem(root.get(), "msg");
  if (cJSON_IsString(message) && message->valuestring && message->valuestring[0])
    return {ReplyKind::kRefused, basic_lib::Utf8ToWide(message->valuestring)};
  return failed;
}

}  // namespace popup_dialog
