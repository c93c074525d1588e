/*
 * Advances coroutines that wait for a frame, a clock or a condition. A wait is recorded in the
 * promise of the coroutine that asked for it; Start and Tick follow the child links from the top
 * routine to the innermost one, test its wait and resume it when ready. Routines that end or are
 * stopped are only marked at first, and Sweep destroys their frames once depth_ shows that none is
 * being resumed.
 */
#include "platform/core/Routine.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace sw {

void Routine::await_resume() {
  if (!h_) return;
  Handle self = h_;
  // The child's frame dies with its Routine object, so the parent's link is cut first, or
  // ResumeDeepest would follow a dead handle. Cutting it before the rethrow lets a parent that
  // catches the error wait again.
  if (self.promise().parent) self.promise().parent.promise().child = {};
  if (self.promise().exception) std::rethrow_exception(self.promise().exception);
}

namespace routine_detail {
void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  p.wait = kind;
  p.frame = Time::FrameCount();
  switch (kind) {
    case Routine::Wait::GameTime:
      // An absolute deadline: 1.5 seconds asked for at time 10 is over once the clock reaches
      // 11.5.
      p.until = Time::Mutable().time + seconds;
      break;
    case Routine::Wait::RealTime:
      p.until = Time::UnscaledTime() + seconds;
      break;
    default:
      break;
  }
  p.condition = std::move(condition);
}
}  // namespace routine_detail

RoutineRunner::~RoutineRunner() {
  Clear();
}

void RoutineRunner::Clear() {
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
  entries_.clear();
}

bool RoutineRunner::ResumeDeepest(Routine::Handle top, const std::vector<Entry>& entries, std::size_t index) {
  Routine::Handle h = top;
  while (h.promise().child) h = h.promise().child;
  auto& p = h.promise();
  bool ready = false;
  switch (p.wait) {
    case Routine::Wait::None:
      ready = true;
      break;
    case Routine::Wait::Frame:
      ready = Time::FrameCount() > p.frame;
      break;
    case Routine::Wait::GameTime:
      ready = Time::Mutable().time >= p.until;
      break;
    case Routine::Wait::RealTime:
      ready = Time::UnscaledTime() >= p.until;
      break;
    case Routine::Wait::Condition:
      ready = !p.condition || p.condition();
      break;
  }
  if (!ready) return true;
  // Reset before resuming, because the coroutine records its next wait while it runs. After the
  // resume, h may be a child that has ended and been destroyed together with p, so only top is
  // used from there on.
  p.wait = Routine::Wait::None;
  p.condition = nullptr;
  h.resume();
  if (top.done()) {
    if (top.promise().exception) {
      // Looked up by index after the resume, since a routine that starts another can make the
      // vector reallocate.
      const std::string& name = entries[index].name;
      try {
        std::rethrow_exception(top.promise().exception);
      } catch (const std::exception& ex) {
        Log::Error("routine '" + name + "' stopped by an error: " + ex.what());
      } catch (...) {
        Log::Error("routine '" + name + "' stopped by an unknown error");
      }
    }
    return false;
  }
  return true;
}

void RoutineRunner::Sweep() {
  // A routine may stop itself or another while running, so its frame must outlive the outermost
  // resume.
  if (depth_ > 0) return;
  bool any = false;
  for (const auto& e : entries_) any = any || e.stopped;
  if (!any) return;
  std::vector<Entry> kept;
  kept.reserve(entries_.size());
  for (auto& e : entries_) {
    if (e.stopped) {
      e.handle.destroy();
    } else {
      kept.push_back(std::move(e));
    }
  }
  entries_ = std::move(kept);
}

void RoutineRunner::Start(const void* owner, std::string name, Routine routine) {
  if (!routine.Valid()) return;
  entries_.push_back({owner, std::move(name), routine.Release()});
  // Run to the first wait now. Index, not reference: the routine may start others.
  const std::size_t index = entries_.size() - 1;
  ++depth_;
  const bool running = ResumeDeepest(entries_[index].handle, entries_, index);
  --depth_;
  if (!running) entries_[index].stopped = true;
  Sweep();
}

void RoutineRunner::Stop(const void* owner, std::string_view name) {
  for (auto& e : entries_)
    if (e.owner == owner && e.name == name) e.stopped = true;
  Sweep();
}

void RoutineRunner::StopAll(const void* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.stopped = true;
  Sweep();
}

bool RoutineRunner::IsRunning(const void* owner, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.stopped && e.owner == owner && e.name == name; });
}

void RoutineRunner::Tick(const std::function<bool(const void*)>& alive) {
  if (depth_ > 0) return;
  ++depth_;
  // Routines started during the tick wait for the next one.
  const std::size_t count = entries_.size();
  // Sweep does nothing while depth_ is above 0, so entries can only be appended during this loop
  // and the indexes hold.
  for (std::size_t i = 0; i < count; ++i) {
    // A routine resumed earlier in this tick may have stopped this one.
    if (entries_[i].stopped) continue;
    if (!alive(entries_[i].owner)) {
      entries_[i].stopped = true;
      continue;
    }
    if (!ResumeDeepest(entries_[i].handle, entries_, i)) entries_[i].stopped = true;
  }
  --depth_;
  Sweep();
}

}  // namespace sw
