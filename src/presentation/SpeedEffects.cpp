/*
 * Switches speed effects by measured acceleration and, separately, spins objects. For the effects,
 * Start picks the PartAcceleration to read and turns everything off; each physics step then passes
 * its readings to Step, which decides, and SetOn applies the decision to both lists. The spinner
 * keeps no running angle: each turn builds on the transform's current rotation.
 */
#include "presentation/SpeedEffects.h"

#include <cmath>

#include "flight/ActivePlaneManager.h"
#include "plane/PartAcceleration.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace sw {

SW_REGISTER_COMPONENT(VelocityActivatedParticleControl)
SW_REGISTER_COMPONENT(RotateObject)

void VelocityActivatedParticleControl::Start() {
  PartAcceleration* found = nullptr;
  for (SceneObject* o = &Object(); o && !found; o = o->Parent()) found = o->GetComponent<PartAcceleration>();
  // Wings carry no PartAcceleration of their own; the streak object measures itself then.
  if (!found) found = Object().AddComponent<PartAcceleration>();
  partAcceleration = Handle<PartAcceleration>(found);
  SetOn(false);
}

void VelocityActivatedParticleControl::FixedUpdate() {
  const PartAcceleration* part = partAcceleration.Get();
  if (!part) return;
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  Step(manager && manager->IsSimulatingPhysics(), glm::length(part->Acceleration), part->Velocity.x);
}

void VelocityActivatedParticleControl::Step(bool flying, float acceleration, float forwardSpeed) {
  // With activationAcceleration 10 the effects come on at 10 and go off at 7; at 8 they keep their
  // state, even when flight has ended or the speed is too low.
  if (flying && acceleration >= activationAcceleration && forwardSpeed >= kMinForwardSpeed) {
    SetOn(true);
  } else if (acceleration <= kOffFraction * activationAcceleration) {
    SetOn(false);
  }
}

void VelocityActivatedParticleControl::SetOn(bool on) {
  on_ = on;
  for (const ObjectRef<ParticleSystem>& ref : particleSystems) {
    ParticleSystem* system = ref.Get();
    if (!system) continue;
    // Step calls this again on every step past a threshold, so a system already running is not
    // started anew.
    if (on && !system->IsEmitting()) system->Play();
    if (!on && system->IsEmitting()) system->Stop();
  }
  for (const ObjectRef<TrailRenderer>& ref : trailEffects)
    if (TrailRenderer* trail = ref.Get()) trail->emitting = on;
}

void RotateObject::Update() {
  Turn(Time::DeltaTime());
}

void RotateObject::Turn(float seconds) {
  const float length = glm::length(rotationAxis);
  if (!(length > 0) || seconds == 0) return;
  const Quat turn = glm::angleAxis(rotationSpeed * seconds * kDegToRad, rotationAxis / length);
  Transform& t = GetTransform();
  if (space == RotationSpace::World) {
    // Multiplying on the left turns about the world's axes; on the right, as below, about the
    // object's own.
    t.SetRotation(turn * t.Rotation());
  } else {
    t.SetLocalRotation(t.LocalRotation() * turn);
  }
}

}  // namespace sw
