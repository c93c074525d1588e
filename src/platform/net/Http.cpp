#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "platform/core/Time.h"

namespace sw {

struct HttpDetail {
  CURLM* multi = nullptr;
  std::vector<HttpRequest*> running;
  std::uint64_t polledFrame = ~std::uint64_t{0};

  static HttpDetail& Get() {
    static HttpDetail detail;
    if (detail.multi == nullptr) {
      curl_global_init(CURL_GLOBAL_DEFAULT);
      detail.multi = curl_multi_init();
      if (detail.multi == nullptr)
        throw std::runtime_error("the HTTP client cannot start (curl_multi_init failed)");
    }
    return detail;
  }

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* request = static_cast<HttpRequest*>(user);
    const std::size_t n = size * count;
    if (request->expected_ < 0) {
      curl_off_t length = -1;
      if (curl_easy_getinfo(static_cast<CURL*>(request->easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                            &length) == CURLE_OK &&
          length >= 0) {
        request->expected_ = length;
        if (static_cast<std::uint64_t>(length) <= request->options_.maxBodyBytes)
          request->body_.reserve(static_cast<std::size_t>(length));
      }
    }
    if (request->body_.size() + n > request->options_.maxBodyBytes) {
      request->oversize_ = true;
      return 0;  // curl ends the transfer with a write error
    }
    request->body_.insert(request->body_.end(), data, data + n);
    return n;
  }

  static void Finish(HttpRequest& request, CURLcode result) {
    auto* easy = static_cast<CURL*>(request.easy_);
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    request.responseCode_ = code;
    request.done_ = true;
    if (result != CURLE_OK) {
      request.transferError_ = true;
      if (request.oversize_) {
        request.error_ = "the answer is larger than the " +
                         std::to_string(request.options_.maxBodyBytes >> 20) + " MiB allowed";
      } else if (result == CURLE_OPERATION_TIMEDOUT) {
        request.error_ =
            std::string("timed out: ") + (request.errorBuffer_[0] ? request.errorBuffer_ : "no answer");
      } else {
        request.error_ = request.errorBuffer_[0] ? request.errorBuffer_ : curl_easy_strerror(result);
      }
    } else if (code == 0) {
      request.transferError_ = true;
      request.error_ = "no answer from the server";
    }
    Release(request);
  }

  static void Release(HttpRequest& request) {
    if (request.easy_ == nullptr) return;
    auto& d = Get();
    curl_multi_remove_handle(d.multi, static_cast<CURL*>(request.easy_));
    curl_easy_cleanup(static_cast<CURL*>(request.easy_));
    request.easy_ = nullptr;
    d.running.erase(std::remove(d.running.begin(), d.running.end(), &request), d.running.end());
  }

  static void FailAtOnce(HttpRequest& request, std::string why) {
    request.done_ = true;
    request.transferError_ = true;
    request.error_ = std::move(why);
  }

  static std::shared_ptr<HttpRequest> Start(std::string url, const HttpOptions& options, std::string* post) {
    auto request = std::make_shared<HttpRequest>();
    request->url_ = std::move(url);
    request->options_ = options;
    const std::string& u = request->url_;
    if (u.rfind("http://", 0) != 0 && u.rfind("https://", 0) != 0) {
      FailAtOnce(*request, "'" + u + "' is not an http:// or https:// address");
      return request;
    }
    auto& d = Get();
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
      FailAtOnce(*request, "the HTTP client cannot start a request");
      return request;
    }
    request->easy_ = easy;
    curl_easy_setopt(easy, CURLOPT_URL, u.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->errorBuffer_);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpDetail::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    if (options.timeoutSeconds > 0)
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000));
    if (options.connectTimeoutSeconds > 0)
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                       static_cast<long>(options.connectTimeoutSeconds * 1000));
    if (options.stallSeconds > 0) {
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(options.stallSeconds));
    }
    if (post != nullptr) {
      request->postData_ = std::move(*post);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request->postData_.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->postData_.size()));
    }
    if (curl_multi_add_handle(d.multi, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      request->easy_ = nullptr;
      FailAtOnce(*request, "the HTTP client cannot queue the request");
      return request;
    }
    d.running.push_back(request.get());
    return request;
  }

  static void Collect() {
    auto& d = Get();
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(d.multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      for (HttpRequest* r : d.running) {
        if (r->easy_ == message->easy_handle) {
          Finish(*r, message->data.result);
          break;
        }
      }
    }
  }
};

HttpRequest::~HttpRequest() {
  HttpDetail::Release(*this);
}

bool HttpRequest::Done() {
  if (!done_) Http::PollOncePerFrame();
  return done_;
}

float HttpRequest::Progress() const {
  if (done_ && Succeeded()) return 1;
  if (expected_ <= 0) return 0;
  return std::min(1.0f,
                  static_cast<float>(static_cast<double>(body_.size()) / static_cast<double>(expected_)));
}

std::string HttpRequest::ErrorText() const {
  if (!done_) return "";
  if (transferError_) return error_;
  if (responseCode_ != 200) return "the server answered " + std::to_string(responseCode_);
  return "";
}

void HttpRequest::Cancel() {
  if (done_) return;
  HttpDetail::Release(*this);
  HttpDetail::FailAtOnce(*this, "cancelled");
}

std::shared_ptr<HttpRequest> Http::Get(std::string url, const HttpOptions& options) {
  return HttpDetail::Start(std::move(url), options, nullptr);
}

std::shared_ptr<HttpRequest> Http::PostForm(std::string url,
                                            const std::vector<std::pair<std::string, std::string>>& fields,
                                            const HttpOptions& options) {
  std::string body;
  for (const auto& [key, value] : fields) {
    if (!body.empty()) body += '&';
    body += Escape(key) + "=" + Escape(value);
  }
  return HttpDetail::Start(std::move(url), options, &body);
}

void Http::Poll(double budgetSeconds) {
  auto& d = HttpDetail::Get();
  if (d.running.empty()) return;
  const auto start = std::chrono::steady_clock::now();
  // Each perform reads what the sockets hold at most once per transfer; go round while data keeps
  // coming and the budget lasts, so a fast link is not held to one buffer per frame.
  for (;;) {
    std::uint64_t before = 0;
    for (const HttpRequest* r : d.running) before += r->body_.size();
    int still = 0;
    curl_multi_perform(d.multi, &still);
    HttpDetail::Collect();
    if (d.running.empty()) return;
    std::uint64_t after = 0;
    for (const HttpRequest* r : d.running) after += r->body_.size();
    if (after == before) return;
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    if (spent.count() >= budgetSeconds) return;
  }
}

void Http::PollOncePerFrame() {
  auto& d = HttpDetail::Get();
  if (d.polledFrame == Time::FrameCount()) return;
  d.polledFrame = Time::FrameCount();
  Poll();
}

void Http::Wait(double seconds) {
  auto& d = HttpDetail::Get();
  if (d.running.empty()) return;
  int events = 0;
  curl_multi_poll(d.multi, nullptr, 0, static_cast<int>(seconds * 1000), &events);
  Poll(0.05);
}

bool Http::WaitFor(HttpRequest& request, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!request.done_ && std::chrono::steady_clock::now() < end) Wait(0.05);
  return request.done_;
}

int Http::RunningCount() {
  return static_cast<int>(HttpDetail::Get().running.size());
}

void Http::CancelAll() {
  auto running = HttpDetail::Get().running;
  for (HttpRequest* r : running) r->Cancel();
}

std::string Http::Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string Http::JoinUrl(std::string_view base, std::string_view name) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  return std::string(base) + "/" + std::string(name);
}

}  // namespace sw
