#pragma once
// A projectile: cannon balls and the plane guns' shots. It flies as a rigid body (its template's
// Rigidbody and collider), hurts whatever damageable thing it hits with its damage type, pushes
// the body it hit when it is explosive, plays its impact sounds and effects (at most once per
// fxCooldown) and removes itself on impact (destroyOnCollision) or after its lifetime.
//
// Its impact sounds and effects are detached when it wakes so that they outlive it; they are
// removed 5 s after the projectile is. Contacts with the object that fired it (SetShooter) are
// ignored, so a gun never hits its own plane.
#include <string>
#include <vector>

#include "flight/IProjectile.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/render/ParticleSystem.h"
#include "shared/DamageType.h"

namespace sw {

class Collider;
class Rigidbody;

class Projectile : public Component, public IProjectile {
 public:
  SW_COMPONENT(Projectile)

  // Seconds after the projectile's removal at which its detached sounds and effects go.
  static constexpr float kEffectsRemoveDelay = 5;
  // Seconds from parking to sleep: the physics step that takes the parking move comes first.
  static constexpr float kParkSleepDelay = 0.1f;

  std::vector<ObjectRef<AudioSource>> impactAudios;
  std::vector<ObjectRef<ParticleSystem>> impactParticles;
  float lifeTime = 5;           // seconds until it removes itself; 0 or less: until it hits
  float damage = 10;            // dealt per hit, before the target's material multiplier
  float explosionForce = 50;    // push of an explosive hit, force units at the centre
  float explosionRadius = 1.5;  // world units the push reaches
  float fxCooldown = 1;         // seconds between two plays of the impact effects
  bool destroyOnCollision = true;
  bool hitTrigger = false;  // also react to trigger volumes
  DamageType damageType = DamageType::Impact;
  float lastPlayedFXTime = 0;  // game time the impact effects last played

  void Reflect(FieldVisitor& v) override {
    v("impactAudios", impactAudios);
    v("impactParticles", impactParticles);
    v("lifeTime", lifeTime);
    v("damage", damage);
    v("explosionForce", explosionForce);
    v("explosionRadius", explosionRadius);
    v("fxCooldown", fxCooldown);
    v("destroyOnCollision", destroyOnCollision);
    v("hitTrigger", hitTrigger);
    v("damageType", damageType);
  }
  // Negative explosion figures or an unknown damage type are refused.
  void Validate() const override;
  void Awake() override;
  // Starts its life (again, when it comes back from a pool): no hits yet, its lifetime running.
  void OnEnable() override;
  void OnDestroy() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  void SetProjectileDamage(float newDamage) override { damage = newDamage; }
  float ProjectileDamage() const override { return damage; }
  void SetShooter(SceneObject* shooterRoot) override { shooter_ = Handle<SceneObject>(shooterRoot); }
  SceneObject* Shooter() const { return shooter_.Get(); }
  // Removes its sounds and effects 5 s from now and itself at once — or, made by a pool, goes
  // back to the pool at the end of the frame with its effects; later calls do nothing.
  void KillMe();
  // Marks it as made by the ProjectilePool for template `templatePath`.
  void SetPool(const std::string& templatePath) { poolTemplate_ = templatePath; }

  // A pooled projectile between shots is parked rather than switched off, so that its body stays
  // registered with the physics world: still, asleep, at `at` (far out of sight and reach), its
  // trail cleared, hitting nothing. Unpark starts its life over, as OnEnable does.
  void Park(Vec3 at);
  void Unpark();
  bool IsParked() const { return parked_; }

  // One hit at `point` on `target` (the object struck) with `body` (its rigid body, or none):
  // effects, damage, push, removal. The contact and trigger entries both come here.
  void Hit(SceneObject& target, Rigidbody* body, Vec3 point);
  // Damageable things hit so far (tests, effects).
  int HitCount() const { return hits_; }
  // Times the impact effects played.
  int EffectPlays() const { return effectPlays_; }

 private:
  bool IsShooter(const SceneObject& other) const;
  void StartLife();
  Handle<SceneObject> shooter_;
  std::string poolTemplate_;  // "" when not pooled
  int hits_ = 0;
  int effectPlays_ = 0;
  bool dead_ = false;
  bool parked_ = false;
};

}  // namespace sw
