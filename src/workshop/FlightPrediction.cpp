/*
 * Simulates a thrown copy of the plane in a private scene and records the path of its root. Start
 * builds and launches the copy, Advance steps it in time slices, and Finish drops the scene but
 * keeps the path and distance for readers. Cancel clears everything. Whatever touches the private
 * scene, its destruction included, happens inside a ScopedActiveScene.
 */
#include "workshop/FlightPrediction.h"

#include <exception>
#include <string>

#include "flight/ActivePlaneManager.h"
#include "flight/PlaneRootPhysics.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "shared/EventAggregator.h"

namespace sw {

namespace {

// Counts the gathered parts still in the body; a drop below the count taken at launch is how
// Advance notices a loss.
std::size_t PartsInBody(const PlaneRootPhysics& physics) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < physics.GatheredPartCount(); ++i)
    if (physics.GatheredPart(i).inBody) ++n;
  return n;
}

}  // namespace

FlightPrediction::FlightPrediction() = default;

FlightPrediction::~FlightPrediction() {
  Cancel();
}

void FlightPrediction::Cancel() {
  if (scene_) {
    // Its components go while their own scene is the active one, as in a scene change.
    ScopedActiveScene active(*scene_, clock_);
    scene_.reset();
  }
  root_ = nullptr;
  path_.clear();
  previous_ = Vec2(0);
  distance_ = 0;
  steps_ = 0;
  partsInBody_ = 0;
  partsLost_ = false;
  complete_ = false;
}

bool FlightPrediction::Start(const PlaneTreeJsonFormat& plane, Vec2 velocity) {
  // The old scene must go before clock_ is reset, because Cancel still activates that scene with
  // its clock.
  Cancel();
  scene_ = std::make_unique<Scene>("FlightPrediction");
  clock_ = TimeState{};
  clock_.fixedDeltaTime = kStep;
  try {
    ScopedActiveScene active(*scene_, clock_);
    scene_->GetSystem<PhysicsWorld>().SetGravity(Vec3(0, -9.81f, 0));
    // As skywright-sim fly throws a plane: built, active as a new plane, at the origin, one frame
    // to start its parts, then the throw.
    SceneObject* root =
        PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane, "the predicted flight");
    ActivePlaneManager& manager = ActivePlaneManager::Instance();
    manager.SetActivePlane(root);
    root->GetTransform().SetPositionAndRotation(Vec3(0), QuatFromZ(0));
    active.RunFixedFrame();
    manager.SimulatePhysics(true, velocity, root, true);
    EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root);
    root_ = root;
    const PlaneRootPhysics* physics = root->GetComponent<PlaneRootPhysics>();
    // Taken after the launch as the baseline for losses. Without flight physics it is 0, so no
    // loss is ever reported.
    partsInBody_ = physics ? PartsInBody(*physics) : 0;
  } catch (const std::exception& e) {
    Log::Warning(std::string("workshop: no flight can be predicted: ") + e.what());
    // The scope inside the try block has already ended here, so Cancel can activate the half-built
    // scene afresh and destroy it.
    Cancel();
    return false;
  }
  path_.reserve(kSteps);
  return true;
}

// The budget is checked after each step, so even a budget of 0 advances one step, and a call may
// overrun by the length of its last step.
bool FlightPrediction::Advance(std::chrono::microseconds budget) {
  if (complete_) return true;
  if (!scene_) return false;
  const auto until = std::chrono::steady_clock::now() + budget;
  {
    ScopedActiveScene active(*scene_, clock_);
    while (steps_ < kSteps) {
      active.RunFixedFrame();
      ++steps_;
      const SceneObject* root = root_.Get();
      if (!root) {  // the root itself was destroyed: the flight ends here
        // Jumping to the full count makes the run finish below, so the path can hold fewer points
        // than StepsRun reports.
        steps_ = kSteps;
        break;
      }
      const Vec3 p = root->GetTransform().Position();
      const Vec2 now(p.x, p.y);
      // Sums the steps rather than measuring the straight line: from (0, 0) to (3, 4) and on to
      // (3, 0) gives 5 + 4 = 9.
      distance_ += glm::length(now - previous_);
      previous_ = now;
      if (const PlaneRootPhysics* physics = root->GetComponent<PlaneRootPhysics>())
        if (PartsInBody(*physics) < partsInBody_) partsLost_ = true;
      path_.push_back({now, partsLost_});
      if (std::chrono::steady_clock::now() >= until) break;
    }
  }
  // Finish opens its own scope and destroys the scene, so it waits until the stepping scope above
  // has closed.
  if (steps_ >= kSteps) Finish();
  return complete_;
}

void FlightPrediction::Finish() {
  if (scene_) {
    ScopedActiveScene active(*scene_, clock_);
    scene_.reset();
  }
  root_ = nullptr;
  complete_ = true;
}

}  // namespace sw
