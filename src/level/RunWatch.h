#pragma once
// Watching a recorded run in its level (the in-game "Watch"). Every level scene holds one
// (Templates/UI/RunWatch). When the scene wakes with a watch asked for this level
// (RunWatchRequest), it reads the run file and the level is shown, not played: the intro is
// skipped, the run's own plane is spawned (LevelIntro asks SpawnWatchedPlane), the player's
// on-screen controls are hidden and the throw is the run's — released at the recorded step with
// the recorded velocity, the control axes fed step by step as recorded — in the same fixed
// 0.02 s steps, one per drawn frame, with the camera following the plane as in play. A bar shows
// the time ("12.4 s / 31.0 s"); Pause stops it, Restart loads the level again and flies the run
// from the start, Back leads to the workshop. At the run's end the level stands still.
//
// The progress line is a scrubber: dragging its knob shows the time under it, and letting go (or
// a tap on the line) goes to that moment. The flight is the same only when flown exactly as
// recorded, one fixed step per frame, so going somewhere flies there: an earlier moment loads
// the level again (as Restart) and a later one goes on from where the watch is, in whole frames
// that are not drawn (Engine::AskUndrawnFrames), as many as each drawn frame has time for, the
// knob moving on as they run. There the watch plays on, or stays paused if it was.
//
// While watching, RunWatchRequest::Watching() is set: the objectives, the rewards and the plane
// store write nothing, the flight recorder counts without recording and the restart logic is
// off, so PlayerData.json, the plane files and the run files stay as they were. The remembered
// last plane and the engine's step mode are put back when the watch ends.
//
// In a level played as usual it offers "Watch" below the level's end dialog, and below the
// restart panel of a flight that stopped or left the area, when the level has a best run: that
// run is then watched.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "level/FlightRecord.h"
#include "level/RunFeed.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "shared/RunWatchRequest.h"

namespace sw {

class Button;
class FlightRecorder;
class RectTransform;
class SceneObject;
class ShootLaunchControl;
class Slider;
class Text;

class RunWatch : public Component {
 public:
  SW_COMPONENT(RunWatch)

  ObjectRef<SceneObject> bar;     // the watching bar, shown only while watching
  ObjectRef<Text> titleText;      // "Best run", "Last run", "Shared run"
  ObjectRef<Text> timeText;       // "12.4 s / 31.0 s"
  ObjectRef<Slider> scrubber;     // the progress line: in steps, its fill the share of the run shown
  ObjectRef<Button> pauseButton;  // Pause / Play
  ObjectRef<Text> pauseText;
  ObjectRef<Button> restartButton;      // from the start again
  ObjectRef<Button> backButton;         // leaves the watch
  ObjectRef<SceneObject> problemPanel;  // shown with problemText
  ObjectRef<Text> problemText;          // why a run cannot be shown
  std::string controlsPath;          // scene path of the player's on-screen controls, hidden while watching
  ObjectRef<Button> endWatchButton;  // "Watch" beside the end dialog of a level played

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // The plane of the run being watched in the running scene, built at `spawnPosition` as the
  // level builds the player's, and made the active plane. None when no run is watched (the level
  // then spawns the player's plane) or when the plane cannot be built (the watch then shows why).
  static SceneObject* SpawnWatchedPlane(Vec2 spawnPosition);
  // The watch of the running scene, when a run is being watched.
  static RunWatch* Current();
  // Forgets what a watch keeps across its restarts (a fresh run of the game; tests).
  static void Reset();

  bool IsWatching() const { return watching_; }
  // Paused, or to stay paused where a seek under way goes to.
  bool IsPaused() const { return paused_; }
  bool HasReleased() const { return released_; }
  bool HasEnded() const { return ended_; }
  // Going to a chosen moment (the frames run undrawn).
  bool IsSeeking() const { return seekTo_.has_value(); }
  // Flight steps shown so far (0 before the release).
  std::uint32_t ShownSteps() const { return fedSteps_; }
  const FlightRecord* Run() const { return run_ ? &*run_ : nullptr; }
  const std::string& Problem() const { return problem_; }
  // "12.4 s / 31.0 s".
  static std::string TimeLabel(std::uint32_t shownSteps, std::uint32_t totalSteps, float stepSeconds);

  void TogglePause();
  // Goes to flight step `step` (clamped to the run) and plays on from there, or stays there when
  // paused. An earlier step than the one shown flies the run again from the level's start.
  void SeekTo(std::uint32_t step);
  // Flies the run again from the start (the level is loaded again).
  void RestartWatch();
  // Leaves the watch for the workshop.
  void Back();
  // The end dialog's "Watch": the level's best run.
  void WatchBestRun();

 private:
  void ShowProblem(const std::string& problem);
  // The game as it was before the watch; `forget` drops what was kept for it.
  void RestoreGame(bool forget);
  void SetPaused(bool paused);
  void ShowPauseText();
  // Runs on towards seekTo_, or stops there.
  void ContinueSeek();

  RunWatchRequest::Request request_;  // the run watched (while watching_)
  std::optional<FlightRecord> run_;
  std::unique_ptr<RunFeed> feed_;
  std::string problem_;
  bool released_ = false;
  bool releaseAsked_ = false;
  bool paused_ = false;
  bool ended_ = false;
  bool levelEnded_ = false;  // a level played as usual has ended (the end dialog may follow)
  bool restarting_ = false;
  bool watching_ = false;  // this level is watched (its run shown, or why it cannot be)
  std::uint32_t fedSteps_ = 0;
  std::optional<std::uint32_t> seekTo_;  // the step being gone to
  bool scrubMoved_ = false;              // the player moved the scrubber: go where it is once let go
  Handle<FlightRecorder> recorder_;
  Handle<ShootLaunchControl> launch_;
};

}  // namespace sw
