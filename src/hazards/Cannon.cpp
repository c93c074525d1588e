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

namespace {
constexpr const char* kFireRoutine = "FireCycle";
}

void Cannon::Validate() const {
  if (fireDelay < 0) throw FieldError("fireDelay", "should not be negative (seconds between shots)");
  if (warningLead < 0)
    throw FieldError("warningLead", "should not be negative (seconds of warning before the first shot)");
}

void Cannon::Start() {
  if (loopFromStart) StartContinuousFire();
}

void Cannon::StartContinuousFire() {
  StopRoutine(kFireRoutine);
  StartRoutine(kFireRoutine, FireCycle());
}

void Cannon::StopFire() {
  StopRoutine(kFireRoutine);
}

bool Cannon::IsFiring() const {
  return IsRoutineRunning(kFireRoutine);
}

Routine Cannon::FireCycle() {
  double lastShot = Time::GameTime();
  bool warned = !(warningLead > 0);
  for (;;) {
    const double now = Time::GameTime();
    if (!warned && now - lastShot > fireDelay - warningLead) {
      warned = true;
      ++warnings_;
      PlayFireEffects();
    }
    if (now - lastShot > fireDelay) {
      lastShot = now;
      ShootOnce();
    }
    co_await WaitSeconds(kTick);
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
  if (projectileTemplate.empty()) return nullptr;
  if (prototypePath_ != projectileTemplate) {  // looked up once per template, not per shot
    try {
      prototype_ = &Templates::Get(projectileTemplate);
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
  SceneObject& root = GetTransform().Root().Object();
  if (IProjectile* carrier = projectile->GetComponentInChildren<IProjectile>(true))
    carrier->SetShooter(&root);
  if (Rigidbody* body = projectile->GetComponentInChildren<Rigidbody>(true)) {
    body->SetVelocity(rotation * Vec3(0, 0, 1) * projectileVelocity);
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
