// A player from before a world was shipped (the tutorials) keeps everything at the next launch:
// the new world appears, every record of the old progress is carried over by name, money stays,
// and a world the player downloaded that the game does not ship stays too.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/PlayerDataRecords.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "support/ResetAll.h"

namespace sw {
namespace {

class ProgressMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetAll(folder_.Path());
    Log::SetEchoToStderr(false);
  }
  void TearDown() override {
    Log::SetEchoToStderr(true);
    test::ResetAll();
  }
  static LevelData Level(const std::string& name, bool completed, int pickups) {
    LevelData l;
    l.Name = name;
    l.Completed = completed;
    l.PickupsCompleted = pickups;
    return l;
  }
  static const LevelData* Find(const PlayerData& d, const std::string& world, const std::string& level) {
    for (const WorldData& w : d.Progress.Worlds)
      if (w.Name == world)
        for (const LevelData& l : w.Levels)
          if (l.Name == level) return &l;
    return nullptr;
  }
  test::TempFolder folder_;
};

TEST_F(ProgressMergeTest, AnOlderPlayersRecordsSurviveTheNewWorld) {
  PlayerData old;
  old.Money = 250.5f;
  WorldData meadows;
  meadows.Name = "Meadows";
  meadows.Completed = false;
  meadows.Levels = {Level("Level1-1", true, 0), Level("Level1-2", true, 2), Level("Level1-3", false, 0)};
  WorldData islands;  // downloaded, not shipped
  islands.Name = "Islands";
  islands.Levels = {Level("Island1", true, 1)};
  old.Progress.Worlds = {meadows, islands};
  fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), WriteRecord(old));

  FirstTimeLaunchSequence::LaunchReset();
  const PlayerData now = PlayerDataPersistence::Instance().LoadPlayerData();
  EXPECT_FLOAT_EQ(now.Money, 250.5f);
  ASSERT_FALSE(now.Progress.Worlds.empty());
  EXPECT_EQ(now.Progress.Worlds.front().Name, "Tutorials");
  ASSERT_NE(Find(now, "Tutorials", "WorkshopTutorial"), nullptr);
  EXPECT_FALSE(Find(now, "Tutorials", "WorkshopTutorial")->Completed);
  ASSERT_NE(Find(now, "Meadows", "Level1-2"), nullptr);
  EXPECT_TRUE(Find(now, "Meadows", "Level1-1")->Completed);
  EXPECT_TRUE(Find(now, "Meadows", "Level1-2")->Completed);
  EXPECT_EQ(Find(now, "Meadows", "Level1-2")->PickupsCompleted, 2);
  EXPECT_FALSE(Find(now, "Meadows", "Level1-3")->Completed);
  ASSERT_NE(Find(now, "Canyons", "Level2-1"), nullptr) << "the shipped catalogue's other worlds come too";
  ASSERT_NE(Find(now, "Islands", "Island1"), nullptr);
  EXPECT_TRUE(Find(now, "Islands", "Island1")->Completed);

  // Nothing left to merge: the next launch writes nothing new.
  const std::string text = fs::ReadText(PlayerDataPersistence::PlayerDataPath());
  EXPECT_FALSE(FirstTimeLaunchSequence::MergeShippedProgress());
  FirstTimeLaunchSequence::LaunchReset();
  EXPECT_EQ(fs::ReadText(PlayerDataPersistence::PlayerDataPath()), text);
}

TEST_F(ProgressMergeTest, AFreshPlayerStartsWithTheShippedProgressAsItIs) {
  FirstTimeLaunchSequence::LaunchReset();
  EXPECT_FALSE(FirstTimeLaunchSequence::MergeShippedProgress());
  const PlayerData now = PlayerDataPersistence::Instance().LoadPlayerData();
  EXPECT_EQ(now.Progress.Worlds.front().Name, "Tutorials");
  EXPECT_FLOAT_EQ(now.Money, 100);
}

}  // namespace
}  // namespace sw
