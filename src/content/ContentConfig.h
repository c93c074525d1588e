#pragma once
// Where the game asks for its configuration: the content server's address (the --content-server
// option, else the "ContentServer" preference) joined with "RemoteConfig.json", and the cache of
// the last answer in the persistent folder.
#include <string>
#include <string_view>

namespace sw {

struct ContentConfig {
  static constexpr std::string_view ServerPreference = "ContentServer";
  static constexpr std::string_view ConfigFileName = "RemoteConfig.json";
  // The server chosen on the command line for this run ("" = none; the preference is asked then).
  static void SetServer(std::string url);
  // The server in use: the one set, else the preference, else "".
  static std::string Server();
  // Points the configuration service at the server and its cache file; safe to call often.
  static void Prepare();
};

}  // namespace sw
