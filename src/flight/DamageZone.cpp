/*
 * Turns the object's colliders into triggers at start, then damages each entering collider's
 * object if it implements IDamageable and hangs a timed particle effect on it. Objects without
 * that interface get neither damage nor effect.
 */
#include "flight/DamageZone.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "shared/IDamageable.h"

namespace sw {

SW_REGISTER_COMPONENT(DamageZone)

void DamageZone::Start() {
  for (Collider* collider : Object().GetComponents<Collider>()) collider->SetIsTrigger(true);
}

void DamageZone::OnTriggerEnter(Collider& other) {
  SceneObject& target = other.Object();
  IDamageable* damageable = target.GetComponent<IDamageable>();
  if (!damageable) return;
  // No contact point is available here, so the target's own position serves as the point of
  // impact.
  damageable->DoDamage(damage, damageType, target.GetTransform().Position());
  CreateFXOnTarget(target);
}

void DamageZone::CreateFXOnTarget(SceneObject& target) {
  if (damageEffect.empty()) return;
  Scene* scene = GetScene();
  if (!scene) return;
  SceneObject* effect = scene->Instantiate(Templates::Get(damageEffect));
  effect->SetActive(true);
  // Local simulation makes particles already emitted travel with the moving target instead of
  // trailing behind it.
  for (ParticleSystem* particles : effect->GetComponentsInChildren<ParticleSystem>(true))
    particles->simulationSpace = SimulationSpace::Local;
  // Sized first, then attached keeping its world size: the effect is as big as effectScale says
  // whatever the scale of the part it rides on.
  effect->GetTransform().SetLocalScale(effectScale);
  effect->GetTransform().SetParent(&target.GetTransform(), true);
  effect->GetTransform().SetPosition(target.GetTransform().Position());
  scene->Destroy(effect, effectDuration);
}

}  // namespace sw
