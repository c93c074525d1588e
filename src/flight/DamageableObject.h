#pragma once
// A damageable thing of a level that is not a plane part: an enemy, a crate, a friendly target.
// Damage is scaled by its material; every hit plays its impact sounds and effects where it
// struck; when its health runs out it raises DestroyedEvent, plays its destroy sounds and
// effects and removes itself 0.01 s later (its sounds and effects 5 s later, so they can finish).
//
// The sounds and effects are objects of their own, detached from this object before its first
// frame so that they outlive it; they are set in code (or by the level's set-up).
#include <vector>

#include "plane/MaterialType.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "shared/IDamageable.h"

namespace sw {

class AudioSource;
class ParticleSystem;

class DamageableObject : public Component, public IDamageable {
 public:
  SW_COMPONENT(DamageableObject)

  // Seconds after which a destroyed object and its sounds and effects are removed.
  static constexpr float kRemoveDelay = 0.01f;
  static constexpr float kEffectsRemoveDelay = 5;

  float health = 100;  // hit points left
  MaterialType materialType = MaterialType::Wood;
  std::vector<Handle<AudioSource>> impactAudios;
  std::vector<Handle<AudioSource>> destroyAudios;
  std::vector<Handle<ParticleSystem>> impactParticles;
  std::vector<Handle<ParticleSystem>> destroyParticles;
  Event<> DestroyedEvent;
  FloatPositionEvent tookDamageEvent;

  void Reflect(FieldVisitor& v) override {
    v("health", health);
    v("materialType", materialType);
  }
  void Start() override;

  // Impact damage at the world origin.
  void DoDamage(float damage);
  // IDamageable: `damage` × the multiplier of `damageType` on the material; nothing at all when
  // the multiplier is 0.0001 or less.
  void DoDamage(float damage, DamageType damageType, Vec3 impactPosition) override;
  // Unscaled damage: impact effects at `position`, tookDamageEvent, health falls; at 0 or below,
  // DestroyedEvent, destroy effects and KillMe (again for every later hit until it is gone).
  void Damage(float damage, Vec3 position);
  // Moves the impact sounds and effects to `position` and plays them.
  void PlayFX(Vec3 position);
  // Moves the destroy effects to the object's position and plays them with the destroy sounds.
  void PlayDestroyedFX();
  // Removes the sounds and effects 5 s from now and the object 0.01 s from now.
  void KillMe();

  float Health() const override { return health; }
  FloatPositionEvent& TookDamageEvent() override { return tookDamageEvent; }
};

}  // namespace sw
