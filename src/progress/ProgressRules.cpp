/*
 * Looks up, completes, merges and unlocks worlds and levels by scanning a Progress value in
 * memory. Lookups walk the worlds and their levels in list order and return pointers or references
 * into the caller's Progress, so adding or removing entries can invalidate them. The completion
 * and access rules build on these lookups, and no state is kept between calls.
 */
#include "progress/ProgressRules.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/RecordFile.h"
#include "shared/GlobalNames.h"

namespace sw::ProgressRules {
namespace {

// P is Progress or const Progress, so both FindLevel overloads share one scan and the returned
// pointer is const exactly when P is.
template <class P>
auto* FindLevelIn(P& progress, std::string_view levelName) {
  for (auto& world : progress.Worlds)
    for (auto& level : world.Levels)
      if (level.Name == levelName) return &level;
  using Level = std::remove_reference_t<decltype(progress.Worlds.front().Levels.front())>;
  // The cast keeps the deduced return type the same as that of `&level`; a bare nullptr would
  // deduce std::nullptr_t and not compile.
  return static_cast<Level*>(nullptr);
}

[[noreturn]] void UnknownLevel(std::string_view levelName) {
  throw ProgressError("No world has a level named " + Quoted(levelName) +
                      "; level names are the scene names listed in PlayerData.json");
}

template <class P>
auto& GetLevelIn(P& progress, std::string_view levelName) {
  auto* level = FindLevelIn(progress, levelName);
  if (level == nullptr) UnknownLevel(levelName);
  return *level;
}

// Scans in the same order as FindLevelIn, so for one name the two agree on the world. CanPlayLevel
// relies on that.
const WorldData* FindWorldOfLevel(const Progress& progress, std::string_view levelName) {
  for (const auto& world : progress.Worlds)
    for (const auto& level : world.Levels)
      if (level.Name == levelName) return &world;
  return nullptr;
}

}  // namespace

const LevelData* FindLevel(const Progress& progress, std::string_view levelName) {
  return FindLevelIn(progress, levelName);
}
LevelData* FindLevel(Progress& progress, std::string_view levelName) {
  return FindLevelIn(progress, levelName);
}
const LevelData& GetLevel(const Progress& progress, std::string_view levelName) {
  return GetLevelIn(progress, levelName);
}
LevelData& GetLevel(Progress& progress, std::string_view levelName) {
  return GetLevelIn(progress, levelName);
}

const WorldData* FindWorld(const Progress& progress, std::string_view worldName) {
  for (const auto& world : progress.Worlds)
    if (world.Name == worldName) return &world;
  return nullptr;
}

std::optional<std::string> GetWorldName(const Progress& progress, std::string_view levelName) {
  if (const WorldData* world = FindWorldOfLevel(progress, levelName)) return world->Name;
  return std::nullopt;
}

std::string GetNextLevelInWorld(const Progress& progress, std::string_view currentLevelName) {
  for (const auto& world : progress.Worlds) {
    const auto& levels = world.Levels;
    const auto it = std::find_if(levels.begin(), levels.end(),
                                 [&](const LevelData& l) { return l.Name == currentLevelName; });
    // A name that is last in its world does not end the search, but with unique names no later
    // world matches. With worlds {A, B} and {C}, "A" gives "B", while "B" and "C" both give the
    // selection scene.
    if (it != levels.end() && std::next(it) != levels.end()) return std::next(it)->Name;
  }
  return std::string(GlobalNames::LevelSelectionScene);
}

void CompleteLevel(Progress& progress, std::string_view levelName) {
  // Comes first because it throws for an unknown level, before any world is touched.
  GetLevel(progress, levelName).Completed = true;
  // Rechecks all worlds, not just the one holding the level.
  for (auto& world : progress.Worlds) {
    const bool allDone =
        std::all_of(world.Levels.begin(), world.Levels.end(), [](const LevelData& l) { return l.Completed; });
    if (allDone) world.Completed = true;
  }
}

std::vector<LevelData> AllLevels(const Progress& progress) {
  std::vector<LevelData> levels;
  for (const auto& world : progress.Worlds)
    levels.insert(levels.end(), world.Levels.begin(), world.Levels.end());
  return levels;
}

// `newTemplate` is taken by value and edited in place. Both maps point into it, so its lists must
// not grow or shrink while the maps are in use.
Progress MergeProgress(const Progress& oldProgress, Progress newTemplate) {
  std::unordered_map<std::string, WorldData*> worlds;
  std::unordered_map<std::string, LevelData*> levels;
  for (auto& world : newTemplate.Worlds) {
    if (!worlds.emplace(world.Name, &world).second)
      throw ProgressError("The newer world catalogue has two worlds named " + Quoted(world.Name) +
                          "; world names must be unique");
    for (auto& level : world.Levels) {
      if (!levels.emplace(level.Name, &level).second)
        throw ProgressError("The newer world catalogue has two levels named " + Quoted(level.Name) +
                            "; level names must be unique over all worlds");
      // Resets only the level's Completed. PickupsCompleted, and the Completed of a world, keep
      // the template's value when no old entry matches.
      level.Completed = false;
    }
  }
  for (const auto& oldWorld : oldProgress.Worlds) {
    const auto world = worlds.find(oldWorld.Name);
    if (world == worlds.end()) continue;  // the world was dropped, and with it the progress of its levels
    // Copied as it was, not worked out again: a finished world stays completed even if the
    // template adds an unfinished level to it.
    world->second->Completed = oldWorld.Completed;
    for (const auto& oldLevel : oldWorld.Levels) {
      // Searches the levels of the whole template, so a level moved from world A to world B keeps
      // its progress as long as A still exists.
      const auto level = levels.find(oldLevel.Name);
      if (level == levels.end()) continue;
      level->second->PickupsCompleted = oldLevel.PickupsCompleted;
      level->second->Completed = oldLevel.Completed;
    }
  }
  return newTemplate;
}

bool IsWorldBought(const WorldData& world, const PreferenceIntLookup& preferences) {
  return IsProductBought(world.ProductID, preferences);
}

bool IsWorldUnlocked(const WorldData& world, const Progress& progress) {
  return std::all_of(world.UnlockRequirements.begin(), world.UnlockRequirements.end(),
                     [&](const std::string& name) {
                       const WorldData* required = FindWorld(progress, name);
                       return required != nullptr && required->Completed;
                     });
}

bool CanPlayLevel(const Progress& progress, std::string_view levelName,
                  const PreferenceIntLookup& preferences) {
  const LevelData& level = GetLevel(progress, levelName);
  // The dereference cannot meet null, since GetLevel above has already thrown for a name that no
  // world contains.
  const WorldData& world = *FindWorldOfLevel(progress, levelName);
  if (!IsWorldBought(world, preferences) || !IsWorldUnlocked(world, progress)) return false;
  // Only the Completed flag of each named level counts. Their own requirements are not followed,
  // so lists that name each other cannot loop.
  return std::all_of(level.UnlockRequirements.begin(), level.UnlockRequirements.end(),
                     [&](const std::string& name) {
                       const LevelData* required = FindLevel(progress, name);
                       return required != nullptr && required->Completed;
                     });
}

}  // namespace sw::ProgressRules
