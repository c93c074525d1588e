/*
 * Plays a recorded run back into the level: Release lets the plane go at the recorded step, and
 * FeedStep then drives the control axes. The record holds changes of axis values, not a value for
 * each step, so values_ keeps the current value of each axis and next_ marks the first change not
 * yet applied.
 */
#include "level/RunFeed.h"

#include "flight/ActivePlaneManager.h"
#include "level/FlightRecorder.h"
#include "level/ShootLaunchControl.h"
#include "plane/PartAcceleration.h"
#include "platform/core/SceneObject.h"
#include "platform/input/VirtualAxes.h"

namespace sw {

RunFeed::RunFeed(const FlightRecord& run) : run_(run), values_(run.axes.size(), 0.f) {}

std::string RunFeed::Release(const FlightRecord& run, ShootLaunchControl& launch,
                             const FlightRecorder& recorder) {
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
  // The step must match exactly; a call one step early or late is refused before anything is
  // moved.
  if (!root || launch.HasLaunched() || recorder.SceneSteps() != run.launchStep)
    return "the level '" + run.level + "' has no plane to let go at the recorded step";
  const std::vector<PartAcceleration*> measured = root->GetComponentsInChildren<PartAcceleration>(true);
  if (measured.size() != run.partMotions.size())
    return "the run's plane is not the plane its record describes";
  // The plane's own placement to the bit, as it was let go (its rotation not normalised again):
  // its mass centre and inertia are measured from there, and one last bit of the rotation
  // changes the whole flight.
  if (root->Parent())
    root->GetTransform().SetPositionAndRotation(run.releasePosition, run.releaseRotation);
  else
    root->GetTransform().RestoreLocalPose(run.releasePosition, run.releaseRotation);
  // The i-th part takes the i-th recorded motion, which the count check above makes possible.
  for (std::size_t i = 0; i < measured.size(); ++i) {
    const PartMotion& m = run.partMotions[i];
    measured[i]->lastPosition = m.lastPosition;
    measured[i]->lastVelocity = m.lastVelocity;
    measured[i]->Velocity = m.velocity;
    measured[i]->Acceleration = m.acceleration;
  }
  launch.Release(*root, Vec3(run.releaseVelocity, 0));
  return "";
}

std::string RunFeed::Release(const FlightRecord& run, ShootLaunchControl* launch,
                             const FlightRecorder* recorder) {
  if (!launch || !recorder)
    return "the level '" + run.level + "' has no plane to let go at the recorded step";
  return Release(run, *launch, *recorder);
}

// Steps must be fed in rising order, with the changes sorted by step, since next_ does not go
// back. If an axis changes to 1 at step 10 and to 0 at step 40, steps 10 to 39 send 1. After
// skipped steps the changes are caught up in order and the last one wins.
void RunFeed::FeedStep(std::uint32_t step) {
  for (; next_ < run_.changes.size() && run_.changes[next_].step <= step; ++next_)
    values_[run_.changes[next_].axis] = run_.changes[next_].value;
  // Axes without a change are set too, so a value written from elsewhere does not stay in the
  // replay.
  for (std::size_t i = 0; i < values_.size(); ++i) VirtualAxes::Set(run_.axes[i], values_[i]);
}

// Clears the virtual axes but not values_ or next_, so a later FeedStep would send the held values
// again.
void RunFeed::ZeroAxes() const {
  for (const std::string& name : run_.axes) VirtualAxes::Set(name, 0);
}

}  // namespace sw
