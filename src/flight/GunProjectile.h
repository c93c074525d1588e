#pragma once
// The simplest projectile: a body (the template's Rigidbody and collider) carrying a damage
// value. On its first collision it deals its damage to whatever damageable thing it hit (not to
// the plane that fired it) and disappears; it also disappears after its lifetime.
#include "flight/IProjectile.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "shared/DamageType.h"

namespace sw {

class SceneObject;

class GunProjectile : public Component, public IProjectile {
 public:
  SW_COMPONENT(GunProjectile)

  float damage = 10;                           // dealt on impact, before the target's material multiplier
  DamageType damageType = DamageType::Impact;  // kind of damage dealt
  float lifeTime = 5;                          // seconds until it disappears; 0 or less = until it hits
  Handle<SceneObject> shooterRoot;             // root of the plane that fired it: never hurt

  void Reflect(FieldVisitor& v) override {
    v("damage", damage);
    v("damageType", damageType);
    v("lifeTime", lifeTime);
  }
  void Start() override;
  void OnCollisionEnter(const Collision& collision) override;

  void SetProjectileDamage(float newDamage) override { damage = newDamage; }
  float ProjectileDamage() const override { return damage; }

  // Targets hit so far (tests, effects).
  int HitCount() const { return hits_; }

 private:
  int hits_ = 0;
  bool spent_ = false;
};

}  // namespace sw
