#pragma once
// Everything that can be hurt — a plane part, an enemy, a crate, a friendly target — answers this
// interface, so projectiles and damage zones treat them alike. Found on an object with
// object.GetComponent<IDamageable>().
#include "platform/core/Math.h"
#include "shared/DamageType.h"
#include "shared/EventAggregator.h"

namespace sw {

class IDamageable {
 public:
  virtual ~IDamageable() = default;

  // Deals `damage` of `damageType` at `impactPosition` (world); the target scales it by its
  // material (DamageCalculator) and may ignore it altogether (a multiplier of 0).
  virtual void DoDamage(float damage, DamageType damageType, Vec3 impactPosition) = 0;
  // What is left: durability in percent for a plane part, hit points for other targets.
  virtual float Health() const = 0;
  // Raised after damage is applied: the amount lost, the impact position (world).
  virtual FloatPositionEvent& TookDamageEvent() = 0;
};

}  // namespace sw
