/*
 * Works on a loaded copy of the player's data and tests the new balance before saving, so a throw
 * leaves the file untouched.
 */
#include "level/LevelReward.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "progress/PlayerDataPersistence.h"
#include "progress/ProgressRules.h"
#include "shared/EventAggregator.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

void LevelReward::CompleteAndPay(std::string_view levelName, float amount) {
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  PlayerData data = store.LoadPlayerData();
  ProgressRules::CompleteLevel(data.Progress, levelName);
  const float after = data.Money + amount;
  // NaN compares false with everything, so the size test alone would let it through.
  if (!std::isfinite(amount) || !std::isfinite(after) || std::fabs(after) > kMaxPlayerMoney)
    throw std::out_of_range("a level reward of " + std::to_string(amount) +
                            "$ leaves the balance out of bounds");
  data.Money = after;
  store.SavePlayerData(data);
  // Announced after the save, so a listener that reads the player's data finds the new balance.
  EventAggregator::Instance().PlayerMoneyModifiedEvent.Invoke(amount);
}

}  // namespace sw
