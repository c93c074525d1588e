/*
 * Keeps one set of configuration values and replaces it from a cache file or an HTTP answer. Fetch
 * loads the cache and starts the request, but listeners hear nothing until Poll runs, which parses
 * the finished answer, stores it and invokes them. Text from either source passes through
 * ParseConfig before it replaces values_, so a bad text leaves values_ and origin_ as they were.
 */
#include "platform/net/RemoteConfig.h"

#include "platform/core/Log.h"
#include "platform/core/Storage.h"

namespace sw {

namespace {
constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;  // a configuration is a few KiB
}

RemoteConfig& RemoteConfig::Get() {
  static RemoteConfig config;
  return config;
}

Json RemoteConfig::ParseConfig(std::string_view text, const std::string& what) {
  Json json = ParseJson(text, what);
  if (!json.is_object())
    throw RecordError(what + " should be a JSON object of values, not " + json.type_name());
  return json;
}

void RemoteConfig::UseCacheIfNoAnswer() {
  // Goes on only while the values are still the defaults, so a cached copy never overwrites a
  // server answer.
  if (origin_ != ConfigOrigin::Default || cachePath_.empty() || !fs::Exists(cachePath_)) return;
  try {
    values_ =
        ParseConfig(fs::ReadText(cachePath_, kMaxConfigBytes), "cached configuration '" + cachePath_ + "'");
    origin_ = ConfigOrigin::Cached;
  } catch (const std::exception& e) {
    Log::Warning(std::string(e.what()) + "; the cached configuration is not used");
  }
}

void RemoteConfig::Fetch() {
  if (request_) return;
  UseCacheIfNoAnswer();
  announceCached_ = origin_ == ConfigOrigin::Cached;
  HttpOptions options = options_;
  options.maxBodyBytes = kMaxConfigBytes;
  request_ = Http::Get(address_, options);  // no address fails at once
}

void RemoteConfig::Poll() {
  if (announceCached_) {
    announceCached_ = false;
    FetchCompleted.Invoke(ConfigResponse{ConfigOrigin::Cached, ConfigRequestStatus::Pending, ""});
  }
  if (!request_ || !request_->Done()) return;
  // The request is taken out of the member before the listeners run, so a listener may call Fetch
  // again from its callback.
  const auto request = std::move(request_);
  request_.reset();
  // A failure reports the origin of the values still in use, for example Remote when an earlier
  // fetch succeeded.
  ConfigResponse response{origin_, ConfigRequestStatus::Failed, ""};
  if (address_.empty()) {
    response.error = "no configuration address is set";
  } else if (!request->Succeeded()) {
    response.error = request->ErrorText();
  } else {
    try {
      const std::string text = request->Text();
      values_ = ParseConfig(text, "configuration from '" + address_ + "'");
      origin_ = ConfigOrigin::Remote;
      response = ConfigResponse{ConfigOrigin::Remote, ConfigRequestStatus::Success, ""};
      if (!cachePath_.empty()) {
        // A failed cache write is only logged; the new values are already in use and the response
        // stays Success.
        try {
          fs::WriteTextAtomic(cachePath_, text);
        } catch (const std::exception& e) {
          Log::Warning(std::string("the configuration cannot be cached: ") + e.what());
        }
      }
    } catch (const std::exception& e) {
      response.error = e.what();
    }
  }
  if (response.status == ConfigRequestStatus::Failed)
    Log::Warning("configuration fetch failed: " + response.error);
  FetchCompleted.Invoke(response);
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(std::string(key));
  // A null member counts as absent.
  if (it == values_.end() || it->is_null()) return std::string(fallback);
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

void RemoteConfig::Reset() {
  if (request_) request_->Cancel();
  request_.reset();
  announceCached_ = false;
  address_.clear();
  cachePath_.clear();
  options_ = {};
  values_ = Json::object();
  origin_ = ConfigOrigin::Default;
  FetchCompleted.RemoveAllListeners();
}

}  // namespace sw
