#pragma once
// HTTP requests on libcurl's multi interface, driven from the main thread without waiting.
//
// Nothing runs on a thread of its own: every request belongs to one shared multi handle, and
// Http::Poll moves all of them forward with what the sockets hold right now, for at most a small
// time budget, then returns. A request polls once per frame by itself when its Done() is asked
// (routines ask it every frame), so a download never blocks a frame for longer than the budget.
// Tools and tests without frames use Http::Wait, which may sleep on the sockets.
//
// A request succeeds only when it is done, the transfer finished without error and the server
// answered 200; a done request with code 0 (no answer) is a failure.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw {

struct HttpOptions {
  double timeoutSeconds = 30;         // the whole request, s; 0 = no limit (typical 300 or 600)
  double connectTimeoutSeconds = 10;  // s to open the connection
  int stallSeconds = 20;              // s with no byte arriving before the request fails
  std::size_t maxBodyBytes = std::size_t{256} << 20;  // a longer (or longer declared) body fails
};

class HttpRequest {
 public:
  HttpRequest() = default;
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& Url() const { return url_; }
  // True once the request has ended, in success or failure. Polls the client once per frame.
  bool Done();
  // 0..1 of the body received; 0 while the size is unknown.
  float Progress() const;
  std::uint64_t BytesReceived() const { return body_.size(); }
  // The size the server declared (Content-Length), -1 when it declared none.
  std::int64_t BytesExpected() const { return expected_; }
  // The transfer failed: no connection, time-out, stall, truncated or oversize body.
  bool NetworkError() const { return done_ && transferError_; }
  // The server answered with a code of 400 or more.
  bool HttpError() const { return done_ && responseCode_ >= 400; }
  // What went wrong, for the log and the player ("" while nothing did).
  std::string ErrorText() const;
  long ResponseCode() const { return responseCode_; }
  // Done, no network or HTTP error and code 200.
  bool Succeeded() const { return done_ && !transferError_ && responseCode_ == 200; }
  const std::vector<std::uint8_t>& Body() const { return body_; }
  std::string Text() const { return std::string(body_.begin(), body_.end()); }
  // Moves the body out (large downloads are not copied); Body() is empty afterwards.
  std::vector<std::uint8_t> TakeBody() { return std::move(body_); }
  // Stops the transfer; the request counts as done and failed.
  void Cancel();

 private:
  friend class Http;
  friend struct HttpDetail;
  std::string url_;
  std::string postData_;
  HttpOptions options_;
  void* easy_ = nullptr;
  std::vector<std::uint8_t> body_;
  std::int64_t expected_ = -1;
  long responseCode_ = 0;
  bool done_ = false;
  bool transferError_ = false;
  bool oversize_ = false;
  std::string error_;
  char errorBuffer_[256] = {};
};

class Http {
 public:
  // Starts a GET. The URL must be http:// or https://; anything else fails at once.
  static std::shared_ptr<HttpRequest> Get(std::string url, const HttpOptions& options = {});
  // Starts a POST of form fields, sent as application/x-www-form-urlencoded.
  static std::shared_ptr<HttpRequest> PostForm(std::string url,
                                               const std::vector<std::pair<std::string, std::string>>& fields,
                                               const HttpOptions& options = {});
  // Moves every running request forward without waiting on the network, for at most
  // `budgetSeconds` of reading, and finishes those that ended.
  static void Poll(double budgetSeconds = 0.0015);
  // Poll once in this frame (Done() calls it); later calls in the same frame do nothing.
  static void PollOncePerFrame();
  // Tools and tests: waits up to `seconds` for socket activity, then polls.
  static void Wait(double seconds);
  // Waits (as Wait does) until the request is done or `seconds` have passed; returns Done().
  static bool WaitFor(HttpRequest& request, double seconds);
  static int RunningCount();
  // Ends every running request as cancelled (tests, shutdown).
  static void CancelAll();

  // Percent-encodes everything but A-Z a-z 0-9 - _ . ~ (names in URLs, form values).
  static std::string Escape(std::string_view text);
  // base + "/" + name, with exactly one '/' between them.
  static std::string JoinUrl(std::string_view base, std::string_view name);
};

}  // namespace sw
