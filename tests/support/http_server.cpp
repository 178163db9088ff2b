/*
 * Runs a loopback HTTP/1.1 server on its own thread that takes one connection at a time. It reads
 * a request head and a Content-Length body, records the request, and answers with the current
 * Reply: raw bytes, a framed status and body plus filler, or nothing until Release. SetReply,
 * Release, Requests and WaitForRequests share reply_, released_ and requests_ with that thread
 * under lock_, and changed_ wakes waiters when a request is recorded or a hold ends. Start must
 * succeed before BaseAddress is usable, and the destructor stops the thread. ParseMultipartForm
 * splits a form body for checking.
 */
#include "tests/support/http_server.h"

#include <ws2tcpip.h>

#include <algorithm>

namespace test_support {
namespace {

// A head over 64 KiB or a declared body over 8 MiB gets no answer and no record; the connection is
// simply closed.
constexpr std::size_t kMaxHead = 64 * 1024, kMaxBody = 8 * 1024 * 1024;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  const size_t e = s.find_last_not_of(" \t");
  // Only spaces and tabs are trimmed, and an all-blank string gives an empty one.
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

bool SendAll(SOCKET s, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // Each send carries at most 64 KiB; the result is false at the first error or closed
    // connection.
    const int n = send(s, data.data() + sent, static_cast<int>(std::min<size_t>(data.size() - sent, 1 << 16)), 0);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    // Any status other than these three goes out with the reason "Status".
    default: return "Status";
  }
}

}  // namespace

TestHttpServer::TestHttpServer() {
  WSADATA data;
  // Each server makes its own WSAStartup, paired with WSACleanup in the destructor, so one server
  // may outlive another.
  wsa_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

TestHttpServer::~TestHttpServer() {
  {
    std::lock_guard guard(lock_);
    // Setting released_ ends a held answer so Answer returns. Closing the listener then makes
    // accept fail so Serve returns, and the join below can finish.
    stopping_ = true;
    released_ = true;
  }
  changed_.notify_all();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  if (thread_.joinable()) thread_.join();
  if (wsa_) WSACleanup();
}

bool TestHttpServer::Start() {
  if (!wsa_) return false;
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a port; getsockname reads back the chosen one into port_.
  addr.sin_port = 0;
  int len = sizeof(addr);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || listen(listener_, 8) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return false;
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
  return true;
}

std::wstring TestHttpServer::BaseAddress() const { return L"http://127.0.0.1:" + std::to_wstring(port_); }

void TestHttpServer::SetReply(Reply reply) {
  std::lock_guard guard(lock_);
  reply_ = std::move(reply);
  // Clearing released_ makes a hold in this reply wait for a new Release.
  released_ = false;
}

void TestHttpServer::Release() {
  {
    std::lock_guard guard(lock_);
    released_ = true;
  }
  changed_.notify_all();
}

std::vector<ReceivedRequest> TestHttpServer::Requests() const {
  std::lock_guard guard(lock_);
  return requests_;
}

bool TestHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
  std::unique_lock guard(lock_);
  // Returns true once count requests are recorded, or false when limit passes first.
  return changed_.wait_for(guard, limit, [&] { return requests_.size() >= count; });
}

void TestHttpServer::Serve() {
  for (;;) {
    SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) return;  // closed by the destructor
    Answer(client);
    shutdown(client, SD_BOTH);
    closesocket(client);
    std::lock_guard guard(lock_);
    // stopping_ is checked only between connections.
    if (stopping_) return;
  }
}

void TestHttpServer::Answer(SOCKET client) {
  // The head up to the empty line, then Content-Length bytes of body.
  std::string data;
  char chunk[8192];
  size_t head_end = std::string::npos;
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHead) return;
    const int n = recv(client, chunk, sizeof(chunk), 0);
    if (n <= 0) return;
    data.append(chunk, static_cast<size_t>(n));
  }
  ReceivedRequest request;
  const std::string head = data.substr(0, head_end);
  size_t line_end = head.find("\r\n");
  const std::string first = head.substr(0, line_end);
  // The line is split at its first and last space: "POST /live/intf/addFeedback HTTP/1.1" gives
  // method POST and the path between the two.
  const size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
  if (sp1 == std::string::npos || sp2 <= sp1) return;
  request.method = first.substr(0, sp1);
  request.path = first.substr(sp1 + 1, sp2 - sp1 - 1);
  while (line_end != std::string::npos) {
    const size_t start = line_end + 2;
    line_end = head.find("\r\n", start);
    const std::string line = head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
    const size_t colon = line.find(':');
    // Names are lower-cased and trimmed, a repeated header keeps its last value, and lines without
    // a colon are skipped.
    if (colon != std::string::npos) request.headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
  }
  // Without a Content-Length, strtoull sees "" and gives 0, so no body is awaited.
  const size_t length = std::strtoull(request.Header("content-length").c_str(), nullptr, 10);
  if (length > kMaxBody) return;
  // Every byte read past the head is kept, even beyond Content-Length.
  request.body = data.substr(head_end + 4);
  while (request.body.size() < length) {
    const int n = recv(client, chunk, sizeof(chunk), 0);
    if (n <= 0) return;
    request.body.append(chunk, static_cast<size_t>(n));
  }
  Reply reply;
  {
    std::lock_guard guard(lock_);
    // The request is recorded before any hold, so WaitForRequests sees a request whose answer is
    // held.
    requests_.push_back(std::move(request));
    reply = reply_;
  }
  changed_.notify_all();
  if (reply.hold) {
    // Until released, or until the client closes its end (a read then returns 0 or fails).
    for (;;) {
      {
        std::unique_lock guard(lock_);
        if (changed_.wait_for(guard, std::chrono::milliseconds(20), [&] { return released_; })) break;
      }
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(client, &readable);
      timeval none{0, 0};
      // A zero timeout only polls. A readable socket whose recv gives 0 or an error means the
      // client closed, and the server returns without answering.
      if (select(0, &readable, nullptr, nullptr, &none) > 0 && recv(client, chunk, sizeof(chunk), 0) <= 0) return;
    }
    reply = Reply{};
  }
  if (!reply.raw.empty()) {
    // A raw reply is sent with no framing added, and the connection then closes.
    SendAll(client, reply.raw);
    return;
  }
  // Content-Length counts the filler too: an empty body with 3 << 20 filler bytes declares
  // 3145728.
  const size_t total = reply.body.size() + reply.filler_bytes;
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                    "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                    std::to_string(total) + "\r\n" + reply.extra_headers + "\r\n" + reply.body;
  if (!SendAll(client, out)) return;
  const std::string filler(64 * 1024, 'x');
  for (size_t left = reply.filler_bytes; left > 0;) {
    const size_t n = std::min(left, filler.size());
    if (!SendAll(client, filler.substr(0, n))) return;
    left -= n;
  }
}

std::optional<std::map<std::string, std::string>> ParseMultipartForm(const std::string& content_type,
                                                                     const std::string& body) {
  const std::string type = Lower(content_type);
  // The type is matched as a prefix of the lower-cased copy; the boundary is cut from the original
  // text at the same index, so it keeps its case.
  if (type.rfind("multipart/form-data", 0) != 0) return std::nullopt;
  const size_t at = type.find("boundary=");
  if (at == std::string::npos) return std::nullopt;
  std::string boundary = content_type.substr(at + 9);
  boundary = boundary.substr(0, boundary.find(';'));
  // Surrounding quotes are removed: boundary="ab" gives ab.
  if (boundary.size() >= 2 && boundary.front() == '"') boundary = boundary.substr(1, boundary.size() - 2);
  if (boundary.empty()) return std::nullopt;
  const std::string delimiter = "--" + boundary;
  // The body must open with the delimiter line itself; no preamble is accepted.
  if (body.rfind(delimiter + "\r\n", 0) != 0) return std::nullopt;
  // With boundary b, "--b\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\n25\r\n--b--\r\n"
  // gives {type: 25}.
  std::map<std::string, std::string> fields;
  size_t pos = delimiter.size() + 2;
  for (;;) {
    // A part ends at CRLF plus the delimiter, so the CRLF before the delimiter is not part of the
    // value.
    const size_t next = body.find("\r\n" + delimiter, pos);
    if (next == std::string::npos) return std::nullopt;
    const std::string part = body.substr(pos, next - pos);
    const size_t blank = part.find("\r\n\r\n");
    if (blank == std::string::npos) return std::nullopt;
    const std::string headers = Lower(part.substr(0, blank));
    const size_t name_at = headers.find("name=\"");
    if (headers.find("content-disposition: form-data") == std::string::npos || name_at == std::string::npos)
      return std::nullopt;
    // The name as written (the lower-cased copy only finds where it is).
    const std::string name = part.substr(name_at + 6, part.find('"', name_at + 6) - name_at - 6);
    // A repeated name keeps its last value.
    fields[name] = part.substr(blank + 4);
    pos = next + 2 + delimiter.size();
    // Two dashes after a delimiter close the form; anything but CRLF there makes the body
    // malformed.
    if (body.compare(pos, 4, "--\r\n") == 0 || body.compare(pos, 2, "--") == 0) return fields;
    if (body.compare(pos, 2, "\r\n") != 0) return std::nullopt;
    pos += 2;
  }
}

}  // namespace test_support
