#pragma once
// Game time. Everything is in seconds.
//
// - Game time advances by the frame's real duration times the time scale; a time scale of 0
//   freezes game time and physics steps (used behind dialogs).
// - Physics runs in fixed steps (FixedDeltaTime, 0.02 s by default): a frame runs as many steps as
//   the game time it advanced requires, at most MaxStepsPerFrame.
// - Inside FixedUpdate, DeltaTime() is the fixed step, as game code expects.
#include <cstdint>

namespace sw {

// The clock's state; changed by the engine loop only.
struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  double time = 0;
  double fixedTime = 0;
  double unscaledTime = 0;
  double accumulator = 0;  // game time not yet covered by fixed steps
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;
};
class Time {
 public:
  static float DeltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
  static float FixedDeltaTime() { return s_.fixedDeltaTime; }
  static void SetFixedDeltaTime(float seconds) { s_.fixedDeltaTime = seconds; }
  static float UnscaledDeltaTime() { return s_.unscaledDeltaTime; }
  // Game time since the game started (scaled); in FixedUpdate, the time of the step.
  static double GameTime() { return s_.inFixedStep ? s_.fixedTime : s_.time; }
  static double FixedTime() { return s_.fixedTime; }
  static double UnscaledTime() { return s_.unscaledTime; }
  static float TimeScale() { return s_.timeScale; }
  // 0 freezes the game; negative values are taken as 0.
  static void SetTimeScale(float scale) { s_.timeScale = scale > 0 ? scale : 0; }
  static std::uint64_t FrameCount() { return s_.frameCount; }
  static bool InFixedStep() { return s_.inFixedStep; }

  // Longest game time one frame may advance (a stall does not run hundreds of steps).
  static constexpr float kMaxFrameDelta = 0.25f;

  static TimeState& Mutable() { return s_; }
  static void Reset() { s_ = TimeState{}; }

 private:
  inline static TimeState s_{};
};

}  // namespace sw
