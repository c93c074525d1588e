#pragma once
// An HTTP server on 127.0.0.1 and a free port, running on a thread of its own for one test, with
// answers that misbehave as real servers do: error codes, bodies cut short, stalls mid-body.
// Needs cpp-httplib (the test programs that use it link PkgConfig::HTTPLIB).
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace sw::test {

struct LoopbackAnswer {
  int status = 200;
  std::string body;
  // Bytes sent before the server stops sending (-1 = all): with `stall` it then waits until the
  // server stops, else it drops the connection — both while having declared the whole length.
  long sendBytes = -1;
  bool stall = false;
  // Sent this slowly, bytes per 10 ms (0 = at once): a download that can be watched mid-way.
  std::size_t bytesPer10ms = 0;
};

class LoopbackServer {
 public:
  LoopbackServer() {
    // One request per connection: a kept-alive connection would hold the server's stop for seconds.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("no loopback port to listen on");
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        posts_.push_back(req.path + "?" + req.body);
      }
      Answer(req, res);
    });
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 200 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~LoopbackServer() {
    stopping_ = true;
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  std::string Url(const std::string& path = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  void Set(const std::string& path, LoopbackAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
  }
  void Set(const std::string& path, std::string body, int status = 200) {
    LoopbackAnswer a;
    a.status = status;
    a.body = std::move(body);
    Set(path, std::move(a));
  }
  // Paths asked for, in order (GET and POST).
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // POSTs as "path?body".
  std::vector<std::string> Posts() {
    std::lock_guard lock(mutex_);
    return posts_;
  }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res) {
    LoopbackAnswer a;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(req.path);
      auto it = answers_.find(req.path);
      if (it == answers_.end()) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
      }
      a = it->second;
    }
    res.status = a.status;
    if (a.sendBytes < 0 && a.bytesPer10ms == 0) {
      res.set_content(a.body, "application/octet-stream");
      return;
    }
    auto body = std::make_shared<std::string>(a.body);
    res.set_content_provider(
        body->size(), "application/octet-stream",
        [this, body, a](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          const std::size_t limit = a.sendBytes < 0 ? body->size() : static_cast<std::size_t>(a.sendBytes);
          if (offset >= limit) {
            if (!a.stall) return false;  // drop the connection short of the declared length
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return false;
          }
          std::size_t n = std::min(length, limit - offset);
          if (a.bytesPer10ms > 0) {
            n = std::min(n, a.bytesPer10ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          }
          sink.write(body->data() + offset, n);
          return !stopping_.load();
        });
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, LoopbackAnswer> answers_;
  std::vector<std::string> requests_;
  std::vector<std::string> posts_;
};

}  // namespace sw::test
