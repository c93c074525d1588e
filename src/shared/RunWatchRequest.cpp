/*
 * Keeps one state for the whole program: the pending request, the frame it was asked in and the
 * watching flag. Ask overwrites the request and stamps the frame, and Take empties the slot
 * whatever it then answers. The run-file functions share none of this; they build names from a
 * level and a kind.
 */
#include "shared/RunWatchRequest.h"

#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {
struct WatchState {
  std::optional<RunWatchRequest::Request> pending;
  std::uint64_t askedInFrame = 0;
  bool watching = false;
};
WatchState& State() {
  static WatchState state;
  return state;
}
}  // namespace

std::string_view RunWatchRequest::KindName(RunKind kind) {
  switch (kind) {
    case RunKind::Last:
      return "last";
    case RunKind::Shared:
      return "shared";
    case RunKind::Best:
      break;
  }
  return "best";
}

std::string_view RunWatchRequest::KindLabel(RunKind kind) {
  switch (kind) {
    case RunKind::Last:
      return "Last";
    case RunKind::Shared:
      return "Shared";
    case RunKind::Best:
      break;
  }
  return "Best";
}

std::string RunWatchRequest::RunPath(std::string_view level, RunKind kind) {
  const std::string name(level);
  if (!IsSafeFileName(name)) throw IoError("the level '" + name + "' has no run file name");
  return PersistentDirectory::File("Replays/" + name + "." + std::string(KindName(kind)) + ".skyrun");
}

bool RunWatchRequest::HasRun(std::string_view level, RunKind kind) {
  // Checked here as well, because RunPath throws for such a name and this query answers false
  // instead.
  if (!IsSafeFileName(std::string(level))) return false;
  return fs::Exists(RunPath(level, kind));
}

bool RunWatchRequest::HasAnyRun(std::string_view level) {
  for (const RunKind kind : kKinds)
    if (HasRun(level, kind)) return true;
  return false;
}

void RunWatchRequest::Ask(std::string level, RunKind kind) {
  // A second Ask before a Take replaces the first, and the frame stamp belongs to the newer one.
  State().pending = Request{std::move(level), kind};
  State().askedInFrame = Time::FrameCount();
}

std::optional<RunWatchRequest::Request> RunWatchRequest::Take(std::string_view level) {
  std::optional<Request> request = std::move(State().pending);
  // A moved-from optional still counts as filled, so without this reset the request would stay
  // pending.
  State().pending.reset();
  // Asked in frame 100, it is given out in frames 100 and 101; in 102 the difference is 2 and it
  // is refused.
  if (!request || request->level != level || Time::FrameCount() - State().askedInFrame > 1)
    return std::nullopt;
  return request;
}
const std::optional<RunWatchRequest::Request>& RunWatchRequest::Pending() {
  return State().pending;
}
void RunWatchRequest::Clear() {
  State().pending.reset();
}
bool RunWatchRequest::Watching() {
  return State().watching;
}
void RunWatchRequest::SetWatching(bool watching) {
  State().watching = watching;
}
void RunWatchRequest::Reset() {
  State() = WatchState{};
}

}  // namespace sw
