#pragma once
// One request of gildan.dll on WinHTTP: built by the caller, then sent and its answer read on a thread
// of its own, which hands the answer to the completion callback. Start waits a moment for the send, so
// that a refused connection is Start's failure.
//
// Threads: the caller's thread owns the settings and starts; after Start the reading thread alone uses
// the WinHTTP handles. Release does not wait for that thread (a receive can last until its timeout, and
// Wine's WinHTTP blocks a close of the request handle while a receive waits on it, so closing it to cut
// the wait short is no option there): the object lives until both the caller and the thread let go of
// it (refs_), and the thread keeps the library loaded until it ends. A callback runs under
// callback_lock_, which Release takes to set cancelled_: once Release returns, no callback runs or starts.
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "basic_lib/scoped_handle.h"
#include "siblings/gildan/gildan_api.h"
#include "siblings/gildan/http_form.h"

namespace gildan {

struct InternetHandleTraits {
  static HINTERNET Invalid() { return nullptr; }
  static void Close(HINTERNET h) { WinHttpCloseHandle(h); }
};
using ScopedInternet = basic_lib::ScopedHandle<HINTERNET, InternetHandleTraits>;

// The largest answer read (after inflating, too); a longer one is a failure.
inline constexpr std::size_t kMaxAnswerBytes = 1 << 20;

class HttpRequest final : public IHttpRequest {
 public:
  // base: the service address a relative address goes under.
  explicit HttpRequest(std::wstring base);
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  std::int32_t SetOption(const char* name, std::int32_t value) override;
  std::int32_t SetHeader(const char* name, const char* value) override;
  std::int32_t AddFormField(const char* name, const char* value) override;
  void SetCallback(IHttpTaskCallback* callback) override;
  std::int32_t Start(std::int32_t method, const wchar_t* address) override;
  void Release() override;

 private:
  // Opens the handles and lays out the headers and body; false for an address that cannot be used.
  [[nodiscard]] bool Prepare(std::int32_t method, const std::wstring& address);
  [[nodiscard]] bool Send();
  ~HttpRequest();
  static DWORD WINAPI ReadThread(void* self);
  void ReadAnswer();
  void Finish(HttpState state, std::int32_t status, std::string body);
  void Unref();

  std::wstring base_;
  bool gzip_ = false;
  bool ungzip_ = false;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::vector<FormField> fields_;
  IHttpTaskCallback* callback_ = nullptr;
  ScopedInternet session_, connection_;
  ScopedInternet request_;
  std::wstring wide_headers_;
  std::string body_;
  basic_lib::ScopedKernelHandle sent_;  // set once the thread's send returned
  enum class StartPhase { kWaiting, kFailedEarly, kStarted };
  StartPhase phase_ = StartPhase::kWaiting;  // under callback_lock_
  std::mutex callback_lock_;
  bool cancelled_ = false;  // under callback_lock_
  std::atomic<HttpState> state_{kHttpIdle};
  std::atomic<int> refs_{1};  // the caller's, and the reading thread's while it runs
};

}  // namespace gildan
