// The feedback form in the running viewer, sending to a server of the test's own on 127.0.0.1 that
// gildan.dll finds through its "FeedbackService" setting: what the user types arrives as a multipart form
// with its five fields; the service's acceptance closes the form, its refusal shows its message under the
// form, and no server shows the network notice; every press of "commit" stamps "fbdata".
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "basic_lib/scoped_handle.h"
#include "basic_lib/text_convert.h"
#include "tests/e2e/viewer_fixture.h"
#include "tests/support/http_server.h"

namespace e2e {
namespace {

constexpr wchar_t kKey[] = L"Software\\Vistroma";
constexpr wchar_t kFormClass[] = L"VistromaFeedbackBox";
constexpr wchar_t kPlaceholder[] = L"请详细描述您遇到的问题，信息越详细，越有利于解决问题哦~";

// Where the layout puts things, in the form's client coordinates.
constexpr POINT kCommit{220, 400};
constexpr POINT kClose{425, 15};
constexpr RECT kContentTipRow{28, 184, 412, 206};
constexpr RECT kPhoneTipRow{28, 348, 412, 370};

bool IsTipOrange(std::uint32_t px) { return IsNear(px, 0xFB7414, 70) && ((px >> 16) & 0xFF) > 200; }

// The width of the tip text drawn in a row: 0 for a hidden tip. Glyphs are 12 pixels wide, so a notice's
// width tells one text from another.
int TipWidth(const Pixels& form, const RECT& row) {
  int left = row.right, right = row.left;
  for (int y = row.top; y < row.bottom; ++y)
    for (int x = row.left; x < row.right; ++x)
      if (IsTipOrange(form.at(x, y))) {
        left = std::min(left, static_cast<int>(x));
        right = std::max(right, static_cast<int>(x) + 1);
      }
  return right > left ? right - left : 0;
}

// "fbdata" as stored: its text, type and byte count; nothing while it is absent.
struct StoredStamp {
  std::wstring text;
  DWORD type = 0, bytes = 0;
};
std::optional<StoredStamp> Stamp() {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return std::nullopt;
  const basic_lib::ScopedRegKey key(opened);
  StoredStamp stamp;
  wchar_t text[64] = {};
  stamp.bytes = sizeof(text) - sizeof(wchar_t);
  if (RegQueryValueExW(key.get(), L"fbdata", nullptr, &stamp.type, reinterpret_cast<BYTE*>(text), &stamp.bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  stamp.text = text;
  return stamp;
}

class FeedbackTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    ASSERT_TRUE(server_.Start());
    PointServiceAt(server_.BaseAddress());
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"fbdata");
  }
  void TearDown() override {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"FeedbackService");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"fbdata");
    ViewerTest::TearDown();
  }
  static void PointServiceAt(const std::wstring& base) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"FeedbackService", REG_SZ, base.c_str(),
                              static_cast<DWORD>((base.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // The form from the main menu's command, once it is drawn.
  HWND OpenForm() {
    PostMessageW(window_.main(), WM_COMMAND, 21804, 0);
    HWND form = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (form = first_.FindWindowOf(kFormClass)) != nullptr; }, 10s));
    if (form) {
      EXPECT_GT(WaitForPanel(form).width, 0);
    }
    return form;
  }
  static Pixels Shot(HWND form) {
    RECT r{};
    GetWindowRect(form, &r);
    return CaptureScreen(r);
  }
  // Waits until the form shows a tip row of a width the test accepts; the last width seen otherwise.
  static int WaitForTip(HWND form, const RECT& row, const std::function<bool(int)>& good) {
    int width = -1;
    PumpUntil([&] {
      width = TipWidth(Shot(form), row);
      return good(width);
    }, 10s);
    return width;
  }
  // Typed as the keyboard types: a click into the edit (which takes the focus, and the hint with it),
  // everything selected, then each character; done once the edit shows the text.
  static bool Type(HWND edit, const std::wstring& text) {
    PostMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    PostMessageW(edit, EM_SETSEL, 0, -1);  // what was there is typed over
    for (const wchar_t ch : text) PostMessageW(edit, WM_CHAR, ch, 0);
    return PumpUntil([&] { return TextOf(edit) == text; }, 10s);
  }
  // A press of "commit", done once it has stamped "fbdata" anew.
  bool Commit(HWND form) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, L"fbdata");
    ClickAt(form, kCommit);
    return PumpUntil([] { return Stamp().has_value(); }, 10s);
  }

  test_support::TestHttpServer server_;
};

TEST_F(FeedbackTest, TheFormIsCheckedSentAsMultipartAndAnsweredByTheService) {
  Start(L"");
  HWND form = OpenForm();
  ASSERT_NE(form, nullptr);
  std::vector<HWND> edits = EditsOf(form);
  ASSERT_EQ(edits.size(), 3u);
  EXPECT_EQ(TextOf(edits[0]), kPlaceholder);
  Pixels shot = Shot(form);
  EXPECT_GT(CountNear(shot, RECT{30, 80, 410, 180}, 0xAAAAAA, 40), 50) << "the hint in its grey";
  EXPECT_EQ(TipWidth(shot, kContentTipRow), 0) << "tips hidden at first";
  EXPECT_EQ(TipWidth(shot, kPhoneTipRow), 0);
  Screenshot(L"screen_feedback.png", shot);

  // "commit" with the hint still there: the content tip, nothing sent, and the stamp as REG_SZ without
  // its terminator.
  ASSERT_TRUE(Commit(form));
  EXPECT_GT(WaitForTip(form, kContentTipRow, [](int w) { return w > 0; }), 0) << "the content is missing";
  const std::optional<StoredStamp> stamp = Stamp();
  ASSERT_TRUE(stamp.has_value());
  const std::string text = basic_lib::WideToUtf8(stamp->text);
  EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << text;
  EXPECT_EQ(stamp->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(stamp->text.size(), 19u);
  // Written as twice its length, without a terminator; Wine's registry adds one of its own.
  EXPECT_TRUE(stamp->bytes == 19u * 2 || stamp->bytes == 20u * 2) << stamp->bytes;

  // A wrong number: its tip, still nothing sent.
  ASSERT_TRUE(Type(edits[0], L"打开大图很慢 slow"));
  ASSERT_TRUE(Type(edits[1], L"用户@example.com"));
  ASSERT_TRUE(Type(edits[2], L"12812345678"));
  ASSERT_TRUE(Commit(form));
  EXPECT_GT(WaitForTip(form, kPhoneTipRow, [](int w) { return w > 100; }), 100) << "the phone tip's own text";
  EXPECT_EQ(TipWidth(Shot(form), kContentTipRow), 0) << "typing hid the content tip";

  // A good form, refused by the service with its message: sent with the five fields; the message shows
  // (five glyphs wide) under the form, which stays open.
  server_.SetReply({.body = R"({"errno":5,"msg":"请稍后再试"})"});
  ASSERT_TRUE(Type(edits[2], L" 13812345678 "));
  ASSERT_TRUE(Commit(form));
  ASSERT_TRUE(server_.WaitForRequests(1));
  const test_support::ReceivedRequest sent = server_.Requests().front();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/live/intf/addFeedback");
  const auto fields = test_support::ParseMultipartForm(sent.Header("content-type"), sent.body);
  ASSERT_TRUE(fields.has_value()) << sent.Header("content-type");
  EXPECT_EQ(fields->size(), 5u);
  EXPECT_EQ(fields->at("suggest"), "打开大图很慢 slow");
  EXPECT_EQ(fields->at("email"), "用户@example.com");
  EXPECT_EQ(fields->at("phone"), " 13812345678 ") << "sent as typed";
  EXPECT_EQ(fields->at("type"), "25");
  EXPECT_EQ(fields->at("system").rfind("Windows 10.", 0), 0u) << fields->at("system");
  const int refused = WaitForTip(form, kPhoneTipRow, [](int w) { return w > 40 && w < 80; });
  EXPECT_TRUE(refused > 40 && refused < 80) << "the service's five-glyph message, width " << refused;
  EXPECT_TRUE(IsWindow(form));
  Screenshot(L"screen_feedback_refused.png", Shot(form));

  // Accepted: the form closes.
  server_.SetReply({.body = R"({"errno":0})"});
  ASSERT_TRUE(Commit(form));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(form); }, 10s)) << "accepted";
  EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(FeedbackTest, WithNoServerTheFormSaysTheNetworkFailedAndItsCloseButtonEndsIt) {
  int free_port = 0;
  {
    test_support::TestHttpServer gone;
    ASSERT_TRUE(gone.Start());
    free_port = gone.port();
  }
  PointServiceAt(L"http://127.0.0.1:" + std::to_wstring(free_port));
  Start(L"");
  HWND form = OpenForm();
  ASSERT_NE(form, nullptr);
  const std::vector<HWND> edits = EditsOf(form);
  ASSERT_EQ(edits.size(), 3u);
  ASSERT_TRUE(Type(edits[0], L"没有网络"));
  ASSERT_TRUE(Type(edits[1], L"a@b"));
  ASSERT_TRUE(Type(edits[2], L"13000000000"));
  ASSERT_TRUE(Commit(form));
  // "发送失败，请检查网络": ten glyphs.
  const int notice = WaitForTip(form, kPhoneTipRow, [](int w) { return w > 100; });
  EXPECT_GT(notice, 100) << "the network notice";
  EXPECT_TRUE(IsWindow(form));
  Screenshot(L"screen_feedback_failed.png", Shot(form));

  ClickAt(form, kClose);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(form); }, 10s));
  // The main window takes commands again, and a second form opens.
  HWND again = OpenForm();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(TextOf(EditsOf(again).at(0)), kPlaceholder) << "a new form";
  PostMessageW(again, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(again); }, 10s));
}

}  // namespace
}  // namespace e2e
