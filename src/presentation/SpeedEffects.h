#pragma once
// Speed streaks and trails that come on while the flying plane speeds up, and a steady spinner.
//
// VelocityActivatedParticleControl, every physics step, with a the part's acceleration and v its
// velocity (PartAcceleration on the object or above it; one is added to the object when there is
// none):
//   on   when the active plane flies, |a| ≥ activationAcceleration and v.x ≥ 2: every stopped
//        particle system starts and every trail emits;
//   off  when not on and |a| ≤ 0.7 × activationAcceleration: every system stops, no trail emits;
//   in between nothing changes, so the streaks do not flicker at the threshold.
//
// RotateObject, every frame: turns its object by rotationSpeed × frame time degrees about
// rotationAxis, in its own axes or the world's.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class ParticleSystem;
class PartAcceleration;
class TrailRenderer;

class VelocityActivatedParticleControl : public Component {
 public:
  SW_COMPONENT(VelocityActivatedParticleControl)

  static constexpr float kMinForwardSpeed = 2;  // world units per second along +x
  static constexpr float kOffFraction = 0.7f;   // of activationAcceleration

  float activationAcceleration = 10;  // world units per second²
  std::vector<ObjectRef<ParticleSystem>> particleSystems;
  std::vector<ObjectRef<TrailRenderer>> trailEffects;
  Handle<PartAcceleration> partAcceleration;  // code state

  void Reflect(FieldVisitor& v) override {
    v("activationAcceleration", activationAcceleration);
    v("particleSystems", particleSystems);
    v("trailEffects", trailEffects);
  }
  void Start() override;
  void FixedUpdate() override;

  // One step: `flying` whether the active plane flies, `acceleration` |a|, `forwardSpeed` v.x.
  void Step(bool flying, float acceleration, float forwardSpeed);
  bool IsOn() const { return on_; }

 private:
  void SetOn(bool on);
  bool on_ = false;
};

enum class RotationSpace {
  Self = 0,   // the object's own axes
  World = 1,  // the world's axes
};

class RotateObject : public Component {
 public:
  SW_COMPONENT(RotateObject)

  Vec3 rotationAxis{0, 0, 1};
  float rotationSpeed = 90;  // degrees per second
  RotationSpace space = RotationSpace::Self;

  void Reflect(FieldVisitor& v) override {
    v("rotationAxis", rotationAxis);
    v("rotationSpeed", rotationSpeed);
    v("space", space);
  }
  void Update() override;
  void Turn(float seconds);
};

}  // namespace sw
