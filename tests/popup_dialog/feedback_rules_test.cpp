// The feedback form's rules: the three checks at and around their bounds, the time stamp, and what each
// kind of service answer means.
#include <gtest/gtest.h>

#include <string>

#include "popup_dialog/feedback_rules.h"
#include "siblings/gildan/gildan_api.h"

namespace {

using popup_dialog::ReplyKind;

// Surrounding whitespace, tabs and line ends included, is trimmed. Leading 13, 14, 15 and 18 pass
// while 12, 19 and 2 fail, and a length of 10 or 12, a letter, an inner space or fullwidth digits
// make it invalid.
TEST(FeedbackRules, ThePhoneIsAMobileNumberOfElevenDigits) {
  const struct {
    const wchar_t* phone;
    bool valid;
  } cases[] = {
      {L"13812345678", true},     {L" 13812345678 ", true},  {L"\t15900000000\r\n", true},
      {L"14000000000", true},     {L"18999999999", true},    {L"12812345678", false},
      {L"19812345678", false},    {L"23812345678", false},   {L"1381234567", false},
      {L"138123456789", false},   {L"1381234567a", false},   {L"138 1234567", false},
      {L"１３８１２３４５６７８", false}, {L"", false},            {L"           ", false},
  };
  // Prints the input quoted, whitespace made visible.
  for (const auto& c : cases) EXPECT_EQ(popup_dialog::IsPhoneValid(c.phone), c.valid) << '"' << testing::PrintToString(std::wstring(c.phone)) << '"';
}

TEST(FeedbackRules, ContentAndEmail) {
  // While the second argument is true the field holds the placeholder, so no text counts as
  // content.
  EXPECT_FALSE(popup_dialog::IsContentValid(popup_dialog::kFeedbackPlaceholder, true)) << "the placeholder is no content";
  EXPECT_FALSE(popup_dialog::IsContentValid(L"打不开", true)) << "whatever the field says while the flag is set";
  EXPECT_FALSE(popup_dialog::IsContentValid(L"", false));
  // The ideographic space U+3000 counts as blank, as ASCII whitespace does.
  EXPECT_FALSE(popup_dialog::IsContentValid(L" \t\r\n\u3000", false));
  EXPECT_TRUE(popup_dialog::IsContentValid(L"  打不开 ", false));
  // An "@" alone passes, non-ASCII text around it too; only a missing "@" or an empty string
  // fails.
  EXPECT_TRUE(popup_dialog::IsEmailValid(L"@"));
  EXPECT_TRUE(popup_dialog::IsEmailValid(L"用户@例子.中国"));
  EXPECT_FALSE(popup_dialog::IsEmailValid(L"user.example.com"));
  EXPECT_FALSE(popup_dialog::IsEmailValid(L""));

  // The form check gives one flag per field plus valid(); the phone is trimmed here as well.
  const auto all = popup_dialog::CheckFeedbackForm(L"慢", false, L"a@b", L" 13000000000 ");
  EXPECT_TRUE(all.valid());
  // Each field fails on its own: placeholder content, email without "@", ten-digit phone.
  const auto none = popup_dialog::CheckFeedbackForm(L"慢", true, L"ab", L"1300000000");
  EXPECT_FALSE(none.content || none.email || none.phone);
  // One bad field, here a phone starting 12, makes the whole form invalid.
  EXPECT_FALSE(popup_dialog::CheckFeedbackForm(L"慢", false, L"a@b", L"12000000000").valid());
}

TEST(FeedbackRules, TheTimeStampHasFixedWidthFields) {
  SYSTEMTIME t{};
  t.wYear = 2024, t.wMonth = 3, t.wDay = 5, t.wHour = 7, t.wMinute = 8, t.wSecond = 9;
  // Every field is zero-padded, and the year to four digits, so 999 becomes 0999.
  EXPECT_EQ(popup_dialog::FeedbackTimeText(t), L"2024-03-05 07:08:09");
  t.wYear = 999, t.wMonth = 12, t.wDay = 31, t.wHour = 23, t.wMinute = 59, t.wSecond = 59;
  EXPECT_EQ(popup_dialog::FeedbackTimeText(t), L"0999-12-31 23:59:59");
}

// Acceptance needs a completed request, status 200, and a body that is one JSON object, optionally
// wrapped in whitespace, whose errno key (matched in any case) holds the number zero; 0.0 counts,
// the string "0" does not. A non-zero errno with a non-empty string msg (also any case) is a
// refusal carrying that text. Every other answer is a failure with the send-failed notice, and a
// cancelled request is ignored with no message.
TEST(FeedbackRules, OnlyANumberZeroErrnoInAWhole200AnswerIsAnAcceptance) {
  const std::wstring failed = popup_dialog::kSendFailedNotice;
  const struct {
    int state, status;
    std::string body;
    ReplyKind kind;
    std::wstring message;
  } cases[] = {
      {kHttpDone, 200, R"({"errno":0})", ReplyKind::kAccepted, L""},
      {kHttpDone, 200, R"({"ERRNO":0,"msg":"ok"})", ReplyKind::kAccepted, L""},
      {kHttpDone, 200, R"({"errno":0.0,"data":[1,2]})", ReplyKind::kAccepted, L""},
      {kHttpDone, 200, R"({"errno":5,"msg":"请稍后再试"})", ReplyKind::kRefused, L"请稍后再试"},
      {kHttpDone, 200, R"({"Errno":-1,"MSG":"busy"})", ReplyKind::kRefused, L"busy"},
      {kHttpDone, 200, R"({"errno":5,"msg":""})", ReplyKind::kFailed, failed},
      {kHttpDone, 200, R"({"errno":5,"msg":7})", ReplyKind::kFailed, failed},
      {kHttpDone, 200, R"({"errno":5})", ReplyKind::kFailed, failed},
      {kHttpDone, 200, R"({"errno":"0"})", ReplyKind::kFailed, failed},
      {kHttpDone, 200, R"({"msg":"no errno"})", ReplyKind::kFailed, failed},
      {kHttpDone, 200, R"({})", ReplyKind::kFailed, failed},
      {kHttpDone, 200, R"([{"errno":0}])", ReplyKind::kFailed, failed},
      {kHttpDone, 200, R"(0)", ReplyKind::kFailed, failed},
      {kHttpDone, 200, R"({"errno":0)", ReplyKind::kFailed, failed},
      {kHttpDone, 200, R"({"errno":0} and more)", ReplyKind::kFailed, failed},
      {kHttpDone, 200, " {\"errno\":0}\r\n", ReplyKind::kAccepted, L""},
      {kHttpDone, 200, "<html>gateway</html>", ReplyKind::kFailed, failed},
      {kHttpDone, 200, "", ReplyKind::kFailed, failed},
      {kHttpDone, 500, R"({"errno":0})", ReplyKind::kFailed, failed},
      {kHttpDone, 404, R"({"errno":5,"msg":"x"})", ReplyKind::kFailed, failed},
      {kHttpFailed, 0, "", ReplyKind::kFailed, failed},
      {kHttpFailed, 200, R"({"errno":0})", ReplyKind::kFailed, failed},
      {kHttpCancelled, 0, "", ReplyKind::kIgnored, L""},
  };
  for (const auto& c : cases) {
    // Labels each case with its body, state and status.
    SCOPED_TRACE(c.body + " state " + std::to_string(c.state) + " status " + std::to_string(c.status));
    const popup_dialog::ReplyOutcome outcome = popup_dialog::InterpretFeedbackReply(c.state, c.status, c.body);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.message, c.message);
  }
  // A body with a NUL inside is not one JSON value.
  const std::string with_nul("{\"errno\":0}\0trailing", 20);
  EXPECT_EQ(popup_dialog::InterpretFeedbackReply(kHttpDone, 200, with_nul).kind, ReplyKind::kFailed);
}

}  // namespace
