#pragma once
// Paying a finished level: the level is marked completed and the money added in one write of the
// player's file, so a crash can never leave the level completed but unpaid (or paid twice on the
// next run). The money change is announced on PlayerMoneyModifiedEvent like any other.
#include <string_view>

namespace sw {

class LevelReward {
 public:
  LevelReward() = delete;
  // Throws ProgressError for an unknown level and std::out_of_range for a balance out of bounds,
  // changing nothing.
  static void CompleteAndPay(std::string_view levelName, float amount);
};

}  // namespace sw
