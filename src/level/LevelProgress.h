#pragma once
// The level's progress record as the objectives need it. A level scene whose name is not in the
// player's progress still plays: it counts as never completed, needs no pickups, names no
// reward, and nothing is paid or recorded for it; one clear error is logged per scene.
#include <string>

#include "shared/PlayerDataRecords.h"

namespace sw {

class LevelProgress {
 public:
  LevelProgress() = delete;
  // True when the player's progress holds the level; otherwise logs the error once per scene.
  static bool IsKnown(const std::string& levelName);
  static bool HasCompletedLevel(const std::string& levelName);
  static int GetRequiredPickups(const std::string& levelName);
  // Empty PartName for an unknown level.
  static Unlockable GetLevelUnlock(const std::string& levelName);
};

}  // namespace sw
