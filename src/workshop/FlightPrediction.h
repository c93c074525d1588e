#pragma once
// A flight of a copy of the plane, run in a scene of its own beside the workshop: the plane's
// records are built again in that scene, thrown, and stepped by the same code a level and
// skywright-sim fly use (the plane store, the active-plane manager, the flight physics), at the
// same 0.02 s steps. Nothing of the running scene is touched: the run's scene has its own services,
// events, physics world and clock (ScopedActiveScene), and is made active only while it steps.
//
// The run is stepped in slices (Advance), so a frame never waits for a whole flight; each step
// adds a point of the root's path, marked once a part has torn off.
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "shared/PlaneRecords.h"

namespace sw {

class Scene;
class SceneObject;

class FlightPrediction {
 public:
  static constexpr float kSeconds = 8;  // how far ahead the path looks
  static constexpr float kStep = 0.02f;
  static constexpr int kSteps = 400;  // kSeconds / kStep

  struct Point {
    Vec2 position{0};        // of the root, from where it was thrown
    bool partsLost = false;  // a part had torn off by then
  };

  FlightPrediction();
  ~FlightPrediction();
  FlightPrediction(const FlightPrediction&) = delete;
  FlightPrediction& operator=(const FlightPrediction&) = delete;

  // Drops any run and starts one of `plane` thrown from the origin, level, at `velocity`. False
  // (no run) when the plane cannot be built.
  bool Start(const PlaneTreeJsonFormat& plane, Vec2 velocity);
  // Steps the run until it has used `budget` of time or has flown kSeconds (then its scene goes).
  // True once the run is complete.
  bool Advance(std::chrono::microseconds budget);
  // Forgets the run and its path.
  void Cancel();

  bool Running() const { return scene_ != nullptr; }
  bool Complete() const { return complete_; }
  const std::vector<Point>& Path() const { return path_; }
  // Along the path, as skywright-sim fly reports it.
  double Distance() const { return distance_; }
  int StepsRun() const { return steps_; }

 private:
  void Finish();

  std::unique_ptr<Scene> scene_;
  TimeState clock_;
  Handle<SceneObject> root_;
  std::vector<Point> path_;
  Vec2 previous_{0};
  double distance_ = 0;
  int steps_ = 0;
  std::size_t partsInBody_ = 0;
  bool partsLost_ = false;
  bool complete_ = false;
};

}  // namespace sw
