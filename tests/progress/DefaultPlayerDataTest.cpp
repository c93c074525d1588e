// The player data the game ships: what a first launch copies to PlayerData.json.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Storage.h"
#include "progress/ProgressRules.h"
#include "shared/GlobalNames.h"
#include "shared/PlayerDataRecords.h"

namespace sw {
namespace {

// Reads the built-in player data with the game's own reader and checks that a new player can start
// from it. A first pass proves that nothing is completed and gathers the world and level names; a
// second looks up each requirement in those sets, and the rules must then open the first level.
TEST(DefaultPlayerData, IsAConsistentFreshStart) {
  const auto text = Resources::LoadText("", GlobalNames::ResourcesPlayerDataName);
  ASSERT_TRUE(text.has_value()) << "no built-in PlayerData under " << Resources::Root();
  const PlayerData data = ReadPlayerDataFile(*text, "PlayerData.json");
  const Progress& progress = data.Progress;

  EXPECT_GT(data.Money, 0);
  ASSERT_FALSE(progress.Worlds.empty());
  std::set<std::string> worlds;
  std::set<std::string> levels;
  for (const auto& world : progress.Worlds) {
    EXPECT_TRUE(worlds.insert(world.Name).second) << "world " << world.Name << " twice";
    EXPECT_FALSE(world.Completed) << world.Name;
    for (const auto& level : world.Levels) {
      SCOPED_TRACE(level.Name);
      EXPECT_TRUE(levels.insert(level.Name).second) << "level twice";
      EXPECT_FALSE(level.Completed);
      EXPECT_EQ(level.PickupsCompleted, 0);
      EXPECT_LE(level.RequiredPickups, level.TotalPickups);
      // An empty part name means the level gives no reward, so its type is not parsed.
      if (!level.Unlock.PartName.empty()) {
        EXPECT_NO_THROW(level.Unlock.UnlockTypeEnum());
      }
    }
  }
  // Every requirement names something that exists, and the very first level is open.
  for (const auto& world : progress.Worlds) {
    // The sets are already full here, so a requirement may name a world that stands later in the
    // list.
    for (const auto& name : world.UnlockRequirements) EXPECT_TRUE(worlds.count(name)) << name;
    for (const auto& level : world.Levels)
      for (const auto& name : level.UnlockRequirements) EXPECT_TRUE(levels.count(name)) << name;
  }
  // Every preference lookup finds nothing, so the first level must open on the progress alone.
  const PreferenceIntLookup nothingBought = [](std::string_view) { return std::nullopt; };
  ASSERT_FALSE(progress.Worlds[0].Levels.empty());
  EXPECT_TRUE(ProgressRules::CanPlayLevel(progress, progress.Worlds[0].Levels[0].Name, nothingBought));
}

}  // namespace
}  // namespace sw
