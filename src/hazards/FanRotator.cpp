/*
 * Turns an object at a rate set by wind strength: wind events only update speedFactor, and the
 * per-frame update reads it to rotate.
 */
#include "hazards/FanRotator.h"

#include <cmath>

#include "hazards/WindZone.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace sw {

SW_REGISTER_COMPONENT(FanRotator)

void FanRotator::Start() {
  if (WindZone* zone = windZone.Get()) {
    Listen(zone->WindChangedEvent, &FanRotator::OnWindChanged);
    // Applies the present wind now instead of waiting for the first change.
    OnWindChanged(zone->currentWind);
  }
}

void FanRotator::OnWindChanged(Vec3 newWind) {
  const WindZone* zone = windZone.Get();
  const float strongest = zone ? zone->maxWindMeterPerSecond : 0.0f;
  speedFactor = strongest > 0 ? glm::length(newWind) / strongest : 0.0f;
}

void FanRotator::Update() {
  const float length = glm::length(axis);
  if (speedFactor == 0 || !(length > 0)) return;
  SceneObject* spinning = fan.Object() ? fan.Object() : &Object();
  Transform& t = spinning->GetTransform();
  const float degrees = fullSpeed * speedFactor * Time::DeltaTime();
  // Multiplying on the right turns about the fan's own axis; length is above zero here.
  t.SetLocalRotation(t.LocalRotation() * glm::angleAxis(degrees * kDegToRad, axis / length));
}

}  // namespace sw
