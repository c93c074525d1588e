/*
 * Runs a shot from launch to removal. StartLife resets the per-flight state and starts the
 * lifetime timer; the collision and trigger callbacks filter out dead shots and the shooter, then
 * meet in Hit, which plays effects, deals damage, pushes and may end in KillMe. From there a shot
 * with a pool template goes back to its pool and is parked until Unpark, while one without is
 * destroyed. The dead_ flag guards this path, so one life ends only once.
 */
#include "hazards/Projectile.h"

#include "hazards/ProjectilePool.h"
#include "plane/PlanePart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "shared/HazardStats.h"
#include "shared/IDamageable.h"

namespace sw {

SW_REGISTER_COMPONENT(Projectile)

namespace {

template <class T>
void Detach(const std::vector<ObjectRef<T>>& list) {
  for (const auto& ref : list)
    if (SceneObject* o = ref.Object()) o->GetTransform().SetParent(nullptr, true);
}

template <class T>
void RemoveLater(Scene& scene, const std::vector<ObjectRef<T>>& list, float delay) {
  for (const auto& ref : list)
    if (SceneObject* o = ref.Object()) scene.Destroy(o, delay);
}

}  // namespace

void Projectile::Validate() const {
  if (explosionForce < 0) throw FieldError("explosionForce", "should not be negative");
  if (explosionRadius < 0) throw FieldError("explosionRadius", "should not be negative");
  const auto type = static_cast<int>(damageType);
  if (type < 0 || type > 3)
    throw FieldError("damageType", "should be 0 (Impact), 1 (Fire), 2 (Explosion) or 3 (Electric)");
}

void Projectile::Awake() {
  Detach(impactAudios);
  Detach(impactParticles);
}

void Projectile::OnEnable() {
  // The pool activates a parked shot before calling Unpark, so a parked one is left alone here and
  // Unpark starts its life instead.
  if (!parked_) StartLife();
}

void Projectile::StartLife() {
  dead_ = false;
  hits_ = 0;
  effectPlays_ = 0;
  lastPlayedFXTime = 0;
  // The shooter is forgotten with each new life, so SetShooter has to come after activation or
  // Unpark.
  shooter_.Reset();
  if (auto* trail = Object().GetComponent<TrailRenderer>()) trail->Clear();  // no streak from its last flight
  // A delayed call is dropped with its owner, so a projectile gone before its lifetime is over
  // (or its scene unloaded) never hears it.
  CancelInvoke("KillMe");
  if (lifeTime > 0) Invoke("KillMe", lifeTime, [this] { KillMe(); });
}

void Projectile::OnDestroy() {
  // A pooled projectile keeps its effects between shots; they go a while after it does.
  if (!poolTemplate_.empty())
    if (Scene* scene = GetScene()) {
      RemoveLater(*scene, impactAudios, kEffectsRemoveDelay);
      RemoveLater(*scene, impactParticles, kEffectsRemoveDelay);
    }
}

void Projectile::Park(Vec3 at) {
  // Being dead makes both contact callbacks return early while it waits.
  dead_ = true;
  parked_ = true;
  CancelInvoke("KillMe");
  shooter_.Reset();
  if (auto* body = Object().GetComponent<Rigidbody>()) {
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
  }
  GetTransform().SetPosition(at);
  if (auto* trail = Object().GetComponent<TrailRenderer>()) trail->Clear();
  // The move reaches the body in the next physics step and wakes it; it is put to sleep after
  // that, so that it neither falls nor costs the solver anything while it waits.
  Invoke("Sleep", kParkSleepDelay, [this] {
    if (!parked_) return;
    if (auto* body = Object().GetComponent<Rigidbody>()) body->Sleep();
  });
}

void Projectile::Unpark() {
  if (!parked_) return;
  parked_ = false;
  // Drops a sleep call still pending when the shot is reused within 0.1 s of parking.
  CancelInvoke("Sleep");
  StartLife();
}

bool Projectile::IsShooter(const SceneObject& other) const {
  const SceneObject* shooter = shooter_.Get();
  // With no shooter set, or one that is gone, nothing is filtered out.
  return shooter && other.GetTransform().IsChildOf(shooter->GetTransform());
}

void Projectile::OnCollisionEnter(const Collision& collision) {
  if (dead_ || collision.contacts.empty()) return;
  SceneObject* other = collision.gameObject.Get();
  if (!other || IsShooter(*other)) return;
  Hit(*other, collision.rigidbody.Get(), collision.contacts.front().point);
}

void Projectile::OnTriggerEnter(Collider& other) {
  if (dead_ || !hitTrigger || IsShooter(other.Object())) return;
  // A trigger entry brings no contact point, so the other collider's position stands in for it.
  Hit(other.Object(), other.AttachedRigidbody(), other.GetTransform().Position());
}

void Projectile::Hit(SceneObject& target, Rigidbody* body, Vec3 point) {
  if (dead_) return;
  const auto now = static_cast<float>(Time::GameTime());
  // The play count lets the first hit through: at game time 0.4 with a cooldown of 1, the time
  // test alone (0.4 >= 0 + 1) would keep it silent.
  if (now >= lastPlayedFXTime + fxCooldown || effectPlays_ == 0) {
    lastPlayedFXTime = now;
    ++effectPlays_;
    for (const auto& ref : impactAudios)
      if (AudioSource* sound = ref.Get()) {
        sound->Object().SetActive(true);
        sound->GetTransform().SetPosition(point);
        sound->Play();
      }
    for (const auto& ref : impactParticles)
      if (ParticleSystem* effect = ref.Get()) {
        effect->Object().SetActive(true);
        effect->GetTransform().SetPosition(point);
        effect->Play();
      }
  }
  if (auto* damageable = target.GetComponent<IDamageable>()) {
    ++hits_;
    const bool planePart = dynamic_cast<PlanePart*>(damageable) != nullptr;
    // Health is read on both sides of DoDamage so the stats record what was really lost: a drop
    // from 30 to 24 adds 6, even if damage is 10.
    const float before = damageable->Health();
    damageable->DoDamage(damage, damageType, point);
    if (planePart) {
      HazardStats& stats = HazardStats::Current();
      ++stats.hitsTaken;
      stats.damageTaken += before - damageable->Health();
    }
  }
  // The push spreads from the projectile's own position, not from the contact point.
  if (body && damageType == DamageType::Explosion)
    body->AddExplosionForce(explosionForce, GetTransform().Position(), explosionRadius);
  if (destroyOnCollision) KillMe();
}

void Projectile::KillMe() {
  if (dead_) return;
  // Set before anything else, since a pooled shot stays in the scene until the delayed return and
  // further contacts must not count.
  dead_ = true;
  CancelInvoke("KillMe");
  if (!poolTemplate_.empty()) {
    // Switched off after the frame's contacts and calls, then ready for the next shot.
    Invoke("ReturnToPool", 0, [this] {
      if (Scene* scene = GetScene()) scene->GetSystem<ProjectilePool>().Return(Object(), poolTemplate_);
    });
    return;
  }
  if (Scene* scene = GetScene()) {
    RemoveLater(*scene, impactAudios, kEffectsRemoveDelay);
    RemoveLater(*scene, impactParticles, kEffectsRemoveDelay);
    scene->Destroy(&Object());
  }
}

}  // namespace sw
