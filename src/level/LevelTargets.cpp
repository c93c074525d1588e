/*
 * Turns the destroyed event of a DamageableObject into one report on the event bus: Start
 * subscribes, and the handler tests and sets isDestroyed before it reports.
 */
#include "level/LevelTargets.h"

#include "flight/DamageableObject.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(RewardDestructible)
SW_REGISTER_COMPONENT(RequiredFriendly)

void RewardDestructible::Start() {
  if (DamageableObject* damageable = Object().GetComponent<DamageableObject>())
    Listen(damageable->DestroyedEvent, [this] { GiveReward(); });
}

void RewardDestructible::GiveReward() {
  if (isDestroyed) return;
  // Set before the event goes out, so a listener that leads back here finds it set and no second
  // reward is raised.
  isDestroyed = true;
  EventAggregator::Instance().EnemyKilledEvent.Invoke(isRequired, moneyReward);
}

void RequiredFriendly::Start() {
  if (DamageableObject* damageable = Object().GetComponent<DamageableObject>())
    Listen(damageable->DestroyedEvent, [this] { KillFriendly(); });
}

void RequiredFriendly::KillFriendly() {
  if (isDestroyed) return;
  isDestroyed = true;
  EventAggregator::Instance().FriendlyKilledEvent.Invoke(true);
}

}  // namespace sw
