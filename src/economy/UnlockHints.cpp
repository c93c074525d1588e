/*
 * Works out, for entries that a level rewards, the sentence naming that level. Load walks the
 * worlds and levels of the progress, turns each named reward into a key by reading its catalogue
 * file, and stores the level's name under it. For builds a key from the shop's own entry and looks
 * it up. Filling and lookup meet only through KeyOf, so a change to the key must reach both sides.
 */
#include "economy/UnlockHints.h"

#include "plane/UtilsPersistence.h"
#include "platform/core/Log.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/GlobalNames.h"

namespace sw {

namespace {

// The catalogue record a level's reward names, as the key the shop's entries have.
std::string RewardKey(const Unlockable& reward) {
  // The key is made from the contents of the record, not from PartName, so the file has to be read
  // from the folder of its type. An exception from a read is left to Load.
  switch (reward.UnlockTypeEnum()) {
    case UnlockType::Lift:
      return UnlockHints::KeyOf(UtilsPersistence::LoadTypeFromJsonFile<LiftPartButtonData>(
                                    reward.PartName, UtilsPersistence::SavedLiftButtonsPath())
                                    .PlanePartButtonData);
    case UnlockType::Thrust:
      return UnlockHints::KeyOf(UtilsPersistence::LoadTypeFromJsonFile<ThrustPartButtonData>(
                                    reward.PartName, UtilsPersistence::SavedThrustButtonsPath())
                                    .PlanePartButtonData);
    case UnlockType::Structural:
      return UnlockHints::KeyOf(UtilsPersistence::LoadTypeFromJsonFile<StructuralPartButtonData>(
                                    reward.PartName, UtilsPersistence::SavedStructuralButtonsPath())
                                    .PlanePartButtonData);
    case UnlockType::Rudder:
      return UnlockHints::KeyOf(UtilsPersistence::LoadTypeFromJsonFile<RudderPartButtonData>(
                                    reward.PartName, UtilsPersistence::SavedRudderButtonsPath())
                                    .PlanePartButtonData);
    case UnlockType::PremadePlane:
      return UnlockHints::KeyOf(UtilsPersistence::LoadTypeFromJsonFile<PremadePlaneButtonData>(
          reward.PartName, UtilsPersistence::SavedPremadePlaneButtonsPath()));
    // This type has no key: the empty string returned below makes Add ignore the reward.
    case UnlockType::RewardedPlane:
      break;
  }
  return "";
}

}  // namespace

UnlockHints UnlockHints::Load() {
  UnlockHints hints;
  Progress progress;
  try {
    progress = PlayerDataPersistence::Instance().GetProgress();
  } catch (const std::exception& e) {
    Log::Warning(std::string("shop: no unlock hints, the progress cannot be read: ") + e.what());
    return hints;
  }
  for (const WorldData& world : progress.Worlds)
    for (const LevelData& level : world.Levels) {
      if (level.Unlock.PartName.empty()) continue;
      // The try sits inside the loop so that a reward that cannot be read costs only its own
      // level's hint.
      try {
        hints.Add(RewardKey(level.Unlock), level.DisplayName.empty() ? level.Name : level.DisplayName);
      } catch (const std::exception& e) {
        Log::Warning("shop: the reward of " + level.Name + " gives no hint: " + e.what());
      }
    }
  return hints;
}

void UnlockHints::Add(std::string_view entryKey, std::string_view levelName) {
  if (entryKey.empty()) return;
  levelByEntry_.emplace(std::string(entryKey), std::string(levelName));  // the first level wins
}

std::string UnlockHints::KeyOf(const PlanePartButtonData& entry) {
  // Template "Wing" with NameText "Long Wing" gives "part:Wing/Long Wing". The prefix keeps parts
  // and planes apart in the one map.
  return "part:" + entry.PlanePartData.TemplateName + "/" + entry.NameText;
}

std::string UnlockHints::KeyOf(const PremadePlaneButtonData& entry) {
  return "plane:" + entry.PlaneName;
}

std::string UnlockHints::For(const PlanePartButtonData& entry) const {
  const auto found = levelByEntry_.find(KeyOf(entry));
  return found == levelByEntry_.end() ? "" : "Complete " + found->second;
}

std::string UnlockHints::For(const PremadePlaneButtonData& entry) const {
  const auto found = levelByEntry_.find(KeyOf(entry));
  return found == levelByEntry_.end() ? "" : "Complete " + found->second;
}

}  // namespace sw
