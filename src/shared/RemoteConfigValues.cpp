/*
 * Keeps remote configuration values in one process-wide map, created on first use, and answers
 * lookups with the caller's fallback when a key is absent.
 */
#include "shared/RemoteConfigValues.h"

#include <map>

namespace sw {
namespace {
std::map<std::string, std::string, std::less<>>& RemoteValues() {
  static std::map<std::string, std::string, std::less<>> values;
  return values;
}
}  // namespace

std::string RemoteConfigValues::GetString(std::string_view key, std::string_view fallback) {
  const auto& values = RemoteValues();
  const auto it = values.find(key);
  // A stored empty string counts as present, so it wins over the fallback.
  return std::string(it != values.end() ? std::string_view(it->second) : fallback);
}

void RemoteConfigValues::SetString(std::string_view key, std::string_view value) {
  RemoteValues()[std::string(key)] = std::string(value);
}

void RemoteConfigValues::Clear() {
  RemoteValues().clear();
}

}  // namespace sw
