#pragma once
// A fan or windmill that turns with its wind zone: on every wind change its spin speed becomes
// fullSpeed × |new wind| ÷ the zone's maxWindMeterPerSecond, so it stands still in a calm and turns
// at fullSpeed in the strongest wind. Every frame it turns `fan` about its own `axis` at that
// speed. It stops listening when it is destroyed.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class SceneObject;
class WindZone;

class FanRotator : public Component {
 public:
  SW_COMPONENT(FanRotator)

  ObjectRef<WindZone> windZone;
  ObjectRef<SceneObject> fan;  // none: this object
  float fullSpeed = 120;       // degrees per second at the zone's strongest wind
  Vec3 axis{0, 0, 1};          // in the fan's own axes
  float speedFactor = 0;       // code state: |wind| ÷ the zone's strongest wind

  void Reflect(FieldVisitor& v) override {
    v("windZone", windZone);
    v("fan", fan);
    v("fullSpeed", fullSpeed);
    v("axis", axis);
  }
  void Start() override;
  void Update() override;
  void OnWindChanged(Vec3 newWind);
};

}  // namespace sw
