#pragma once
// The remote configuration: a JSON object of string values fetched from a configured address.
//
// Every answer says where its values came from: the built-in defaults (no answer ever), the copy
// cached on disk from the last server answer, or the server just now. Fetch starts a request;
// when a cached copy exists, the next Poll first announces it (status Pending), then the request's
// end announces Remote/Success or, on any failure, the values still in use with Failed. The last
// server answer is kept in the cache file, written atomically, so a later start without a
// connection gets Cached.
//
// Values are strings; a member that is not a string reads as its JSON text.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/core/Record.h"
#include "platform/net/Http.h"

namespace sw {

enum class ConfigOrigin { Default, Cached, Remote };
enum class ConfigRequestStatus { None, Failed, Success, Pending };

struct ConfigResponse {
  ConfigOrigin origin = ConfigOrigin::Default;
  ConfigRequestStatus status = ConfigRequestStatus::None;
  std::string error;  // why a Failed request failed
};

class RemoteConfig {
 public:
  static RemoteConfig& Get();

  // Where the configuration is fetched from (an http:// address); "" means no server is known,
  // so a fetch fails at once.
  void SetAddress(std::string url) { address_ = std::move(url); }
  const std::string& Address() const { return address_; }
  // The cache file (in the persistent folder); "" keeps no cache.
  void SetCachePath(std::string path) { cachePath_ = std::move(path); }
  void SetOptions(const HttpOptions& options) { options_ = options; }

  // Starts a fetch (one at a time: a fetch while one runs does nothing). Listeners of
  // FetchCompleted hear about it from Poll.
  void Fetch();
  // Call once per frame: announces the cached copy and the end of the request.
  void Poll();
  bool Fetching() const { return request_ != nullptr || announceCached_; }

  Event<const ConfigResponse&> FetchCompleted;

  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  // Takes the cached copy when nothing better is known yet in this run (no fetch has ended), so a
  // reader that needs the last answer (the bundle manager) has it without a fetch.
  void UseCacheIfNoAnswer();
  ConfigOrigin Origin() const { return origin_; }
  const Json& Values() const { return values_; }

  // Checks a configuration text: a JSON object. Throws RecordError naming the fault.
  static Json ParseConfig(std::string_view text, const std::string& what);

  // Back to no address, no cache, defaults (tests).
  void Reset();

 private:
  std::string address_;
  std::string cachePath_;
  HttpOptions options_;
  std::shared_ptr<HttpRequest> request_;
  bool announceCached_ = false;
  Json values_ = Json::object();
  ConfigOrigin origin_ = ConfigOrigin::Default;
};

}  // namespace sw
