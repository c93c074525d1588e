#pragma once
// What a level's objectives count besides pickups: targets that pay when destroyed
// (RewardDestructible) and friendly units that must not be lost (RequiredFriendly). Each reports
// once, however often its destroyed event comes again (several lethal hits in one frame or in a
// row). Both follow the destroyed event of a DamageableObject on their own object, when there is
// one; the scene may call GiveReward or KillFriendly from elsewhere too.
#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace sw {

class RewardDestructible : public Component {
 public:
  SW_COMPONENT(RewardDestructible)
  bool isRequired = false;  // counts towards the kill target
  float moneyReward = 3;    // dollars paid when destroyed
  bool isDestroyed = false;
  void Reflect(FieldVisitor& v) override {
    v("isRequired", isRequired);
    v("moneyReward", moneyReward);
  }
  void Start() override;
  // Raises EnemyKilledEvent(isRequired, moneyReward) the first time only.
  void GiveReward();
};

class RequiredFriendly : public Component {
 public:
  SW_COMPONENT(RequiredFriendly)
  bool isDestroyed = false;
  void Start() override;
  // Raises FriendlyKilledEvent(true) the first time only.
  void KillFriendly();
};

}  // namespace sw
