// PartUnlock as a level scene's component: the reward of the level, given when it is won.
#include "progress/PartUnlock.h"

#include <exception>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(PartUnlock)

namespace {
std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}
}  // namespace

void PartUnlock::Start() {
  Listen(EventAggregator::Instance().LevelEndedEvent, &PartUnlock::UnlockAfterDelay);
  const std::string level = GetScene()->Name();
  try {
    const LevelData data = PlayerDataPersistence::Instance().GetLevelData(level);
    if (data.Completed || data.Unlock.PartName.empty()) {
      GetScene()->Destroy(&Object());
      return;
    }
    unlockType = data.Unlock.UnlockTypeEnum();
    partName = RewardFileName(data.Unlock.PartName);
  } catch (const std::exception& e) {
    Log::Error("Level " + Quoted(level) + ": its reward cannot be given: " + e.what());
    GetScene()->Destroy(&Object());
    return;
  }
  // The display needs these; the unlock itself does not, so a failed lookup only costs the display.
  try {
    std::string text = GetRewardText(unlockType, partName);
    const RewardDisplayData display = GetPartDisplayData(unlockType, partName);
    rewardText = std::move(text);
    templateName = display.templateName;
    assetBundleName = display.assetBundleName;
    displayDistanceFromCamera = display.displayDistance;
  } catch (const std::exception& e) {
    Log::Warning("Level " + Quoted(level) + ": the reward " + Quoted(partName) +
                 " cannot be shown: " + e.what());
  }
}

void PartUnlock::UnlockAfterDelay(bool levelCompleted) {
  if (!levelCompleted || rewardGiven_) return;
  rewardGiven_ = true;
  try {
    UnlockPart(unlockType, partName);
  } catch (const std::exception& e) {
    Log::Error("Reward " + Quoted(partName) + " (" + std::string(UnlockTypeName(unlockType)) +
               ") could not be unlocked: " + e.what());
    return;
  }
  Invoke("DisplayUnlockedPart", kDisplayDelay, [this] { DisplayUnlockedPart(); });
}

void PartUnlock::DisplayUnlockedPart() {
  UnlockDisplayRequested.Invoke(*this);
}

}  // namespace sw
