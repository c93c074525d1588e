#pragma once
// Records the level's flight as the player flies it (FlightRecord): from the moment the level
// starts it counts the scene's fixed steps; at the release it takes the plane file, the throw and
// the control axes the plane reads; per physics step it keeps the axes that changed (no heap
// allocation per step beyond the change list's growth); when the flight ends (the level ends, the
// restart logic stops it, or `stopAfterSteps` is reached) it takes the plane's state hash and
// writes the run as the level's last run and, when it beats the best one, its best run. A plane
// thrown again in the same scene ends the run before (if it goes on) and starts a new one.
//
// Replaying, the same component counts the steps of the replayed flight and takes the hash at the
// same step, and writes nothing.
//
// The launch point adds one to its object as the level is loaded, so every level has it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/FlightRecord.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sw {

class RestartLevelButtonLogic;
class SceneObject;

class FlightRecorder : public Component {
 public:
  SW_COMPONENT(FlightRecorder)

  // Ends the flight after that many steps (headless play gives its time limit); 0 = no limit.
  std::uint32_t stopAfterSteps = 0;
  // Whether a finished run goes to the data folder's Replays/ (off for tools and replays).
  bool writeRunFiles = true;

  void Awake() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // Called by the launch point as it lets the plane go, before the launch is announced.
  void OnRelease(SceneObject& plane, Vec3 velocity);
  // Replay mode: nothing is recorded or written; the hash is taken after `flightSteps` steps.
  void ExpectReplay(std::uint32_t flightSteps);

  bool HasReleased() const { return released_; }
  // Fixed steps run since the release.
  std::uint32_t FlightSteps() const { return flightSteps_; }
  // Fixed steps of the level scene so far.
  std::uint32_t SceneSteps() const;
  // The finished run (with its hash) once the flight has ended; none before.
  const std::optional<FlightRecord>& Finished() const { return finished_; }
  // The run's plane file could not be taken: no run is recorded.
  bool HasPlane() const { return hasPlane_; }

  // Replays/<level>.best.skyrun and .last.skyrun in the data folder.
  static std::string BestRunPath(const std::string& level);
  static std::string LastRunPath(const std::string& level);
  // Writes `run` as the last run and, when it beats the stored best (or that is missing or
  // unreadable), as the best run. Throws IoError when a file cannot be written.
  static void StoreRun(const FlightRecord& run);

  // The axes every plane's controls may read.
  static const std::vector<std::string>& GameAxes();

 private:
  void Finish(const std::string& outcome);

  double startFixedTime_ = 0;
  RunClock startClock_;  // the game clock as the level was loaded
  bool released_ = false;
  bool hasPlane_ = false;
  bool replaying_ = false;
  bool endedBeforeRelease_ = false;  // the restart logic had seen a flight end before this release
  std::optional<bool> levelEnded_;
  int pickups_ = 0;
  std::uint32_t flightSteps_ = 0;
  std::uint32_t flightCount_ = 0;             // releases so far: listeners of an earlier flight stay quiet
  std::uint64_t lossHash_ = kPlaneHashStart;  // the lost parts' states (PlaneStateHash)
  std::vector<std::size_t> slots_;
  std::vector<float> values_;
  FlightRecord run_;
  std::optional<FlightRecord> finished_;
  Handle<RestartLevelButtonLogic> restart_;
};

}  // namespace sw
