/*
 * Keeps a list of distinct messages behind a mutex until someone takes them.
 */
#include "platform/core/LaunchNotices.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace sw::LaunchNotices {
namespace {
std::mutex g_mutex;
std::vector<std::string>& Pending() {
  static std::vector<std::string> pending;
  return pending;
}
}  // namespace

void Add(std::string message) {
  std::lock_guard lock(g_mutex);
  auto& pending = Pending();
  if (std::find(pending.begin(), pending.end(), message) == pending.end())
    pending.push_back(std::move(message));
}

std::vector<std::string> Take() {
  std::lock_guard lock(g_mutex);
  // Emptied in the same locked step, so a message added meanwhile is either returned now or kept
  // for the next call.
  return std::exchange(Pending(), {});
}

bool Any() {
  std::lock_guard lock(g_mutex);
  return !Pending().empty();
}

}  // namespace sw::LaunchNotices
