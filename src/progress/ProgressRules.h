#pragma once
// The rules of the player's progress that need no file: finding levels and worlds, the level that
// follows another, completing a level, merging a newer world and level catalogue, and which worlds
// and levels are open. PlayerDataPersistence applies them to PlayerData.json.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "shared/CatalogueRecords.h"
#include "shared/PlayerDataRecords.h"

namespace sw {

// A progress operation that cannot be carried out: a level no world contains, two worlds or
// levels of the same name in a merged catalogue. Nothing has been written when it is thrown.
class ProgressError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace ProgressRules {

// The first level named `levelName` (ordinal, case-sensitive) in the first world, in list order,
// that has one; nullptr when no world has it.
const LevelData* FindLevel(const Progress& progress, std::string_view levelName);
LevelData* FindLevel(Progress& progress, std::string_view levelName);
// As FindLevel, but a name found in no world throws ProgressError.
const LevelData& GetLevel(const Progress& progress, std::string_view levelName);
LevelData& GetLevel(Progress& progress, std::string_view levelName);

// The world called `worldName`, or nullptr.
const WorldData* FindWorld(const Progress& progress, std::string_view worldName);
// Name of the first world that contains the level; none for a level no world contains.
std::optional<std::string> GetWorldName(const Progress& progress, std::string_view levelName);

// The scene to go to after `currentLevelName`: the next level of its world, or "LevelSelection"
// after the last level of a world and for a name that no world contains. Never the first level
// of the next world.
std::string GetNextLevelInWorld(const Progress& progress, std::string_view currentLevelName);

// Marks the level completed, then every world whose levels are all completed (a world without
// levels included). Never clears a world's Completed. Throws ProgressError, changing nothing,
// for an unknown level.
void CompleteLevel(Progress& progress, std::string_view levelName);

// Every level of every world, in world order then level order.
std::vector<LevelData> AllLevels(const Progress& progress);

// Carries the player's progress from `oldProgress` into a newer catalogue and returns it:
// template levels start not completed; for each old world that the template still has, the
// world's Completed and, for its levels that the template has in any world, their Completed and
// PickupsCompleted are copied. Levels of old worlds that the template dropped lose their
// progress. Two worlds, or two levels, of the same name in the template throw ProgressError.
// Applies no rewards (PlayerDataPersistence::PatchProgress does).
Progress MergeProgress(const Progress& oldProgress, Progress newTemplate);

// Access rules of the level selection.
// Bought: the world's ProductID is empty or the store holds exactly 1 under it.
bool IsWorldBought(const WorldData& world, const PreferenceIntLookup& preferences);
// Unlocked: every name in UnlockRequirements is a world of `progress` whose Completed is true
// (an empty list is always unlocked; a name that is no world is never met).
bool IsWorldUnlocked(const WorldData& world, const Progress& progress);
// Playable: the level's world (the first that contains it) is bought and unlocked, and every name
// in the level's UnlockRequirements is a level, in any world, whose Completed is true. Throws
// ProgressError for an unknown level.
bool CanPlayLevel(const Progress& progress, std::string_view levelName,
                  const PreferenceIntLookup& preferences);

}  // namespace ProgressRules
}  // namespace sw
