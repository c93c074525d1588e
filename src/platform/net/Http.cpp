/*
 * Runs HTTP transfers on one background thread and lets callers poll for the outcome. Http::Start
 * queues a shared HttpTransfer with the worker; Run gives it a curl handle, drives it and sets
 * `finished` after the result fields, and HttpRequest::Done then moves the result into the
 * request. Cancelling goes the other way: `cancelled` is set, the worker is woken and it ends the
 * transfer on its next pass. The mutex guards the two lists, while the transfers rely on their
 * atomics and on `finished` being written last.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace sw {

// What the worker and the request share. The worker alone touches `easy` and, until `finished`
// is set, `body`; the atomics are read by the main thread at any time.
struct HttpTransfer {
  std::string url;
  std::string postData;
  bool post = false;
  HttpOptions options;
  CURL* easy = nullptr;
  std::vector<std::uint8_t> body;
  std::atomic<std::uint64_t> received{0};
  // Stays -1 until a body chunk arrives and curl knows a declared length.
  std::atomic<std::int64_t> expected{-1};
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  // Set by the worker before `finished`:
  CURLcode result = CURLE_OK;
  long responseCode = 0;
  // Tells a body over the limit from other write errors, which curl reports with the same code.
  bool oversize = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {

class Worker {
 public:
  static Worker& Get() {
    static Worker worker;
    return worker;
  }

  // Wakes the worker after the lock is released. A wakeup sent while it is not polling is kept by
  // curl and ends the next poll at once, so a new transfer does not wait out the 100 ms.
  void Add(std::shared_ptr<HttpTransfer> transfer) {
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
  }
  void Wake() { curl_multi_wakeup(multi_); }
  int Running() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(incoming_.size() + active_.size());
  }
  void CancelAll() {
    std::vector<std::shared_ptr<HttpTransfer>> all;
    {
      std::lock_guard lock(mutex_);
      all = incoming_;
      all.insert(all.end(), active_.begin(), active_.end());
    }
    // Only marks them; the worker ends each one itself. A transfer still queued is started and
    // then finished in the same pass, before curl_multi_perform can send anything for it.
    for (auto& t : all) t->cancelled = true;
    Wake();
  }

 private:
  Worker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (multi_ == nullptr) throw std::runtime_error("the HTTP client cannot start (curl_multi_init failed)");
    // Started last, because Run uses `multi_` at once.
    thread_ = std::thread([this] { Run(); });
  }
  ~Worker() {
    stopping_ = true;
    curl_multi_wakeup(multi_);
    // After the join no other thread uses the lists or the handles, so the rest needs no lock.
    // Easy handles must leave the multi handle before it is cleaned up.
    if (thread_.joinable()) thread_.join();
    for (auto& t : active_) {
      curl_multi_remove_handle(multi_, t->easy);
      curl_easy_cleanup(t->easy);
    }
    curl_multi_cleanup(multi_);
  }

  // curl calls this on the worker thread, inside curl_multi_perform, for each piece of the body.
  // Returning a count other than the one given makes curl end the transfer with a write error,
  // which is how cancelling and the size limit stop it.
  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    if (t->cancelled) return 0;
    const std::size_t n = size * count;
    if (t->expected < 0) {
      curl_off_t length = -1;
      if (curl_easy_getinfo(t->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
          length >= 0) {
        t->expected = length;
        // Reserved only within the limit, so a huge declared length cannot cause a huge
        // allocation.
        if (static_cast<std::uint64_t>(length) <= t->options.maxBodyBytes)
          t->body.reserve(static_cast<std::size_t>(length));
      }
    }
    // Tested before the insert, so the body never grows past the limit: with a limit of 100 and 90
    // bytes held, a piece of 10 is taken and one of 11 ends the transfer.
    if (t->body.size() + n > t->options.maxBodyBytes) {
      t->oversize = true;
      return 0;  // curl ends the transfer with a write error
    }
    t->body.insert(t->body.end(), data, data + n);
    t->received = t->body.size();
    return n;
  }

  // Makes the curl handle for a queued transfer. On failure it sets `finished` with an error
  // result and the transfer never enters `active_`, so the request still ends.
  void Start(const std::shared_ptr<HttpTransfer>& t) {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
      t->result = CURLE_FAILED_INIT;
      t->finished = true;
      return;
    }
    t->easy = easy;
    const HttpOptions& o = t->options;
    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed: a 302 ends the transfer normally and shows up as a code other
    // than 200.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for its time-outs, which does not work in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
    // A raw pointer, as is the error buffer: the share held in `active_` keeps the transfer alive
    // while curl uses them.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    // Ends a transfer whose declared length is too large before its body is read; OnBody covers
    // bodies that declare none.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBodyBytes));
    if (o.timeoutSeconds > 0)
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(o.timeoutSeconds * 1000));
    if (o.connectTimeoutSeconds > 0)
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connectTimeoutSeconds * 1000));
    if (o.stallSeconds > 0) {
      // Less than 1 byte per second over `stallSeconds` counts as a stall, which curl reports as a
      // time-out.
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
      curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(o.stallSeconds));
    }
    if (t->post) {
      // curl does not copy these bytes, so `postData` must not change while the transfer runs. The
      // explicit size lets an empty form go out as a POST with an empty body.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postData.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postData.size()));
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      t->easy = nullptr;
      t->result = CURLE_FAILED_INIT;
      t->finished = true;
      return;
    }
    std::lock_guard lock(mutex_);
    active_.push_back(t);
  }

  // Ends a started transfer, whether curl completed it or it was cancelled. `t` must be the
  // caller's own share and not an element of `active_`, which is erased from here, and the caller
  // must not hold `mutex_`.
  void Finish(const std::shared_ptr<HttpTransfer>& t, CURLcode result) {
    // Asked before the cleanup, which destroys the handle that knows it.
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->responseCode);
    curl_multi_remove_handle(multi_, t->easy);
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;
    t->result = result;
    // Set after every other result field: from here on the main thread may move the body out.
    t->finished = true;
    std::lock_guard lock(mutex_);
    active_.erase(std::remove(active_.begin(), active_.end(), t), active_.end());
  }

  void Run() {
    while (!stopping_) {
      std::vector<std::shared_ptr<HttpTransfer>> starting;
      std::vector<std::shared_ptr<HttpTransfer>> active;
      {
        std::lock_guard lock(mutex_);
        starting.swap(incoming_);
      }
      for (auto& t : starting) Start(t);
      {
        std::lock_guard lock(mutex_);
        // A copy, because Finish locks `mutex_` and erases from `active_`, which would break a
        // loop over the list itself.
        active = active_;
      }
      for (auto& t : active)
        if (t->cancelled) Finish(t, CURLE_ABORTED_BY_CALLBACK);
      int still = 0;
      curl_multi_perform(multi_, &still);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        std::shared_ptr<HttpTransfer> done;
        {
          std::lock_guard lock(mutex_);
          for (auto& t : active_)
            if (t->easy == message->easy_handle) done = t;
        }
        // The result is passed by value because the message is no longer valid once Finish removes
        // the handle.
        if (done) Finish(done, message->data.result);
      }
      int events = 0;
      // Sleeps until a socket is ready, a wakeup arrives or 100 ms pass.
      curl_multi_poll(multi_, nullptr, 0, 100, &events);
    }
  }

  CURLM* multi_ = nullptr;
  // Started in the constructor body and not by an initialiser here, which would let Run use the
  // members below before they exist.
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::shared_ptr<HttpTransfer>> incoming_;
  std::vector<std::shared_ptr<HttpTransfer>> active_;
};

}  // namespace

// Does not wait for the worker, which holds its own share of the transfer and can outlive the
// request.
HttpRequest::~HttpRequest() {
  if (transfer_ && !transfer_->finished) {
    transfer_->cancelled = true;
    Worker::Get().Wake();
  }
}

void HttpRequest::Fail(std::string why) {
  done_ = true;
  transferError_ = true;
  error_ = std::move(why);
}

// Until this has seen `finished`, the request does not count as done, so polling it is what moves
// a request on. Later calls return at once and change nothing.
bool HttpRequest::Done() {
  if (done_) return true;
  if (!transfer_ || !transfer_->finished) return false;
  // The worker has let go of the transfer: take its result over.
  HttpTransfer& t = *transfer_;
  done_ = true;
  responseCode_ = t.responseCode;
  expected_ = t.expected;
  body_ = std::move(t.body);
  if (t.result != CURLE_OK) {
    transferError_ = true;
    // The limit and the cancel are tested first, since both can reach here as a plain curl write
    // error that would hide the cause.
    if (t.oversize) {
      error_ =
          "the answer is larger than the " + std::to_string(t.options.maxBodyBytes >> 20) + " MiB allowed";
    } else if (t.cancelled) {
      error_ = "cancelled";
    } else if (t.result == CURLE_OPERATION_TIMEDOUT) {
      error_ = std::string("timed out: ") + (t.errorBuffer[0] ? t.errorBuffer : "no answer");
    } else {
      error_ = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(t.result);
    }
  } else if (responseCode_ == 0) {
    transferError_ = true;
    error_ = "no answer from the server";
  }
  if (transferError_) body_.clear();  // half a body is never handed on
  transfer_.reset();
  return true;
}

// The live counter while the transfer is shared, then the size of the body held: 0 after a failure
// or after TakeBody.
std::uint64_t HttpRequest::BytesReceived() const {
  return transfer_ ? transfer_->received.load() : body_.size();
}

std::int64_t HttpRequest::BytesExpected() const {
  return transfer_ ? transfer_->expected.load() : expected_;
}

// An unknown or zero length gives 0 until the request succeeds. With 64 of 256 bytes received it
// is 0.25; an error page with a declared length can reach 1 too, so 1 does not prove success.
float HttpRequest::Progress() const {
  if (Succeeded()) return 1;
  const std::int64_t expected = BytesExpected();
  if (expected <= 0) return 0;
  return std::min(1.0f,
                  static_cast<float>(static_cast<double>(BytesReceived()) / static_cast<double>(expected)));
}

std::string HttpRequest::ErrorText() const {
  if (!done_) return "";
  if (transferError_) return error_;
  // Covers codes HttpError leaves out, such as 204 or 302, which are not a success either.
  if (responseCode_ != 200) return "the server answered " + std::to_string(responseCode_);
  return "";
}

// Takes effect at once for the caller, while the worker may still count the transfer in
// RunningCount until its next pass.
void HttpRequest::Cancel() {
  if (done_) return;
  if (transfer_) {
    transfer_->cancelled = true;
    Worker::Get().Wake();
    transfer_.reset();  // the worker drops its share when it ends the transfer
  }
  Fail("cancelled");
}

std::shared_ptr<HttpRequest> Http::Start(std::string url, const HttpOptions& options, std::string* post) {
  auto request = std::make_shared<HttpRequest>();
  request->url_ = url;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    request->Fail("'" + url + "' is not an http:// or https:// address");
    return request;
  }
  auto transfer = std::make_shared<HttpTransfer>();
  transfer->url = std::move(url);
  transfer->options = options;
  if (post) {
    transfer->post = true;
    transfer->postData = std::move(*post);
  }
  request->transfer_ = transfer;
  Worker::Get().Add(std::move(transfer));
  return request;
}

std::shared_ptr<HttpRequest> Http::Get(std::string url, const HttpOptions& options) {
  return Start(std::move(url), options, nullptr);
}

std::shared_ptr<HttpRequest> Http::PostForm(std::string url,
                                            const std::vector<std::pair<std::string, std::string>>& fields,
                                            const HttpOptions& options) {
  std::string body;
  for (const auto& [key, value] : fields) {
    if (!body.empty()) body += '&';
    // Escaping keeps '&' and '=' inside values from splitting fields: a = "1 2", b = "x&y" becomes
    // "a=1%202&b=x%26y".
    body += Escape(key) + "=" + Escape(value);
  }
  return Start(std::move(url), options, &body);
}

void Http::Wait(double seconds) {
  // Sleeps at most 10 ms a call, however long was asked, so callers wait in a loop.
  std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 0.01)));
}

// Asks Done at least once even with 0 seconds, and once more at the end for a transfer that
// finished during the last sleep. Running out of time does not cancel the request.
bool Http::WaitFor(HttpRequest& request, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!request.Done() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return request.Done();
}

int Http::RunningCount() {
  return Worker::Get().Running();
}

void Http::CancelAll() {
  Worker::Get().CancelAll();
}

}  // namespace sw
