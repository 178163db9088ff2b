#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of what a client sends and how it takes the answer: it
// records every request (method, path, headers, body) and answers each with the reply set last, one
// connection at a time, on a thread of its own. Also a reader of multipart/form-data bodies, so a test
// checks the form as a server would take it apart.
#include <winsock2.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

struct ReceivedRequest {
  std::string method, path;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  [[nodiscard]] std::string Header(const std::string& lower_name) const {
    const auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct Reply {
  int status = 200;
  std::string body{};
  std::string extra_headers{};   // whole lines with their CRLF
  std::string raw{};             // when not empty, sent as it is instead of a well-formed answer
  std::size_t filler_bytes = 0;  // a body of this many 'x' after body, streamed (large answers)
  bool hold = false;             // no answer until Release() or the client goes away
};

class TestHttpServer {
 public:
  TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;
  ~TestHttpServer();

  // Listens on an ephemeral port of 127.0.0.1; false when it cannot.
  bool Start();
  [[nodiscard]] int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  [[nodiscard]] std::wstring BaseAddress() const;
  void SetReply(Reply reply);
  // Lets a held answer go (the client then gets an empty 200).
  void Release();

  [[nodiscard]] std::vector<ReceivedRequest> Requests() const;
  // True once at least count requests arrived whole.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;

 private:
  void Serve();
  void Answer(SOCKET client);

  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  bool wsa_ = false;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  Reply reply_;
  bool released_ = false;
  bool stopping_ = false;
  std::vector<ReceivedRequest> requests_;
  std::thread thread_;
};

// The fields of a multipart/form-data body by name, read with the boundary of the content type; nothing
// when the content type has no boundary or the body does not follow it.
[[nodiscard]] std::optional<std::map<std::string, std::string>> ParseMultipartForm(const std::string& content_type,
                                                                                   const std::string& body);

}  // namespace test_support
