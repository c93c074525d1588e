#pragma once
// The end zone: a circle or a box the plane must fly into. Pickups collected on the way are
// counted; entering the zone makes the plane vanish, records the pickups (crystals for a better
// count), raises LevelEndedEvent (won when enough required pickups were collected) and, after
// dialogDelay seconds, shows the result: on a win the money (first completion bonus + per
// pickup) is paid, the level marked completed, and the dialog leads back to the workshop; too
// few required pickups lead back to the same level.
//
// States: waiting → exited (later entries ignored) → dialog shown → scene change on dismissal.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "platform/render/Material.h"
#include "platform/ui/UiTypes.h"

namespace sw {

class AudioSource;
class ParticleSystem;

class FinishLevelTrigger : public Component {
 public:
  SW_COMPONENT(FinishLevelTrigger)
  enum class AreaType : std::int32_t { Circle = 0, Box = 1 };
  float firstTimeCompletionReward = 5;  // dollars on the first completion
  float rewardPerPickup = 1;            // dollars per pickup of any kind
  float dialogDelay = 8;                // seconds from the vanish to the dialog (1 with no reward to show)
  std::shared_ptr<Material> circleMaterial;
  ObjectRef<ParticleSystem> vanishPlaneParticle;  // optional
  ObjectRef<AudioSource> vanishAudio;             // optional
  AreaType areaType = AreaType::Circle;
  int requiredPickups = 0;  // from the level's progress record
  float rewardSum = 0;
  int requiredPickupSum = 0;
  bool hasExited = false;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnRewardPickedUp(bool isRequiredReward);
  bool IsRequiredPickupsCompleted() const { return requiredPickupSum >= requiredPickups; }
  void ShowExitDialog();
  void RemoveActivePlane();
  // The amount the last ShowExitDialog paid (0 before, or on a failure); read by tools.
  float PaidAmount() const { return paid_; }

 private:
  float paid_ = 0;
};

template <>
struct EnumNames<FinishLevelTrigger::AreaType> {
  static constexpr std::array<const char*, 2> kNames = {"Circle", "Box"};
};

}  // namespace sw
