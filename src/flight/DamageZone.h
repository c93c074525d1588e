#pragma once
// A trigger volume that hurts whatever enters it: fire, electricity, an explosion's blast. Each
// entry of a damageable object's collider deals `damage` of `damageType` once (staying inside
// does nothing more) and puts the zone's effect on the target for a while.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "shared/DamageType.h"

namespace sw {

class DamageZone : public Component {
 public:
  SW_COMPONENT(DamageZone)

  std::string damageEffect;  // template of a particle effect put on the target; "" = none
  float damage = 10;         // before the target's material multiplier
  float effectDuration = 3;  // seconds the effect stays on the target
  DamageType damageType = DamageType::Fire;
  Vec3 effectScale{1, 1, 1};  // the effect's local scale on the target

  void Reflect(FieldVisitor& v) override {
    v("damageEffect", damageEffect);
    v("damage", damage);
    v("effectDuration", effectDuration);
    v("damageType", damageType);
    v("effectScale", effectScale);
  }
  // Makes the zone's colliders trigger volumes.
  void Start() override;
  void OnTriggerEnter(Collider& other) override;

  // Creates the damage effect, simulating in its own space, scaled by effectScale, attached to
  // `target` at its position, and removes it after effectDuration. Nothing without an effect.
  void CreateFXOnTarget(SceneObject& target);
};

}  // namespace sw
