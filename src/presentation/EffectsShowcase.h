#pragma once
// A demonstration of the effects (the "EffectsDemo" scene, for pictures and for trying the
// effects by eye): before its first frame it builds a premade plane at its object, launches it at
// launchVelocity with its thrusters at full throttle, and keeps the main camera beside it at
// cameraOffset. damageAt seconds after the launch the first part made from breakTemplate takes a
// hit (sparks), and breakAt seconds after it breaks off.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class SceneObject;

class EffectsShowcase : public Component {
 public:
  SW_COMPONENT(EffectsShowcase)

  std::string premadePlane = "Biplane";
  Vec2 launchVelocity{12, 1};          // world units per second
  Vec3 cameraOffset{-1.2f, 0.5f, -6};  // from the plane's root, world axes
  std::string throttleAxis = "HorizontalStick2";
  std::string breakTemplate = "BroadWing";
  float damageAt = 1.0f;  // seconds after the launch; negative: never
  float breakAt = 1.4f;   // seconds after the launch; negative: never

  void Reflect(FieldVisitor& v) override {
    v("premadePlane", premadePlane);
    v("launchVelocity", launchVelocity);
    v("cameraOffset", cameraOffset);
    v("throttleAxis", throttleAxis);
    v("breakTemplate", breakTemplate);
    v("damageAt", damageAt);
    v("breakAt", breakAt);
  }
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  SceneObject* PartToBreak() const;
  Handle<SceneObject> root_;
  double launchedAt_ = 0;
  bool damaged_ = false;
  bool broken_ = false;
};

}  // namespace sw
