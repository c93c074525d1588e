#pragma once
// The best run of a level flown again out of sight, to be shown as a ghost beside the player.
//
// The run is deterministic, so its track is not stored: a copy of the level scene is built beside
// the running one (a background scene: its own services, events, physics world and clock, no
// sound, no touches, never drawn) and the run is replayed in it as the headless replay does —
// the same fixed 0.02 s steps from the level's start, the plane let go at the recorded step from
// the recorded place, the control axes set step by step as recorded. From the release on, after
// every step the world pose of each of the plane's meshes is sampled (a part that breaks off
// keeps its own track; one that is destroyed is no longer shown). Nothing the background scene
// does reaches the player: the control axes, the touches and the remembered last plane are put
// back after every slice, its restart logic (which saves the plane) and its intro are switched
// off, and the copy is gone in the step its level ends, before a dialog could pay or save.
//
// Advance steps it in slices, so no frame waits for the whole flight.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "level/FlightRecord.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace sw {

class FlightRecorder;
class Input;
struct Material;
class MeshRenderer;
class Scene;
class ShootLaunchControl;
struct Mesh;

class GhostRun {
 public:
  static constexpr float kStep = 0.02f;

  // One mesh of the plane as it was at the release.
  struct Piece {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;  // the mesh's own, shared with the copy in the run
    Color tint{1, 1, 1, 1};
  };
  // A piece's world pose after a step; a zero scale: not shown (destroyed or hidden).
  struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{0};
  };

  GhostRun();
  ~GhostRun();
  GhostRun(const GhostRun&) = delete;
  GhostRun& operator=(const GhostRun&) = delete;

  // Drops any run and builds the level scene the run was flown in, with the run's plane at the
  // level's spawn point. False (and no run) when that cannot be done; the reason is logged.
  bool Start(const FlightRecord& run);
  // Steps the run while another step fits in `budget` (judged by the last step's cost; at least
  // `minSteps` steps, and at least one, while any are left) or until the run has flown all its
  // steps; then the copy of the level goes. True once the track is complete.
  bool Advance(std::chrono::microseconds budget, int minSteps = 0);
  void Cancel();

  bool Running() const { return scene_ != nullptr; }
  bool Complete() const { return complete_; }
  // The run met something it could not replay (it was cancelled; the reason is logged).
  bool Failed() const { return failed_; }
  // Steps of the run's flight sampled so far: poses 0 (at the release) … TrackSteps() − 1.
  std::uint32_t TrackSteps() const {
    return pieces_.empty() ? 0 : static_cast<std::uint32_t>(track_.size() / pieces_.size());
  }
  const std::vector<Piece>& Pieces() const { return pieces_; }
  // Every piece's pose after `step` flight steps (clamped to the last sampled step). Empty
  // before the release has been sampled.
  std::span<const Pose> PosesAt(std::uint32_t step) const;
  const FlightRecord& Run() const { return run_; }
  // The plane's state hash where the copy's flight ended (equal to the run's own when the replay
  // reached the same end); empty until the track is complete.
  const std::string& EndHash() const { return endHash_; }
  // Fixed steps the copy of the level has run.
  std::uint32_t SceneStepsRun() const { return sceneSteps_; }

 private:
  bool StepOnce();  // false: the run is over (complete or failed)
  void Sample();
  void Fail(const std::string& why);
  void DropScene();

  FlightRecord run_;
  std::unique_ptr<Scene> scene_;
  TimeState clock_;
  Handle<ShootLaunchControl> launch_;
  Handle<FlightRecorder> recorder_;
  std::vector<Handle<MeshRenderer>> renderers_;
  std::vector<Piece> pieces_;
  std::vector<Pose> track_;  // TrackSteps() × pieces
  std::vector<std::size_t> slots_;
  std::vector<float> axes_;        // the run's axes now
  std::vector<float> playerAxes_;  // the player's, kept aside while the copy steps
  std::size_t nextChange_ = 0;
  std::unique_ptr<Input> playerInput_;
  Subscription levelEnded_;  // the copy's level ended: its run ends there, before any dialog pays
  bool ended_ = false;
  std::string endHash_;
  std::string failure_;
  std::uint32_t sceneSteps_ = 0;
  bool released_ = false;
  bool complete_ = false;
  bool failed_ = false;
};

}  // namespace sw
