// gildan.dll loaded from the folder that ships and called as the feedback form calls it, against a real
// HTTP server on 127.0.0.1 that the library finds through its "FeedbackService" setting: the form as a
// server takes it apart, the answer's status and body in the callback on the request's own thread, a
// refused connection, answers that are huge, broken or never come, gzip both ways, and zlib's calls.
#include <windows.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "basic_lib/scoped_handle.h"
#include "siblings/gildan/gildan_api.h"
#include "siblings/gildan/http_form.h"
#include "tests/support/http_server.h"
#include "tests/support/test_paths.h"

namespace {

using namespace std::chrono_literals;
using test_support::Reply;
using test_support::TestHttpServer;

// Only a path: the request reaches whatever base address the FeedbackService value holds, and the
// first test checks that the server receives exactly this path.
constexpr wchar_t kFeedbackPath[] = L"/live/intf/addFeedback";

// What one completion reported, copied out of the callback.
class Recorder final : public IHttpTaskCallback {
 public:
  // A manual-reset event that starts unsignalled: once the callback sets it, it stays set and
  // every later Wait returns true at once, so each request needs a fresh Recorder.
  Recorder() : done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  // Runs on the library's thread, so each field is written under lock_, and the event is set last
  // so that a Wait returning true sees the whole result; calls_ lets tests tell one completion
  // from none or several.
  void OnHttpComplete(const HttpResult& result) override {
    std::lock_guard guard(lock_);
    ++calls_;
    state_ = result.state;
    status_ = result.status;
    body_.assign(result.body ? result.body : "", result.body_size);
    // Compared with the test's own thread in the first test, which requires the completion to
    // arrive on another thread.
    thread_ = GetCurrentThreadId();
    SetEvent(done_.get());
  }
  // Returns false on timeout rather than failing; callers wrap it in ASSERT_TRUE, so an answer
  // that never comes stops the test after 20 seconds by default.
  bool Wait(std::chrono::milliseconds limit = 20s) const {
    return WaitForSingleObject(done_.get(), static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0;
  }
  int calls() const { std::lock_guard guard(lock_); return calls_; }
  HttpState state() const { std::lock_guard guard(lock_); return state_; }
  int status() const { std::lock_guard guard(lock_); return status_; }
  std::string body() const { std::lock_guard guard(lock_); return body_; }
  DWORD thread() const { std::lock_guard guard(lock_); return thread_; }

 private:
  basic_lib::ScopedKernelHandle done_;
  mutable std::mutex lock_;
  int calls_ = 0;
  HttpState state_ = kHttpIdle;
  int status_ = 0;
  std::string body_;
  DWORD thread_ = 0;
};

// SetUp writes the FeedbackService value only after HttpInit, and one test rewrites it later, so
// these tests rely on the value being read when a request is made.
class GildanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_.reset(LoadLibraryW((test_support::DistDirectory() + L"gildan.dll").c_str()));
    ASSERT_TRUE(library_);
    init_ = Export<HttpInitFn>("HttpInit");
    uninit_ = Export<HttpUninitFn>("HttpUninit");
    ASSERT_NE(init_, nullptr);
    ASSERT_NE(uninit_, nullptr);
    engine_ = init_();
    ASSERT_NE(engine_, nullptr);
    ASSERT_TRUE(server_.Start());
    PointServiceAt(server_.BaseAddress());
  }
  void TearDown() override {
    // HttpUninit runs only when HttpInit gave an engine; the registry value is deleted whether or
    // not it was written, and the error is ignored. Members are destroyed after this in reverse
    // order, so the server stops and the DLL unloads only after HttpUninit.
    if (engine_) uninit_();
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Vistroma", L"FeedbackService");
  }
  template <typename Fn>
  Fn Export(const char* name) {
    // Passing through void* turns the FARPROC into the typed pointer; the result is null when the
    // DLL has no export of that name.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library_.get(), name)));
  }
  static void PointServiceAt(const std::wstring& base) {
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Vistroma", L"FeedbackService", REG_SZ, base.c_str(),
                              static_cast<DWORD>((base.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }
  // The form request as the feedback dialog builds it, with the options given.
  IHttpRequest* FeedbackRequest(IHttpTaskCallback* callback, int gzip = 0, int ungzip = 0) {
    // SetOption, SetHeader and AddFormField return 1 when they accept; EXPECT is used instead of
    // ASSERT so a refusal is reported and the request is still returned.
    IHttpRequest* r = engine_->CreateRequest();
    if (!r) return nullptr;
    EXPECT_EQ(r->SetOption("ungzip", ungzip), 1);
    EXPECT_EQ(r->SetOption("gzip", gzip), 1);
    // The Content-Type is given without a boundary, and ExpectTheFiveFields parses only when the
    // sent header carries one, so the library must add it.
    EXPECT_EQ(r->SetHeader("Content-Type", "multipart/form-data"), 1);
    // The suggestion holds a CRLF followed by "--", the way a delimiter line starts, and the phone
    // number has spaces at both ends. Both must come back byte for byte, so the boundary must not
    // occur in the data and nothing may be trimmed.
    EXPECT_EQ(r->AddFormField("suggest", "打开大图很慢\r\n--第二行"), 1);
    EXPECT_EQ(r->AddFormField("email", "用户@example.com"), 1);
    EXPECT_EQ(r->AddFormField("phone", " 13812345678 "), 1);
    EXPECT_EQ(r->AddFormField("type", "25"), 1);
    EXPECT_EQ(r->AddFormField("system", "Windows 10.0.19045"), 1);
    // The callback is set after the fields and before Start; the caller releases the request.
    r->SetCallback(callback);
    return r;
  }

  basic_lib::ScopedModule library_;
  HttpInitFn init_ = nullptr;
  HttpUninitFn uninit_ = nullptr;
  IHttpEngine* engine_ = nullptr;
  TestHttpServer server_;
};

void ExpectTheFiveFields(const test_support::ReceivedRequest& request, const std::string& body) {
  // This is nullopt when the body is not a well-formed multipart form for the boundary named in
  // the sent header; the ASSERT then prints both.
  const auto form = test_support::ParseMultipartForm(request.Header("content-type"), body);
  ASSERT_TRUE(form.has_value()) << request.Header("content-type") << "\n" << body;
  const std::map<std::string, std::string> expected = {{"suggest", "打开大图很慢\r\n--第二行"},
                                                       {"email", "用户@example.com"},
                                                       {"phone", " 13812345678 "},
                                                       {"type", "25"},
                                                       {"system", "Windows 10.0.19045"}};
  // Map equality means exactly these five names, no extra part, and each value as given.
  EXPECT_EQ(*form, expected);
}

TEST_F(GildanTest, TheFormArrivesAsMultipartAndTheAnswerReachesTheCallbackOnTheRequestsThread) {
  // Only the body is set, and the test expects status 200.
  server_.SetReply({.body = R"({"errno":0,"msg":"已收到"})"});
  Recorder recorder;
  IHttpRequest* request = FeedbackRequest(&recorder);
  ASSERT_NE(request, nullptr);
  ASSERT_EQ(request->Start(kHttpPost, kFeedbackPath), 1);
  // Release comes after the completion; releasing before it is the held-answer test's case, which
  // expects no callback.
  ASSERT_TRUE(recorder.Wait());
  request->Release();

  ASSERT_EQ(server_.Requests().size(), 1u);
  // Requests returns a copy of the list, so its one entry is copied out into sent.
  const test_support::ReceivedRequest sent = server_.Requests().front();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/live/intf/addFeedback");
  // With gzip off the form goes out uncompressed, so the header is absent and Header gives an
  // empty string.
  EXPECT_EQ(sent.Header("content-encoding"), "");
  ExpectTheFiveFields(sent, sent.body);
  EXPECT_EQ(recorder.calls(), 1);
  EXPECT_EQ(recorder.state(), kHttpDone);
  EXPECT_EQ(recorder.status(), 200);
  EXPECT_EQ(recorder.body(), R"({"errno":0,"msg":"已收到"})");
  EXPECT_NE(recorder.thread(), GetCurrentThreadId());
}

// The 404 and 500 answers still end in kHttpDone, because an HTTP error status counts as an
// answer. The 70000-byte body is larger than the 65536 bytes the server sends at once, so it goes
// out in at least two pieces.
TEST_F(GildanTest, EveryStatusAndBodyIsReportedAsItCame) {
  const Reply replies[] = {{.status = 200, .body = "{}"},
                           {.status = 404, .body = "not here"},
                           {.status = 500, .body = ""},
                           {.status = 200, .body = std::string(70000, 'j')}};
  for (const Reply& reply : replies) {
    // Failures are labelled with the status; the two 200 cases share that label.
    SCOPED_TRACE(reply.status);
    server_.SetReply(reply);
    Recorder recorder;
    IHttpRequest* request = FeedbackRequest(&recorder);
    ASSERT_EQ(request->Start(kHttpPost, kFeedbackPath), 1);
    ASSERT_TRUE(recorder.Wait());
    request->Release();
    EXPECT_EQ(recorder.state(), kHttpDone);
    EXPECT_EQ(recorder.status(), reply.status);
    EXPECT_EQ(recorder.body(), reply.body);
  }
}

TEST_F(GildanTest, WithNoServerStartFailsQuicklyAndNothingIsCalledBack) {
  int free_port = 0;
  {
    // This server is started and destroyed at once. The system picked its port and the port is
    // closed again, so nothing listens there when the request connects.
    TestHttpServer gone;
    ASSERT_TRUE(gone.Start());
    free_port = gone.port();
  }
  PointServiceAt(L"http://127.0.0.1:" + std::to_wstring(free_port));
  Recorder recorder;
  IHttpRequest* request = FeedbackRequest(&recorder);
  const auto start = std::chrono::steady_clock::now();
  // A refusal is reported by Start returning 0, not through the callback: calls() stays 0, and
  // Start must return within 5 seconds.
  EXPECT_EQ(request->Start(kHttpPost, kFeedbackPath), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  request->Release();
  EXPECT_LT(took, 5s);
  EXPECT_EQ(recorder.calls(), 0);
  std::printf("refused connection: Start failed after %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

// 3 << 20 is 3,145,728 filler bytes sent after an empty body. The "shorter" reply promises 500
// bytes, and the server closes after nine.
TEST_F(GildanTest, HugeBrokenOrMalformedAnswersAreFailuresWithoutAnything) {
  const struct {
    const char* what;
    Reply reply;
  } cases[] = {
      {"larger than the library reads", {.filler_bytes = 3 << 20}},
      {"not HTTP at all", {.raw = "garbage garbage garbage\r\n\r\n"}},
      {"shorter than it says", {.raw = "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n{\"errno\":"}},
      {"gzip that is not", {.body = "not gzip", .extra_headers = "Content-Encoding: gzip\r\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server_.SetReply(c.reply);
    Recorder recorder;
    // gzip is off and ungzip is on, so an answer marked Content-Encoding: gzip is inflated, and
    // the body that is not gzip fails. Unlike the refused connection, every case here is reported
    // through the callback as kHttpFailed with an empty body.
    IHttpRequest* request = FeedbackRequest(&recorder, 0, 1);
    ASSERT_EQ(request->Start(kHttpPost, kFeedbackPath), 1);
    ASSERT_TRUE(recorder.Wait());
    request->Release();
    EXPECT_EQ(recorder.state(), kHttpFailed);
    EXPECT_EQ(recorder.body(), "");
  }
}

// Under Wine a send returns only with its answer, and a close of the request handle waits for it too:
// the release must not.
TEST_F(GildanTest, ReleasingARequestWhoseAnswerIsHeldEndsItPromptlyWithoutACallback) {
  // With hold set, the server records the request and then sends nothing until Release or until
  // the client closes its end.
  server_.SetReply({.body = "{}", .hold = true});
  Recorder recorder;
  IHttpRequest* request = FeedbackRequest(&recorder);
  ASSERT_EQ(request->Start(kHttpPost, kFeedbackPath), 1);
  // Waiting until the server has the request makes the Release below happen while the answer is
  // held.
  ASSERT_TRUE(server_.WaitForRequests(1));
  const auto start = std::chrono::steady_clock::now();
  request->Release();
  const auto took = std::chrono::steady_clock::now() - start;
  // After the hold the server sends a default Reply, not this reply's "{}" body.
  server_.Release();  // the answer comes after all, to a request nobody holds
  ASSERT_TRUE(server_.WaitForRequests(1));
  Recorder later;
  IHttpRequest* next = FeedbackRequest(&later);
  server_.SetReply({.body = "{}"});
  ASSERT_EQ(next->Start(kHttpPost, kFeedbackPath), 1);
  ASSERT_TRUE(later.Wait()) << "the library goes on serving";
  next->Release();
  // The Release must return within 3 seconds, and the held request must never call back.
  EXPECT_LT(took, 3s);
  EXPECT_EQ(recorder.calls(), 0);
  std::printf("release of a held request took %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

// Only a gzip stream inflates here (a zlib or raw deflate stream does not), whole.
std::string Gunzip(const std::string& data) {
  z_stream z{};
  // windowBits 15 + 16 = 31 makes zlib accept only a gzip wrapper with a 32 KiB window; if setup
  // fails the result is empty.
  if (inflateInit2(&z, 15 + 16) != Z_OK) return {};
  // Output is capped at 1 MiB. A larger result cannot reach Z_STREAM_END in this single Z_FINISH
  // call, so it also yields an empty string.
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  // Any result other than Z_STREAM_END, such as truncated or corrupt input, gives an empty string,
  // which ExpectTheFiveFields then fails to parse.
  return result == Z_STREAM_END ? out : std::string();
}

TEST_F(GildanTest, TheGzipOptionsPackTheFormAndUnpackTheAnswer) {
  const std::string answer = R"({"errno":5,"msg":"请稍后再试"})";
  // The answer is packed with the library's own GzipCompress and marked by a header. If
  // compression fails, value_or sends an empty body and the body check fails.
  server_.SetReply({.body = gildan::GzipCompress(answer).value_or(""), .extra_headers = "Content-Encoding: gzip\r\n"});
  Recorder recorder;
  // With both options on, the form must go out compressed with both encoding headers, and the
  // answer must come back inflated.
  IHttpRequest* request = FeedbackRequest(&recorder, 1, 1);
  ASSERT_EQ(request->Start(kHttpPost, kFeedbackPath), 1);
  ASSERT_TRUE(recorder.Wait());
  request->Release();
  ASSERT_EQ(server_.Requests().size(), 1u);
  const test_support::ReceivedRequest sent = server_.Requests().front();
  EXPECT_EQ(sent.Header("content-encoding"), "gzip");
  EXPECT_EQ(sent.Header("accept-encoding"), "gzip");
  ExpectTheFiveFields(sent, Gunzip(sent.body));
  EXPECT_EQ(recorder.state(), kHttpDone);
  EXPECT_EQ(recorder.body(), answer);
}

TEST_F(GildanTest, BadCallsAreRefusedAndARequestStartsOnce) {
  IHttpRequest* request = engine_->CreateRequest();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->SetOption("deflate", 1), 0);
  EXPECT_EQ(request->SetOption(nullptr, 1), 0);
  EXPECT_EQ(request->SetHeader("X-A", "1\r\nX-Injected: 1"), 0);
  EXPECT_EQ(request->SetHeader(nullptr, "1"), 0);
  EXPECT_EQ(request->AddFormField("na\"me", "v"), 0);
  EXPECT_EQ(request->AddFormField("", "v"), 0);
  EXPECT_EQ(request->Start(kHttpPost, L"ftp://127.0.0.1/x"), 0);
  EXPECT_EQ(request->Start(kHttpPost, nullptr), 0);
  request->Release();

  server_.SetReply({.body = "{}"});
  Recorder recorder;
  request = engine_->CreateRequest();
  // No form fields here, only a callback, for a GET.
  request->SetCallback(&recorder);
  // A rejected Start does not use up the request's one start: the following Start returns 1, and
  // the one after it returns 0.
  EXPECT_EQ(request->Start(7, kFeedbackPath), 0) << "an unknown method";
  ASSERT_EQ(request->Start(kHttpGet, kFeedbackPath), 1);
  EXPECT_EQ(request->Start(kHttpGet, kFeedbackPath), 0) << "once only";
  ASSERT_TRUE(recorder.Wait());
  request->Release();
  // There is one completion although Start was tried three times.
  EXPECT_EQ(recorder.calls(), 1);
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests().front().method, "GET");
}

TEST_F(GildanTest, TheZlibExportsAreZlibsOneShotCalls) {
  auto compress = Export<ZlibCompressFn>("zlib_compress");
  auto uncompress = Export<ZlibUncompressFn>("zlib_uncompress");
  auto bound = Export<ZlibCompressBoundFn>("zlib_compressBound");
  ASSERT_TRUE(compress && uncompress && bound);
  const std::string text = "图片查看 " + std::string(5000, 'z');
  // compressBound gives the most compress can need for this input. packed_size goes in as the
  // capacity and comes back as the length used.
  std::string packed(bound(static_cast<unsigned long>(text.size())), '\0');
  unsigned long packed_size = static_cast<unsigned long>(packed.size());
  ASSERT_EQ(compress(reinterpret_cast<unsigned char*>(packed.data()), &packed_size,
                     reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned long>(text.size())),
            Z_OK);
  // 5000 copies of one letter pack into far fewer bytes, so anything near the input size means no
  // compression took place.
  EXPECT_LT(packed_size, 200u);
  std::string back(text.size(), '\0');
  unsigned long back_size = static_cast<unsigned long>(back.size());
  ASSERT_EQ(uncompress(reinterpret_cast<unsigned char*>(back.data()), &back_size,
                       reinterpret_cast<const unsigned char*>(packed.data()), packed_size),
            Z_OK);
  EXPECT_EQ(back, text);
  // A capacity of 10 bytes is less than the text, so uncompress must return Z_BUF_ERROR.
  unsigned long small = 10;
  EXPECT_EQ(uncompress(reinterpret_cast<unsigned char*>(back.data()), &small,
                       reinterpret_cast<const unsigned char*>(packed.data()), packed_size),
            Z_BUF_ERROR)
      << "a buffer too small is said, not overrun";
  // Eight bytes that do not form a zlib stream give Z_DATA_ERROR.
  unsigned long any = 100;
  EXPECT_EQ(uncompress(reinterpret_cast<unsigned char*>(back.data()), &any,
                       reinterpret_cast<const unsigned char*>("garbage!"), 8),
            Z_DATA_ERROR);
}

}  // namespace
