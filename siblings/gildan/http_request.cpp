/*
 * Implements one WinHTTP request. The caller's thread stores options, headers and form fields, and
 * Start resolves the address and, through Prepare, opens the session, connection and request
 * handles and lays out the headers and body before starting ReadThread. That thread sends, signals
 * sent_, reads and checks the answer, and reports it through Finish, which calls the callback
 * under callback_lock_ unless Release has set cancelled_. phase_, under the same lock, decides
 * whether a failed send becomes Start's 0 or the callback's kHttpFailed. refs_ holds the caller's
 * reference plus the thread's, and whichever of Release or the thread drops the last one deletes
 * the object.
 */
#define _CRT_RAND_S  // rand_s: the boundary from the system's random source
#include "siblings/gildan/http_request.h"

#include <stdlib.h>

#include <optional>

namespace gildan {
namespace {

constexpr DWORD kStartWaitMs = 3000;
// Handed to WinHttpSetTimeouts in the order resolve, connect, send, receive, in milliseconds.
constexpr int kResolveTimeoutMs = 10000, kConnectTimeoutMs = 10000, kSendTimeoutMs = 15000,
              kReceiveTimeoutMs = 20000;

std::wstring Widen(const std::string& text) {
  if (text.empty()) return {};
  // The first call only measures; when conversion fails, n is 0 and the result is empty.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
  return out;
}

std::uint64_t RandomBits() {
  unsigned int a = 0, b = 0;
  // If rand_s fails, tick count and thread id are mixed instead; ChooseBoundary still checks the
  // result against every field.
  if (rand_s(&a) != 0 || rand_s(&b) != 0)
    return GetTickCount64() ^ (static_cast<std::uint64_t>(GetCurrentThreadId()) << 32);
  return (static_cast<std::uint64_t>(a) << 32) | b;
}

}  // namespace

HttpRequest::HttpRequest(std::wstring base) : base_(std::move(base)) {}

HttpRequest::~HttpRequest() = default;

std::int32_t HttpRequest::SetOption(const char* name, std::int32_t value) {
  if (!name) return 0;
  const std::string_view option(name);
  // Any nonzero value turns the option on.
  if (option == "gzip") gzip_ = value != 0;
  else if (option == "ungzip") ungzip_ = value != 0;
  else return 0;
  return 1;
}

std::int32_t HttpRequest::SetHeader(const char* name, const char* value) {
  if (!name || !value || !IsSafeHeaderName(name) || !IsSafeHeaderText(value)) return 0;
  headers_.emplace_back(name, value);
  return 1;
}

std::int32_t HttpRequest::AddFormField(const char* name, const char* value) {
  // A null value is stored as empty, and values are not checked because the boundary is chosen to
  // avoid them.
  if (!name || !IsSafeFieldName(name)) return 0;
  fields_.push_back({name, value ? value : ""});
  return 1;
}

void HttpRequest::SetCallback(IHttpTaskCallback* callback) { callback_ = callback; }

std::int32_t HttpRequest::Start(std::int32_t method, const wchar_t* address) {
  // A request starts only once, because state_ leaves kHttpIdle on the next line even when Start
  // then fails.
  if (state_ != kHttpIdle || !address || (method != kHttpGet && method != kHttpPost)) return 0;
  state_ = kHttpFailed;
  if (!Prepare(method, ResolveAddress(address, base_))) {
    // Drops the request handle Prepare may have opened.
    request_.reset();
    return 0;
  }
  // A manual-reset event, initially unset, that the thread sets after its send returns.
  sent_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // The thread holds the library and this object until it ends, however early the caller releases.
  HMODULE library = nullptr;
  // Without the unchanged-refcount flag, this call adds a reference to the module holding
  // ReadThread; the thread drops it on exit.
  if (!sent_ || !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                    reinterpret_cast<LPCWSTR>(&HttpRequest::ReadThread), &library))
    return 0;
  state_ = kHttpRunning;
  // The thread's reference is taken before the thread exists, so Release cannot delete the object
  // under it.
  ++refs_;
  const basic_lib::ScopedKernelHandle thread(CreateThread(nullptr, 0, ReadThread, this, 0, nullptr));
  if (!thread) {
    // Undoes both references, since no thread will drop them.
    --refs_;
    FreeLibrary(library);
    state_ = kHttpFailed;
    return 0;
  }
  // Sending happens on the thread: Wine's WinHTTP returns from a synchronous send only with the answer.
  // A connection that fails does so at once; a send still under way after the wait counts as started,
  // and its failure, if it comes, goes to the callback.
  WaitForSingleObject(sent_.get(), kStartWaitMs);
  // Under the lock, phase_ is settled with the thread: kFailedEarly means the thread already
  // failed and will not call back, while kStarted sends any later failure to Finish.
  std::lock_guard guard(callback_lock_);
  if (phase_ == StartPhase::kFailedEarly) return 0;
  phase_ = StartPhase::kStarted;
  return 1;
}

bool HttpRequest::Prepare(std::int32_t method, const std::wstring& address) {
  URL_COMPONENTS url{};
  url.dwStructSize = sizeof(url);
  // Lengths of -1 make WinHttpCrackUrl point into address instead of copying, so host and path are
  // read from those pointers.
  url.dwHostNameLength = url.dwUrlPathLength = url.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(address.c_str(), static_cast<DWORD>(address.size()), 0, &url)) return false;
  if (url.nScheme != INTERNET_SCHEME_HTTP && url.nScheme != INTERNET_SCHEME_HTTPS) return false;
  const std::wstring host(url.lpszHostName, url.dwHostNameLength);
  std::wstring path(url.lpszUrlPath, url.dwUrlPathLength);
  // The query string follows the path, and an empty result becomes "/".
  path.append(url.lpszExtraInfo, url.dwExtraInfoLength);
  if (path.empty()) path = L"/";

  session_.reset(WinHttpOpen(L"Vistroma/1.0", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                             WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session_) return false;
  // Set on the session, so the connection and request opened from it inherit these timeouts.
  WinHttpSetTimeouts(session_.get(), kResolveTimeoutMs, kConnectTimeoutMs, kSendTimeoutMs, kReceiveTimeoutMs);
  connection_.reset(WinHttpConnect(session_.get(), host.c_str(), url.nPort, 0));
  if (!connection_) return false;
  request_.reset(WinHttpOpenRequest(connection_.get(), method == kHttpPost ? L"POST" : L"GET", path.c_str(), nullptr,
                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    url.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
  if (!request_) return false;

  std::string body;
  std::string headers;
  // Every POST sends a form body, even with no fields (then only the closing delimiter), and so
  // does a GET with fields.
  const bool form = method == kHttpPost || !fields_.empty();
  const std::string boundary = form ? ChooseBoundary(RandomBits(), fields_) : std::string();
  bool typed = false;
  for (const auto& [name, value] : headers_) {
    // Every Content-Type the caller set, in any case, gets the boundary when a form is sent; other
    // headers pass unchanged.
    const bool content_type = _stricmp(name.c_str(), "Content-Type") == 0;
    typed = typed || content_type;
    headers += name + ": " + (content_type && form ? CompleteContentType(value, boundary) : value) + "\r\n";
  }
  if (form) {
    if (!typed) headers += "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n";
    body = MultipartBody(fields_, boundary);
    if (gzip_) {
      std::optional<std::string> packed = GzipCompress(body);
      // A compression failure fails Prepare, so Start returns 0.
      if (!packed) return false;
      body = std::move(*packed);
      headers += "Content-Encoding: gzip\r\n";
    }
  }
  if (ungzip_) headers += "Accept-Encoding: gzip\r\n";
  // WinHTTP takes the extra headers as UTF-16.
  wide_headers_ = Widen(headers);
  body_ = std::move(body);
  return true;
}

bool HttpRequest::Send() {
  // body_ and wide_headers_ are members, so the buffers stay valid for the whole send.
  return WinHttpSendRequest(request_.get(), wide_headers_.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : wide_headers_.c_str(),
                            static_cast<DWORD>(wide_headers_.size()),
                            body_.empty() ? WINHTTP_NO_REQUEST_DATA : body_.data(), static_cast<DWORD>(body_.size()),
                            static_cast<DWORD>(body_.size()), 0) != FALSE;
}

DWORD WINAPI HttpRequest::ReadThread(void* self) {
  auto* request = static_cast<HttpRequest*>(self);
  const bool sent = request->Send();
  bool failed_early = false;
  {
    std::lock_guard guard(request->callback_lock_);
    // A send failure is Start's only while Start is still waiting.
    if (!sent && request->phase_ == StartPhase::kWaiting) {
      request->phase_ = StartPhase::kFailedEarly;  // Start reports it; no callback
      failed_early = true;
    }
    // The event is set whether or not the send succeeded, ending Start's wait early.
    SetEvent(request->sent_.get());
  }
  // A failure after Start stopped waiting goes to the callback.
  if (!sent && !failed_early) request->Finish(kHttpFailed, 0, {});
  if (sent) request->ReadAnswer();
  // This may delete the object, so nothing below touches a member.
  request->Unref();
  HMODULE library = nullptr;
  // Looked up without adding a reference, so FreeLibraryAndExitThread drops exactly the one Start
  // took.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&HttpRequest::ReadThread), &library);
  FreeLibraryAndExitThread(library, 0);  // the reference Start took
}

void HttpRequest::ReadAnswer() {
  HINTERNET request = request_.get();
  if (!WinHttpReceiveResponse(request, nullptr)) return Finish(kHttpFailed, 0, {});
  DWORD status = 0, size = sizeof(status);
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                           &status, &size, WINHTTP_NO_HEADER_INDEX))
    return Finish(kHttpFailed, 0, {});
  wchar_t coding[32] = {};
  DWORD coding_size = sizeof(coding);
  // A Content-Encoding value too long for the 32-character buffer fails the query and counts as
  // not gzipped.
  const bool gzipped = WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_ENCODING, WINHTTP_HEADER_NAME_BY_INDEX, coding,
                                           &coding_size, WINHTTP_NO_HEADER_INDEX) &&
                       _wcsicmp(coding, L"gzip") == 0;
  // The length the answer announces, when it does: Wine's WinHTTP reports an answer cut short as ended.
  wchar_t length_text[32] = {};
  DWORD length_size = sizeof(length_text);
  const bool has_length = WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX,
                                              length_text, &length_size, WINHTTP_NO_HEADER_INDEX) != FALSE;
  const unsigned long long announced = has_length ? _wcstoui64(length_text, nullptr, 10) : 0;
  // An announced length over the limit fails before any read.
  if (has_length && announced > kMaxAnswerBytes) return Finish(kHttpFailed, static_cast<std::int32_t>(status), {});
  std::string body;
  char chunk[16384];
  for (;;) {
    DWORD read = 0;
    // A read error reports status 0, while a size failure keeps the status.
    if (!WinHttpReadData(request, chunk, sizeof(chunk), &read)) return Finish(kHttpFailed, 0, {});
    if (read == 0) break;
    if (body.size() + read > kMaxAnswerBytes) return Finish(kHttpFailed, static_cast<std::int32_t>(status), {});
    body.append(chunk, read);
  }
  // For example, Content-Length 100 with 60 bytes read fails with the status kept.
  if (has_length && body.size() != announced) return Finish(kHttpFailed, static_cast<std::int32_t>(status), {});
  if (gzipped) {
    // Inflated only when asked for: a caller that did not ask gets the bytes as they came.
    if (!ungzip_) return Finish(kHttpDone, static_cast<std::int32_t>(status), std::move(body));
    // The inflated size is bounded by the same limit.
    std::optional<std::string> plain = GzipInflate(body, kMaxAnswerBytes);
    if (!plain) return Finish(kHttpFailed, static_cast<std::int32_t>(status), {});
    body = std::move(*plain);
  }
  Finish(kHttpDone, static_cast<std::int32_t>(status), std::move(body));
}

void HttpRequest::Finish(HttpState state, std::int32_t status, std::string body) {
  std::lock_guard guard(callback_lock_);
  // After a release, state_ records kHttpCancelled and no callback runs.
  state_ = cancelled_ ? kHttpCancelled : state;
  if (cancelled_ || !callback_) return;
  HttpResult result;
  result.state = state;
  result.status = status;
  // body is local, so this pointer lives only during the callback.
  result.body = body.c_str();
  result.body_size = body.size();
  callback_->OnHttpComplete(result);
}

void HttpRequest::Release() {
  {
    std::lock_guard guard(callback_lock_);  // waits for a callback under way
    // From here on, Finish skips the callback, and any callback under way has ended.
    cancelled_ = true;
  }
  // Drops the caller's reference; a thread still reading deletes the object when it ends.
  Unref();
}

void HttpRequest::Unref() {
  // The decrement is atomic, so exactly one holder sees 0.
  if (--refs_ == 0) delete this;
}

}  // namespace gildan
