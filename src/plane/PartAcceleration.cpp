/*
 * Takes two finite differences per physics step; Start seeds lastPosition so that the first step
 * does not measure a jump from the origin.
 */
#include "plane/PartAcceleration.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace sw {

SW_REGISTER_COMPONENT(PartAcceleration)

void PartAcceleration::Start() {
  lastPosition = GetTransform().PositionWithoutCaching();
}

void PartAcceleration::FixedUpdate() {
  const float dt = Time::DeltaTime();
  if (!(dt > 0)) return;
  const Vec3 position = GetTransform().PositionWithoutCaching(chain_);
  Velocity = (position - lastPosition) / dt;
  // Needs the previous step's velocity, so lastVelocity may be replaced only after this line.
  Acceleration = (Velocity - lastVelocity) / dt;
  lastVelocity = Velocity;
  lastPosition = position;
}

}  // namespace sw
