/*
 * Scales incoming damage by material, lowers health and runs the destruction sequence when none is
 * left. The typed DoDamage looks up the multiplier and hands the product to Damage, which plays
 * effects, raises events and finally calls KillMe. Start must have detached the sounds and effects
 * by then, because they are removed later than the object itself.
 */
#include "flight/DamageableObject.h"

#include <cmath>

#include "flight/DamageCalculator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"

namespace sw {

SW_REGISTER_COMPONENT(DamageableObject)

namespace {

template <class T>
void Detach(const std::vector<Handle<T>>& items) {
  for (const auto& h : items)
    if (T* item = h.Get()) item->GetTransform().SetParent(nullptr, true);
}

template <class T>
void MoveAndPlay(const std::vector<Handle<T>>& items, Vec3 position) {
  for (const auto& h : items) {
    if (T* item = h.Get()) {
      item->GetTransform().SetPosition(position);
      item->Play();
    }
  }
}

template <class T>
void RemoveLater(Scene& scene, const std::vector<Handle<T>>& items, float delay) {
  for (const auto& h : items)
    if (T* item = h.Get()) scene.Destroy(&item->Object(), delay);
}

}  // namespace

void DamageableObject::Start() {
  Detach(impactAudios);
  Detach(destroyAudios);
  Detach(impactParticles);
  Detach(destroyParticles);
}

void DamageableObject::DoDamage(float damage) {
  DoDamage(damage, DamageType::Impact, Vec3(0));
}

void DamageableObject::DoDamage(float damage, DamageType damageType, Vec3 impactPosition) {
  const float multiplier = DamageCalculator::GetDamageMultiplier(damageType, materialType);
  // Fire deals 10 × 2 = 20 to wood, but its multiplier on steel is 0, so a steel object plays no
  // effects and raises no event.
  if (multiplier > 0.0001f) Damage(multiplier * damage, impactPosition);
}

void DamageableObject::Damage(float damage, Vec3 position) {
  // A NaN would stick in health and make the test against 0 false from then on, so the object
  // could no longer be destroyed.
  if (!std::isfinite(damage)) return;
  PlayFX(position);
  // Raised before health is lowered, so a listener that reads Health() still sees the value from
  // before this hit.
  tookDamageEvent.Invoke(damage, position);
  health -= damage;
  if (health <= 0) {
    DestroyedEvent.Invoke();
    PlayDestroyedFX();
    KillMe();
  }
}

void DamageableObject::PlayFX(Vec3 position) {
  MoveAndPlay(impactAudios, position);
  MoveAndPlay(impactParticles, position);
}

void DamageableObject::PlayDestroyedFX() {
  for (const auto& h : destroyAudios)
    if (AudioSource* sound = h.Get()) sound->Play();
  MoveAndPlay(destroyParticles, GetTransform().Position());
}

void DamageableObject::KillMe() {
  Scene* scene = GetScene();
  if (!scene) return;
  RemoveLater(*scene, impactAudios, kEffectsRemoveDelay);
  RemoveLater(*scene, destroyAudios, kEffectsRemoveDelay);
  RemoveLater(*scene, impactParticles, kEffectsRemoveDelay);
  RemoveLater(*scene, destroyParticles, kEffectsRemoveDelay);
  scene->Destroy(&Object(), kRemoveDelay);
}

}  // namespace sw
