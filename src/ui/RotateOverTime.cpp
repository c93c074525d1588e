/*
 * Multiplies a small turn for this frame onto the right of the local rotation, so it acts about
 * local axes, and normalizes against rounding drift.
 */
#include "ui/RotateOverTime.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace sw {

SW_REGISTER_COMPONENT(RotateOverTime)

void RotateOverTime::Update() {
  Transform& t = GetTransform();
  t.SetLocalRotation(glm::normalize(t.LocalRotation() * QuatFromEuler(degreesPerSecond * Time::DeltaTime())));
}

}  // namespace sw
