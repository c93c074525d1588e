/*
 * Checks that the level stands exactly where the recording was let go, then places the plane,
 * restores its parts' measurements and releases it. Both checks come before the first write, so a
 * refused call changes nothing.
 */
#include "level/RecordedRelease.h"

#include <vector>

#include "flight/ActivePlaneManager.h"
#include "level/FlightRecorder.h"
#include "level/ShootLaunchControl.h"
#include "plane/PartAcceleration.h"
#include "platform/core/SceneObject.h"

namespace sw {

std::string LetGoAsRecorded(const FlightRecord& run, ShootLaunchControl* launch,
                            const FlightRecorder* recorder) {
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
  if (!launch || !recorder || !root || launch->HasLaunched() || recorder->SceneSteps() != run.launchStep)
    return "the level '" + run.level + "' has no plane to let go at the recorded step";
  // Parts and recorded motions are paired by index, so the counts must agree before any are
  // copied.
  const std::vector<PartAcceleration*> measured = root->GetComponentsInChildren<PartAcceleration>(true);
  if (measured.size() != run.partMotions.size())
    return "the run's plane is not the plane its record describes";
  root->GetTransform().SetPositionAndRotation(run.releasePosition, run.releaseRotation);
  for (std::size_t i = 0; i < measured.size(); ++i) {
    const PartMotion& m = run.partMotions[i];
    measured[i]->lastPosition = m.lastPosition;
    measured[i]->lastVelocity = m.lastVelocity;
    measured[i]->Velocity = m.velocity;
    measured[i]->Acceleration = m.acceleration;
  }
  // Released last, when pose and measurements are already in place; the recorded velocity has two
  // components, so z is zero.
  launch->Release(*root, Vec3(run.releaseVelocity, 0));
  return {};
}

}  // namespace sw
