#pragma once
// gildan.dll's interface as the library and its callers both see it: the exports by name, and the
// engine, request and completion interfaces, called by their place in the table of virtual functions
// (the order below is fixed; new operations go at the end).
//
//   IHttpEngine* engine = http_init();
//   IHttpRequest* request = engine->CreateRequest();
//   request->SetOption("ungzip", 0); request->SetOption("gzip", 0);
//   request->SetHeader("Content-Type", "multipart/form-data");
//   request->AddFormField("email", "a@b.c");
//   request->SetCallback(&callback);
//   if (!request->Start(kHttpPost, L"/live/intf/addFeedback")) { /* not sent */ }
//   ... request->Release();   // cancels what still runs; no callback after it returns
//
// Texts are UTF-8 (form fields, headers, the body handed to the callback); addresses UTF-16.
#include <cstddef>
#include <cstdint>

// Where a request stands; the completion reports one of the last three.
enum HttpState : std::int32_t {
  kHttpIdle = 0,       // made, not started
  kHttpRunning = 1,    // sent, waiting for the answer
  kHttpDone = 2,       // an answer arrived whole (any HTTP status)
  kHttpFailed = 3,     // no answer: the connection broke, timed out, or the answer was malformed or too large
  kHttpCancelled = 4,  // released while it ran
};

// The start method codes.
enum HttpMethod : std::int32_t {
  kHttpGet = 1,
  kHttpPost = 2,
};

struct HttpResult {
  HttpState state = kHttpIdle;
  std::int32_t status = 0;      // the HTTP status code; 0 without an answer
  const char* body = nullptr;   // the answer's bytes (inflated when "ungzip" was on), null-terminated;
  std::size_t body_size = 0;    // valid during the callback only
};

class IHttpTaskCallback {
 public:
  // Called once per started request that was not released first, on the request's own thread.
  virtual void OnHttpComplete(const HttpResult& result) = 0;  // place 0

 protected:
  ~IHttpTaskCallback() = default;
};

class IHttpRequest {
 public:
  // "gzip" (send the body gzip-compressed) and "ungzip" (ask for and inflate a gzip-compressed answer):
  // 0 off (the default), anything else on. 0 for an unknown option.
  virtual std::int32_t SetOption(const char* name, std::int32_t value) = 0;         // place 0
  // A header of the request; 0 for an empty name or a name or value with line breaks. A
  // "multipart/form-data" content type is completed with the boundary of the form.
  virtual std::int32_t SetHeader(const char* name, const char* value) = 0;          // place 1
  // A field of the multipart form the request posts; 0 for an empty name or one with quotes or line breaks.
  virtual std::int32_t AddFormField(const char* name, const char* value) = 0;       // place 2
  virtual void SetCallback(IHttpTaskCallback* callback) = 0;                        // place 3
  // Connects and sends the request; the answer is read on a thread of the request, which then calls the
  // callback. An address starting with "/" is taken under the service's base address (see gildan.cpp).
  // 0 when the request could not be sent (bad address, no connection): no callback then.
  virtual std::int32_t Start(std::int32_t method, const wchar_t* address) = 0;      // place 4
  // Cancels a running request, waits for its thread and frees the request.
  virtual void Release() = 0;                                                       // place 5

 protected:
  ~IHttpRequest() = default;
};

class IHttpEngine {
 public:
  // Null when out of resources.
  virtual IHttpRequest* CreateRequest() = 0;  // place 0

 protected:
  ~IHttpEngine() = default;
};

using HttpInitFn = IHttpEngine*(__cdecl*)();
using HttpUninitFn = void(__cdecl*)();
// zlib's own results and meaning (Z_OK 0, Z_BUF_ERROR -5, ...), over zlib's one-shot calls.
using ZlibUncompressFn = int(__cdecl*)(unsigned char* dest, unsigned long* dest_len, const unsigned char* source,
                                       unsigned long source_len);
using ZlibCompressFn = int(__cdecl*)(unsigned char* dest, unsigned long* dest_len, const unsigned char* source,
                                     unsigned long source_len);
using ZlibCompressBoundFn = unsigned long(__cdecl*)(unsigned long source_len);
