/*
 * Fires a part's gun from its control axis. FixedUpdate reads the axis once the launch event has
 * come, AttemptFire applies cooldown and ammo, and Fire makes the shot unconditionally.
 */
#include "plane/GunPart.h"

#include "plane/PlaneLinks.h"
#include "plane/PlanePart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/ParticleSystem.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(GunPart)

void GunPart::Start() {
  planePart = Handle<PlanePart>(GetComponent<PlanePart>());
  // The launched plane isn't compared with this gun's own, so any launch arms it.
  Listen(EventAggregator::Instance().PlaneLaunchedEvent, [this](SceneObject*) { isPlaneLaunched = true; });
}

void GunPart::FixedUpdate() {
  PlanePart* part = planePart.Get();
  if (!part || part->data.UIAxisName.empty() || !isPlaneLaunched) return;
  float value = VirtualAxes::Get(part->data.UIAxisName);
  if (part->data.InvertAxis) value = -value;
  if (value > 0) AttemptFire();
}

void GunPart::AttemptFire() {
  const double now = Time::GameTime();
  // The comparison is strict: after a shot at 2.0 with a cooldown of 0.5, a step at exactly 2.5
  // still waits.
  if (now > lastShotTime + fireCooldown && ammo > 0) {
    lastShotTime = now;
    --ammo;
    Fire();
  }
}

SceneObject* GunPart::Fire() {
  FiredEvent.Invoke();
  for (const ObjectRef<AudioSource>& ref : fireAudios)
    if (AudioSource* sound = ref.Get()) sound->Play();
  for (const ObjectRef<ParticleSystem>& ref : fireParticles)
    if (ParticleSystem* flash = ref.Get()) flash->Play();
  Invoke("PlayReloadAudios", 0.1f, [this] { PlayReloadAudios(); });
  // A gun without a template still flashes, sounds and reloads.
  if (projectileTemplate.empty()) return nullptr;
  const SceneObject& prototype = Templates::Get(projectileTemplate);
  SceneObject* projectile = GetScene()->Instantiate(prototype);
  // Without a fire point the part's own transform serves as the muzzle. The projectile is placed
  // before the launch hook receives it.
  const Transform& muzzle = firePoint ? firePoint.Object()->GetTransform() : GetTransform();
  projectile->GetTransform().SetPositionAndRotation(muzzle.Position(), muzzle.Rotation());
  if (const auto& launch = PlaneLinks::Get().launchProjectile) launch(*this, *projectile);
  return projectile;
}

void GunPart::PlayReloadAudios() {
  // Counts calls, even when there are no reload sounds.
  ++reloadCount_;
  for (const ObjectRef<AudioSource>& ref : reloadAudios)
    if (AudioSource* sound = ref.Get()) sound->Play();
}

}  // namespace sw
