/*
 * Subscribes to one part's events and answers each with particles and sounds. Start settles which
 * part that is; without one, nothing is subscribed and the component stays idle. Breaking is
 * handled in two steps: the event plays the sounds and schedules DestroyPart, which later shows
 * the particles and removes the objects.
 */
#include "presentation/PlanePartFX.h"

#include "plane/PlanePart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/ParticleSystem.h"
#include "presentation/EffectMath.h"

namespace sw {

SW_REGISTER_COMPONENT(PlanePartFX)

void PlanePartFX::Reflect(FieldVisitor& v) {
  v("randomPitch", randomPitch);
  v("repairParticleSystems", repairParticleSystems);
  v("damageParticleSystems", damageParticleSystems);
  v("collisionParticleSystems", collisionParticleSystems);
  v("destroyedParticleSystems", destroyedParticleSystems);
  v("repairAudios", repairAudios);
  v("damageAudios", damageAudios);
  v("collisionAudios", collisionAudios);
  v("destroyedAudios", destroyedAudios);
  v("partToMonitor", partToMonitor);
}

void PlanePartFX::Start() {
  PlanePart* part = partToMonitor.Get();
  // Climbs from this object towards the root and stops at the first PlanePart. A part set in
  // partToMonitor skips the climb.
  for (SceneObject* o = &Object(); o && !part; o = o->Parent()) part = o->GetComponent<PlanePart>();
  part_ = Handle<PlanePart>(part);
  if (!part) return;
  Listen(part->RepairedEvent, &PlanePartFX::OnRepair);
  Listen(part->tookDamageEvent, &PlanePartFX::OnDamaged);
  Listen(part->CollidedEvent, &PlanePartFX::OnCollided);
  Listen(part->DestroyedEvent, &PlanePartFX::OnPartDestroyed);
}

void PlanePartFX::PlayParticleSystems(const std::vector<ObjectRef<ParticleSystem>>& systems,
                                      Vec3 fromPosition) {
  for (const ObjectRef<ParticleSystem>& ref : systems) {
    ParticleSystem* system = ref.Get();
    if (!system) continue;
    // The systems are moved and not copied, so a second hit soon after the first takes the same
    // system to the new point.
    system->GetTransform().SetPosition(fromPosition);
    system->Play();
  }
}

void PlanePartFX::PlayAudios(const std::vector<ObjectRef<AudioSource>>& sources) const {
  for (const ObjectRef<AudioSource>& ref : sources) {
    AudioSource* source = ref.Get();
    if (!source) continue;
    // The pitch is drawn per source, so sounds played together differ. It is set on each play,
    // which also replaces a pitch left from before.
    source->SetPitch(randomPitch ? fx::RandomRange(0.8f, 1.2f) : 1.0f);
    source->Play();
  }
}

void PlanePartFX::OnRepair(float) {
  PlayParticleSystems(repairParticleSystems, GetTransform().Position());
  PlayAudios(repairAudios);
}

void PlanePartFX::OnDamaged(float, Vec3 impactPosition) {
  PlayParticleSystems(damageParticleSystems, impactPosition);
  PlayAudios(damageAudios);
}

void PlanePartFX::OnCollided(Vec3 position) {
  PlayParticleSystems(collisionParticleSystems, position);
  const double now = Time::GameTime();
  // After a sound at game time 10 the stamp is 11.5: a hit at 11 shows particles only, and one at
  // 11.5 sounds again. Silent hits leave the stamp alone, so steady scraping cannot put off the
  // next sound.
  if (now < collisionSoundCooldownStamp) return;
  collisionSoundCooldownStamp = now + kCollisionSoundCooldown;
  PlayAudios(collisionAudios);
}

void PlanePartFX::OnPartDestroyed() {
  if (isDestroying) return;
  // Without this flag a repeated event would replay the sounds and schedule the removal again.
  isDestroying = true;
  PlayAudios(destroyedAudios);
  Invoke(kDestroyInvoke, kDestroyDelay, [this] { DestroyPart(); });
}

// For a part that breaks at 20 s, this runs at 21.5 s and the effect object goes at 24.5 s.
void PlanePartFX::DestroyPart() {
  PlayParticleSystems(destroyedParticleSystems, GetTransform().Position());
  Scene* scene = GetScene();
  if (!scene) return;
  PlanePart* part = part_.Get();
  // Off the part first, so the smoke and the last sounds outlive it.
  if (part && &part->Object() != &Object()) GetTransform().SetParent(nullptr, true);
  // If the effect sits on the part's own object, nothing is detached and the removal below is
  // skipped, so this delayed call removes both together and the part stays for the linger time
  // too.
  scene->Destroy(&Object(), kEffectLinger);
  if (part && &part->Object() != &Object()) scene->Destroy(&part->Object());
}

}  // namespace sw
