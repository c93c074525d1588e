/*
 * Chooses the content server and points RemoteConfig at it. The address from SetServer is shared
 * through a function-local static, and Prepare reads it anew on every call, so a change takes
 * effect at the next Prepare.
 */
#include "content/ContentConfig.h"

#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "platform/net/Http.h"
#include "platform/net/RemoteConfig.h"

namespace sw {

namespace {
std::string& ChosenServer() {
  static std::string server;
  return server;
}
}  // namespace

void ContentConfig::SetServer(std::string url) {
  ChosenServer() = std::move(url);
}

std::string ContentConfig::Server() {
  if (!ChosenServer().empty()) return ChosenServer();
  return PreferenceStore::Instance().GetString(ServerPreference, "");
}

void ContentConfig::Prepare() {
  auto& config = RemoteConfig::Get();
  const std::string server = Server();
  config.SetAddress(server.empty() ? "" : Http::JoinUrl(server, ConfigFileName));
  // Until a persistent folder is chosen, the cache path is left alone.
  if (!PersistentDirectory::Chosen().empty()) config.SetCachePath(PersistentDirectory::File(ConfigFileName));
}

}  // namespace sw
