#pragma once
// The values of the remote configuration the game has now. The content delivery fills them when a
// configuration arrives from the server or its cache, then raises RemoteConfigsFetchedEvent. Until then, or
// for a key the configuration lacks, a reader gets its fallback. Kept for the whole run, across scenes.
#include <string>
#include <string_view>

namespace sw {

class RemoteConfigValues {
 public:
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  static void SetString(std::string_view key, std::string_view value);
  // Forgets every value (a new configuration replaces the old one; tests start clean).
  static void Clear();
};

}  // namespace sw
