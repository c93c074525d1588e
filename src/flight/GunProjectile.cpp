/*
 * Turns the first collision that counts into one dose of damage at the first contact point, then
 * destroys the projectile; a positive lifetime set in Start ends shots that hit nothing.
 */
#include "flight/GunProjectile.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "shared/IDamageable.h"

namespace sw {

SW_REGISTER_COMPONENT(GunProjectile)

void GunProjectile::Start() {
  if (lifeTime > 0) GetScene()->Destroy(&Object(), lifeTime);
}

void GunProjectile::OnCollisionEnter(const Collision& collision) {
  if (spent_ || collision.contacts.empty()) return;
  SceneObject* other = collision.gameObject.Get();
  if (!other) return;
  const SceneObject* shooter = shooterRoot.Get();
  // Returns before spent_ is set, so a shot touching its own plane can still hit something later.
  if (shooter && other->GetTransform().IsChildOf(shooter->GetTransform())) return;  // its own plane
  if (auto* target = other->GetComponent<IDamageable>()) {
    ++hits_;
    target->DoDamage(damage, damageType, collision.contacts.front().point);
  }
  // A thing that takes no damage uses up the shot too.
  spent_ = true;
  GetScene()->Destroy(&Object());
}

}  // namespace sw
