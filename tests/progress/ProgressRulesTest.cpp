// The progress rules on records: next level, completing, merging a newer catalogue, access.
#include "progress/ProgressRules.h"

#include <gtest/gtest.h>

#include <map>

#include "ProgressFixture.h"

namespace sw {
namespace {

using test::Level;
using test::World;

// Every test builds a small Progress in memory, passes it to the ProgressRules functions and
// compares the answer or the changed record. Worlds and levels are checked by their index, so the
// order in which a fixture lists them is part of the expectations. CompleteLevel changes the
// Progress it is given, which makes the order of steps matter in the tests that call it, while
// MergeProgress hands back a separate result. Purchases reach the rules through a lookup function,
// so a map or a lambda can take the place of stored preferences.
Progress TwoWorldProgress() {
  Progress progress;
  progress.Worlds = {World("Meadows", {Level("M1"), Level("M2")}),
                     World("Canyons", {Level("C1"), Level("C2")})};
  return progress;
}

// An unknown name gets the same answer as the last level of a world, so the result alone does not
// tell a caller which of the two happened.
TEST(ProgressRules, NextLevelStaysInsideTheWorld) {
  const Progress progress = TwoWorldProgress();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"M1", "M2"},
      {"M2", "LevelSelection"},  // last of its world: never the next world's first level
      {"C1", "C2"},
      {"C2", "LevelSelection"},
      {"Nowhere", "LevelSelection"},
      {"m1", "LevelSelection"},  // names are case-sensitive
  };
  for (const auto& [current, next] : cases)
    EXPECT_EQ(ProgressRules::GetNextLevelInWorld(progress, current), next) << current;
}

TEST(ProgressRules, LookupsTakeTheFirstWorldThatHasTheLevel) {
  Progress progress = TwoWorldProgress();
  progress.Worlds[1].Levels[0].Name = "M1";  // a damaged catalogue repeating a name
  // The 9 tells the two M1 levels apart: GetLevel must give the Meadows one with 0 required
  // pickups, and a 9 would mean the search had settled on Canyons.
  progress.Worlds[1].Levels[0].RequiredPickups = 9;
  EXPECT_EQ(ProgressRules::GetWorldName(progress, "M1"), "Meadows");
  EXPECT_EQ(ProgressRules::GetLevel(progress, "M1").RequiredPickups, 0);
  EXPECT_EQ(ProgressRules::GetWorldName(progress, "C2"), "Canyons");
  // The two lookups report an unknown level differently: GetWorldName returns an empty optional,
  // GetLevel throws.
  EXPECT_EQ(ProgressRules::GetWorldName(progress, "Nowhere"), std::nullopt);
  EXPECT_THROW(ProgressRules::GetLevel(progress, "Nowhere"), ProgressError);
}

TEST(ProgressRules, CompletingALevelCompletesWorldsWhoseLevelsAreAllDone) {
  Progress progress = TwoWorldProgress();
  progress.Worlds.push_back(World("Empty", {}));
  // The world is marked completed although F1 is not, so it shows that CompleteLevel sets the flag
  // of a world but does not take it back.
  progress.Worlds.push_back(World("Finished", {Level("F1")}, true));  // never cleared

  // The check runs over all worlds, not just the one holding the level: finishing M1 also
  // completes Empty at index 2, while Meadows waits for M2.
  ProgressRules::CompleteLevel(progress, "M1");
  EXPECT_TRUE(progress.Worlds[0].Levels[0].Completed);
  EXPECT_FALSE(progress.Worlds[0].Completed);
  EXPECT_TRUE(progress.Worlds[2].Completed) << "a world without levels counts as completed";
  EXPECT_TRUE(progress.Worlds[3].Completed);

  ProgressRules::CompleteLevel(progress, "M2");
  EXPECT_TRUE(progress.Worlds[0].Completed);
  EXPECT_FALSE(progress.Worlds[1].Completed);

  // An unknown level must be noticed before anything is changed; the copy shows that the failed
  // call left the whole record as it was.
  const Progress before = progress;
  EXPECT_THROW(ProgressRules::CompleteLevel(progress, "Nowhere"), ProgressError);
  EXPECT_EQ(progress, before);
}

TEST(ProgressRules, MergeKeepsProgressOfLevelsWhoseOldWorldSurvives) {
  Progress old;
  old.Worlds = {World("Meadows", {Level("M1", true), Level("M2", true)}, true),
                World("Retired", {Level("R1", true)}, true)};
  // The counts 4, 2 and 5 differ, so a merged level shows which old level its progress came from.
  old.Worlds[0].Levels[0].PickupsCompleted = 4;
  old.Worlds[0].Levels[1].PickupsCompleted = 2;
  old.Worlds[1].Levels[0].PickupsCompleted = 5;

  Progress newer;
  LevelData fresh = Level("M3", true);  // a catalogue that ships a level marked completed
  fresh.PickupsCompleted = 1;
  // M2 and R1 both turn up in Canyons, but only M2 comes from a world, Meadows, that the newer
  // catalogue still has. That difference alone decides which of them keeps its progress.
  newer.Worlds = {World("Meadows", {Level("M1"), fresh}),
                  World("Canyons", {Level("M2"), Level("R1"), Level("C1")})};
  newer.Worlds[0].Levels[0].TotalPickups = 6;  // the newer catalogue's own data is kept

  const Progress merged = ProgressRules::MergeProgress(old, newer);
  // Collecting the levels by name lets the checks ignore which world a level ended up in; it works
  // because names are unique across the merged catalogue.
  std::map<std::string, std::pair<bool, int>> levels;
  for (const auto& world : merged.Worlds)
    for (const auto& level : world.Levels) levels[level.Name] = {level.Completed, level.PickupsCompleted};

  EXPECT_EQ(levels["M1"], std::make_pair(true, 4));
  EXPECT_EQ(levels["M2"], std::make_pair(true, 2)) << "moved to another surviving world";
  EXPECT_EQ(levels["R1"], std::make_pair(false, 0)) << "its old world is gone from the catalogue";
  // With no old record for M3, its completed mark is cleared, yet the pickup count of 1 from the
  // newer catalogue stays.
  EXPECT_FALSE(levels["M3"].first);
  EXPECT_EQ(levels["M3"].second, 1);
  EXPECT_EQ(levels["C1"], std::make_pair(false, 0));
  // Meadows stays completed although its new level M3 is open: the flag comes from the old world
  // and is not worked out again from the levels.
  EXPECT_TRUE(merged.Worlds[0].Completed);
  EXPECT_FALSE(merged.Worlds[1].Completed);
  EXPECT_EQ(merged.Worlds[0].Levels[0].TotalPickups, 6);
  ASSERT_EQ(merged.Worlds.size(), 2u) << "dropped worlds stay dropped";
}

TEST(ProgressRules, MergeRefusesRepeatedNames) {
  Progress twoWorlds;
  twoWorlds.Worlds = {World("A", {Level("A1")}), World("A", {Level("A2")})};
  EXPECT_THROW(ProgressRules::MergeProgress(TwoWorldProgress(), twoWorlds), ProgressError);

  // Level names must be unique across the whole catalogue, not just inside one world, since the
  // merge finds a level's old progress by name even after it has moved.
  Progress twoLevels;
  twoLevels.Worlds = {World("A", {Level("X")}), World("B", {Level("X")})};
  EXPECT_THROW(ProgressRules::MergeProgress(TwoWorldProgress(), twoLevels), ProgressError);
}

TEST(ProgressRules, WorldIsBoughtWhenFreeOrMarkedWithExactlyOne) {
  const std::map<std::string, std::int32_t> stored = {{"bought", 1}, {"two", 2}, {"zero", 0}};
  const PreferenceIntLookup lookup = [&](std::string_view key) -> std::optional<std::int32_t> {
    const auto it = stored.find(std::string(key));
    // A missing key gives an empty optional rather than 0, and both count as not bought.
    if (it == stored.end()) return std::nullopt;
    return it->second;
  };
  const std::vector<std::pair<std::string, bool>> cases = {
      {"", true}, {"bought", true}, {"two", false}, {"zero", false}, {"absent", false}};
  for (const auto& [productID, bought] : cases) {
    WorldData world = World("W", {});
    world.ProductID = productID;
    EXPECT_EQ(ProgressRules::IsWorldBought(world, lookup), bought) << productID;
  }
}

TEST(ProgressRules, AccessRulesOfWorldsAndLevels) {
  Progress progress;
  // Meadows is marked completed while M2 is still open, so Canyons being unlocked below shows that
  // a world requirement goes by the world's flag, not by its levels.
  progress.Worlds = {World("Meadows", {Level("M1", true), Level("M2")}, true),
                     World("Canyons", {Level("C1"), Level("C2")}), World("Peaks", {Level("P1")}),
                     World("Islands", {Level("I1")})};
  progress.Worlds[1].UnlockRequirements = {"Meadows"};
  progress.Worlds[1].Levels[1].UnlockRequirements = {"M2"};  // a level of another world
  // All the listed worlds must be completed: Meadows is, Canyons is not, so Peaks stays locked.
  progress.Worlds[2].UnlockRequirements = {"Meadows", "Canyons"};
  progress.Worlds[3].UnlockRequirements = {"Atlantis"};  // no such world: never met
  progress.Worlds[0].Levels[1].UnlockRequirements = {"M1"};
  const PreferenceIntLookup nothingBought = [](std::string_view) { return std::nullopt; };

  EXPECT_TRUE(ProgressRules::IsWorldUnlocked(progress.Worlds[0], progress));
  EXPECT_TRUE(ProgressRules::IsWorldUnlocked(progress.Worlds[1], progress));
  EXPECT_FALSE(ProgressRules::IsWorldUnlocked(progress.Worlds[2], progress));
  EXPECT_FALSE(ProgressRules::IsWorldUnlocked(progress.Worlds[3], progress));

  EXPECT_TRUE(ProgressRules::CanPlayLevel(progress, "M2", nothingBought));
  EXPECT_TRUE(ProgressRules::CanPlayLevel(progress, "C1", nothingBought))
      << "no requirements: open from the start";
  EXPECT_FALSE(ProgressRules::CanPlayLevel(progress, "C2", nothingBought));
  EXPECT_FALSE(ProgressRules::CanPlayLevel(progress, "P1", nothingBought)) << "its world is locked";

  // This meets the one requirement of C2, which was refused just above, so the changed answer
  // comes from M2 alone.
  ProgressRules::CompleteLevel(progress, "M2");
  EXPECT_TRUE(ProgressRules::CanPlayLevel(progress, "C2", nothingBought));

  // C1 was playable before this line; giving its world a product is the only change, so the
  // refusal comes from the purchase check.
  progress.Worlds[1].ProductID = "canyons_world";
  EXPECT_FALSE(ProgressRules::CanPlayLevel(progress, "C1", nothingBought)) << "its world is not bought";
  const PreferenceIntLookup canyonsBought = [](std::string_view key) -> std::optional<std::int32_t> {
    if (key == "canyons_world") return 1;
    return std::nullopt;
  };
  EXPECT_TRUE(ProgressRules::CanPlayLevel(progress, "C1", canyonsBought));
  EXPECT_THROW(ProgressRules::CanPlayLevel(progress, "Nowhere", nothingBought), ProgressError);
}

}  // namespace
}  // namespace sw
