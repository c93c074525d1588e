/*
 * Runs a cannon's firing rhythm on the fixed steps and launches its projectiles. Start only marks
 * the routine as pending; AfterFixedStep then calls BeginFire, which sets the clock, and later
 * FireCheck once per tick. FireCheck measures the time since lastShot_ to decide on the warning
 * flash and on ShootOnce, which can also be called directly without touching that clock.
 */
#include "hazards/Cannon.h"

#include "flight/IProjectile.h"
#include "hazards/ProjectilePool.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "shared/HazardStats.h"

namespace sw {

SW_REGISTER_COMPONENT(Cannon)

void Cannon::Validate() const {
  if (fireDelay < 0) throw FieldError("fireDelay", "should not be negative (seconds between shots)");
  if (warningLead < 0)
    throw FieldError("warningLead", "should not be negative (seconds of warning before the first shot)");
}

void Cannon::Start() {
  if (loopFromStart) {
    firing_ = true;
    startPending_ = true;
  }
}

void Cannon::OnDisable() {
  StopFire();
}

void Cannon::StartContinuousFire() {
  BeginFire(Time::FixedTime());
}

void Cannon::StopFire() {
  firing_ = false;
  startPending_ = false;
}

bool Cannon::IsFiring() const {
  return firing_;
}

void Cannon::BeginFire(double now) {
  firing_ = true;
  startPending_ = false;
  lastShot_ = now;
  // Without a lead the warning counts as given already, so FireCheck skips it. FireCheck never
  // clears the flag, which keeps the flash to one per start.
  warned_ = !(warningLead > 0);
  FireCheck(now);
}

void Cannon::AfterFixedStep() {
  if (!firing_) return;
  const double now = Time::FixedTime();
  if (startPending_) {
    BeginFire(now);
  } else if (now >= nextCheck_) {
    FireCheck(now);
  }
}

void Cannon::FireCheck(double now) {
  nextCheck_ = now + static_cast<double>(kTick);
  // With a fireDelay of 2 and a warningLead of 0.6, the flash comes at the first check more than
  // 1.4 s after the start. A lead longer than the delay makes the right side negative, so it
  // flashes at once.
  if (!warned_ && now - lastShot_ > fireDelay - warningLead) {
    warned_ = true;
    ++warnings_;
    PlayFireEffects();
  }
  // The comparison is strict: with a fireDelay of 0 the check made by BeginFire does not shoot,
  // and each later tick fires once.
  if (now - lastShot_ > fireDelay) {
    lastShot_ = now;
    ShootOnce();
  }
}

void Cannon::PlayFireEffects() {
  for (const auto& ref : fireParticles)
    if (ParticleSystem* effect = ref.Get()) effect->Play();
}

SceneObject* Cannon::ShootOnce() {
  for (const auto& ref : fireAudios)
    if (AudioSource* sound = ref.Get()) sound->Play();
  PlayFireEffects();
  Invoke("Reload", kReloadDelay, [this] { PlayReloadAudios(); });  // a short name: no allocation
  // Sounds, effects and the reload timer have run by now, but without a template no shot is
  // counted.
  if (projectileTemplate.empty()) return nullptr;
  if (prototypePath_ != projectileTemplate) {  // looked up once per template, not per shot
    try {
      prototype_ = &Templates::Get(projectileTemplate);
      // Set only after Get succeeds, so the path always names the template that prototype_ points
      // to.
      prototypePath_ = projectileTemplate;
    } catch (const SceneFileError& e) {
      Log::Error(std::string("Cannon on '") + Object().Name() + "': " + e.what());
      projectileTemplate.clear();  // said once; the cannon goes on without shots
      return nullptr;
    }
  }
  const Transform& muzzle = firePoint ? firePoint.Object()->GetTransform() : GetTransform();
  const Vec3 position = muzzle.Position();
  const Quat rotation = muzzle.Rotation();
  SceneObject* projectile = GetScene()->GetSystem<ProjectilePool>().Take(projectileTemplate, *prototype_);
  projectile->GetTransform().SetPositionAndRotation(position, rotation);
  // The shooter is the top of the cannon's hierarchy, not the cannon itself.
  SceneObject& root = GetTransform().Root().Object();
  if (IProjectile* carrier = projectile->GetComponentInChildren<IProjectile>(true))
    carrier->SetShooter(&root);
  if (Rigidbody* body = projectile->GetComponentInChildren<Rigidbody>(true)) {
    body->SetVelocity(rotation * Vec3(0, 0, 1) * projectileVelocity);
    // A pooled projectile may still spin from its last flight, so the spin is cleared along with
    // setting the new velocity.
    body->SetAngularVelocity(Vec3(0));
  }
  ++shots_;
  ++HazardStats::Current().projectilesFired;
  return projectile;
}

void Cannon::PlayReloadAudios() {
  for (const auto& ref : reloadAudios)
    if (AudioSource* sound = ref.Get()) sound->Play();
}

}  // namespace sw
