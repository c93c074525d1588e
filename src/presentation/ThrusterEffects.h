#pragma once
// What a thruster shows of its thrust: the exhaust and the spinning propeller.
//
// ThrustParticleController, every frame with p the throttle (ThrustPart::currentThrustPercentage,
// 0..1): p ≠ 0 starts the exhaust if it is stopped and sets its emission to
// particleMinRate + p × (particleMaxRate − particleMinRate) per second; p = 0 stops it (the
// particles in the air live out).
//
// PropellerRotator, every frame: turns `propeller` about the thruster's reversed right axis (its
// −x, in world axes) by rotationSpeed × the thrust force (ThrustPart::currentThrustForce) × frame
// time degrees. At thrust 0 the propeller stands still.
//
// Both find the ThrustPart on their own object or above it; a part without one shows nothing.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class ParticleSystem;
class SceneObject;
class ThrustPart;

// The ThrustPart on `object` or its nearest ancestor that has one; nullptr when none does.
ThrustPart* FindThrustPartAbove(SceneObject& object);

class ThrustParticleController : public Component {
 public:
  SW_COMPONENT(ThrustParticleController)

  ObjectRef<ParticleSystem> ps;
  float particleMaxRate = 60;     // particles per second at full throttle
  float particleMinRate = 10;     // at the smallest throttle
  Handle<ThrustPart> thrustPart;  // code state

  void Reflect(FieldVisitor& v) override {
    v("ps", ps);
    v("particleMaxRate", particleMaxRate);
    v("particleMinRate", particleMinRate);
  }
  void Update() override;
  // One frame at throttle `p` (Update's body).
  void Apply(float p);
};

class PropellerRotator : public Component {
 public:
  SW_COMPONENT(PropellerRotator)

  ObjectRef<SceneObject> propeller;  // the spinning sub-object
  float rotationSpeed = 60;          // degrees per second per unit of thrust force
  Handle<ThrustPart> thrustPart;     // code state

  void Reflect(FieldVisitor& v) override {
    v("propeller", propeller);
    v("rotationSpeed", rotationSpeed);
  }
  void Update() override;
  // Turns the propeller for `seconds` at thrust force `force` (Update's body).
  void Spin(float force, float seconds);
};

}  // namespace sw
