// The HTTP client of a program that never goes online (skywright-sim): the same functions as
// Http.cpp, without libcurl. A program links this file's library (sw_nonetwork) instead of
// sw_http and so loads none of curl's libraries (TLS, Kerberos, LDAP and the rest, about thirty)
// at start-up, which for a headless tool that runs for a few milliseconds was a large part of its
// time.
//
// Every request fails at once, as on a machine without a network: the content code then keeps
// what it has, as it does offline.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/Http.h"

namespace sw {

struct HttpTransfer {};

namespace {
constexpr const char* kNoNetwork = "this program is built without network access";
}  // namespace

HttpRequest::~HttpRequest() = default;

void HttpRequest::Fail(std::string why) {
  done_ = true;
  transferError_ = true;
  error_ = std::move(why);
}

bool HttpRequest::Done() {
  return done_;
}

std::uint64_t HttpRequest::BytesReceived() const {
  return body_.size();
}

std::int64_t HttpRequest::BytesExpected() const {
  return expected_;
}

float HttpRequest::Progress() const {
  return Succeeded() ? 1.0f : 0.0f;
}

std::string HttpRequest::ErrorText() const {
  return done_ ? error_ : "";
}

void HttpRequest::Cancel() {
  if (!done_) Fail("cancelled");
}

std::shared_ptr<HttpRequest> Http::Start(std::string url, const HttpOptions&, std::string*) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = url;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
    request->Fail("'" + url + "' is not an http:// or https:// address");
  else
    request->Fail("'" + url + "': " + kNoNetwork);
  return request;
}

std::shared_ptr<HttpRequest> Http::Get(std::string url, const HttpOptions& options) {
  return Start(std::move(url), options, nullptr);
}

std::shared_ptr<HttpRequest> Http::PostForm(std::string url,
                                            const std::vector<std::pair<std::string, std::string>>&,
                                            const HttpOptions& options) {
  return Start(std::move(url), options, nullptr);
}

void Http::Wait(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 0.01)));
}

bool Http::WaitFor(HttpRequest& request, double) {
  return request.Done();
}

int Http::RunningCount() {
  return 0;
}

void Http::CancelAll() {}

}  // namespace sw
