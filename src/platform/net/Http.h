#pragma once
// HTTP requests on libcurl, run by one worker thread of the client's own; the main thread only
// looks at their state, so a download never holds a frame.
//
// The worker owns a curl multi handle with every running request on it and sleeps on their
// sockets; it writes each body into the request's shared state and marks it finished. A request's
// Done(), Progress() and the rest are asked from the main thread (routines ask every frame): they
// read that state and, once the transfer has ended, take its result over in one step. No game code
// runs on the worker and no callback of the game is called from it.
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

struct HttpTransfer;  // the state the worker shares with the request

class HttpRequest {
 public:
  HttpRequest() = default;
  // A request dropped while it runs is cancelled.
  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  const std::string& Url() const { return url_; }
  // True once the request has ended, in success or failure. Never waits.
  bool Done();
  // 0..1 of the body received; 0 while the size is unknown.
  float Progress() const;
  std::uint64_t BytesReceived() const;
  // The size the server declared (Content-Length), -1 when it declared none.
  std::int64_t BytesExpected() const;
  // The transfer failed: no connection, time-out, stall, truncated or oversize body.
  bool NetworkError() const { return done_ && transferError_; }
  // The server answered with a code of 400 or more.
  bool HttpError() const { return done_ && responseCode_ >= 400; }
  // What went wrong, for the log and the player ("" while nothing did).
  std::string ErrorText() const;
  long ResponseCode() const { return responseCode_; }
  // Done, no network or HTTP error and code 200.
  bool Succeeded() const { return done_ && !transferError_ && responseCode_ == 200; }
  // The body; empty until Done().
  const std::vector<std::uint8_t>& Body() const { return body_; }
  std::string Text() const { return std::string(body_.begin(), body_.end()); }
  // Moves the body out (large downloads are not copied); Body() is empty afterwards.
  std::vector<std::uint8_t> TakeBody() { return std::move(body_); }
  // Stops the transfer; the request counts as done and failed.
  void Cancel();

 private:
  friend class Http;
  void Fail(std::string why);
  std::string url_;
  std::shared_ptr<HttpTransfer> transfer_;
  std::vector<std::uint8_t> body_;
  std::int64_t expected_ = -1;
  long responseCode_ = 0;
  bool done_ = false;
  bool transferError_ = false;
  std::string error_;
};

class Http {
 public:
  // Starts a GET. The URL must be http:// or https://; anything else fails at once.
  static std::shared_ptr<HttpRequest> Get(std::string url, const HttpOptions& options = {});
  // Starts a POST of form fields, sent as application/x-www-form-urlencoded.
  static std::shared_ptr<HttpRequest> PostForm(std::string url,
                                               const std::vector<std::pair<std::string, std::string>>& fields,
                                               const HttpOptions& options = {});
  // Tools and tests: sleeps up to `seconds` (the worker runs meanwhile).
  static void Wait(double seconds);
  // Waits until the request is done or `seconds` have passed; returns Done().
  static bool WaitFor(HttpRequest& request, double seconds);
  // Requests the worker still runs.
  static int RunningCount();
  // Ends every running request as cancelled (tests, shutdown).
  static void CancelAll();

  // Percent-encodes everything but A-Z a-z 0-9 - _ . ~ (names in URLs, form values).
  static std::string Escape(std::string_view text);
  // base + "/" + name, with exactly one '/' between them.
  static std::string JoinUrl(std::string_view base, std::string_view name);

 private:
  static std::shared_ptr<HttpRequest> Start(std::string url, const HttpOptions& options, std::string* post);
};

}  // namespace sw
