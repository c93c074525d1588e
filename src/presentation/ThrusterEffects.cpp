#include "presentation/ThrusterEffects.h"

#include "plane/ThrustPart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"

namespace sw {

SW_REGISTER_COMPONENT(ThrustParticleController)
SW_REGISTER_COMPONENT(PropellerRotator)

ThrustPart* FindThrustPartAbove(SceneObject& object) {
  for (SceneObject* o = &object; o; o = o->Parent())
    if (auto* part = o->GetComponent<ThrustPart>()) return part;
  return nullptr;
}

namespace {
// The thruster's kind component arrives from the plane file, maybe after the effect woke, so it
// is looked for until found.
ThrustPart* ThrusterOf(Component& effect, Handle<ThrustPart>& kept) {
  if (ThrustPart* part = kept.Get()) return part;
  ThrustPart* part = FindThrustPartAbove(effect.Object());
  kept = Handle<ThrustPart>(part);
  return part;
}
}  // namespace

void ThrustParticleController::Update() {
  const ThrustPart* part = ThrusterOf(*this, thrustPart);
  Apply(part ? part->currentThrustPercentage : 0.0f);
}

void ThrustParticleController::Apply(float p) {
  ParticleSystem* system = ps.Get();
  if (!system) return;
  if (p != 0) {
    if (!system->IsEmitting()) system->Play();
    system->rateOverTime = particleMinRate + p * (particleMaxRate - particleMinRate);
  } else if (system->IsEmitting()) {
    system->Stop();
  }
}

void PropellerRotator::Update() {
  const ThrustPart* part = ThrusterOf(*this, thrustPart);
  if (part) Spin(part->currentThrustForce, Time::DeltaTime());
}

void PropellerRotator::Spin(float force, float seconds) {
  SceneObject* spinning = propeller.Object();
  if (!spinning || force == 0 || seconds == 0) return;
  // The thruster's axes: the object carrying the ThrustPart, or this one without a part yet.
  const ThrustPart* part = thrustPart.Get();
  const Transform& thruster = part ? part->GetTransform() : GetTransform();
  const Vec3 axis = -thruster.Right();
  const float degrees = rotationSpeed * force * seconds;
  Transform& t = spinning->GetTransform();
  t.SetRotation(glm::angleAxis(degrees * kDegToRad, axis) * t.Rotation());
}

}  // namespace sw
