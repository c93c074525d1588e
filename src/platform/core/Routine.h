#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the scene once per frame, after
// Update. Inside a routine:
//   co_await NextFrame();            // resume next frame
//   co_await WaitSeconds(1.5f);      // game time (frozen by a time scale of 0)
//   co_await WaitRealSeconds(1.5f);  // unscaled time
//   co_await WaitUntil([&]{ return done; });
//   co_await OtherRoutine();         // runs another routine to its end
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sw {

class Routine {
 public:
  enum class Wait { None, Frame, GameTime, RealTime, Condition };

  struct promise_type {
    Wait wait = Wait::None;
    double until = 0;
    std::uint64_t frame = 0;
    std::function<bool()> condition;
    std::coroutine_handle<promise_type> child;   // the routine this one awaits, if any
    std::coroutine_handle<promise_type> parent;  // the routine awaiting this one, if any
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (auto p = h.promise().parent) return p;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle Release() { return std::exchange(h_, {}); }
  bool Valid() const { return static_cast<bool>(h_); }

  // Awaiting a routine inside another runs it at once, as a child, until it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parentHandle) noexcept {
    parentHandle.promise().child = h_;
    h_.promise().parent = parentHandle;
    return h_;
  }
  void await_resume();

 private:
  Handle h_;
};

namespace routine_detail {
struct WaitAwaiter {
  Routine::Wait kind;
  double seconds = 0;
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

inline routine_detail::WaitAwaiter NextFrame() {
  return {Routine::Wait::Frame};
}
inline routine_detail::WaitAwaiter WaitSeconds(float seconds) {
  return {Routine::Wait::GameTime, seconds};
}
inline routine_detail::WaitAwaiter WaitRealSeconds(float seconds) {
  return {Routine::Wait::RealTime, seconds};
}
inline routine_detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {Routine::Wait::Condition, 0, std::move(condition)};
}

// Runs the routines of one scene. Owned by the scene.
class RoutineRunner {
 public:
  RoutineRunner() = default;
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;
  ~RoutineRunner();

  // Adds the routine and runs it to its first wait.
  void Start(const void* owner, std::string name, Routine routine);
  void Stop(const void* owner, std::string_view name);
  void StopAll(const void* owner);
  bool IsRunning(const void* owner, std::string_view name) const;
  std::size_t Count() const { return entries_.size(); }
  // Resumes every routine whose wait is over; `alive(owner)` says whether the owner may still run.
  void Tick(const std::function<bool(const void*)>& alive);
  void Clear();  // must not be called from inside a routine

 private:
  using Handle = Routine::Handle;
  struct Entry {
    const void* owner;
    std::string name;
    Routine::Handle handle;
    bool stopped = false;
  };
  // False when the routine ended (or failed; the error is logged with the routine's name).
  static bool ResumeDeepest(Handle top, const std::vector<Entry>& entries, std::size_t index);
  void Sweep();  // frees stopped routines once none is running
  std::vector<Entry> entries_;
  int depth_ = 0;  // > 0 while a routine is being resumed
};

}  // namespace sw
