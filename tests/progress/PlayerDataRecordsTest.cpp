/*
 * Checks the player data record and its JSON text in both directions, together with the rules that
 * decide which files are accepted. One helper builds a valid two-world record; the round trip uses
 * it as it stands, and the refusal cases spoil a single value in it. Writing does no such
 * checking, so a bad value gets into the text and it is up to ReadPlayerDataFile to refuse it.
 */
#include "shared/PlayerDataRecords.h"

#include <gtest/gtest.h>

namespace sw {
namespace {

PlayerData TwoWorlds() {
  PlayerData data;
  // This amount has no exact binary form, so the round trip succeeds only if enough digits are
  // written to get the same float back.
  data.Money = 1234.56f;
  WorldData meadow{"Meadow", "", 0, false, {}, {}};
  LevelData first;
  first.Name = "Meadow1";
  first.RequiredPickups = 2;
  first.TotalPickups = 5;
  first.PickupsCompleted = 3;
  first.Completed = true;
  first.Unlock = {"L_Wing.json", "Lift"};
  LevelData second;
  second.Name = "Meadow2";
  second.AssetBundleName = "meadowlevels";
  second.UnlockRequirements = {"Meadow1"};
  second.DisplayName = "Windy hill";
  meadow.Levels = {first, second};
  WorldData peaks{"Peaks", "peaks_world", 40, false, {"Meadow"}, {}};
  data.Progress.Worlds = {meadow, peaks};
  return data;
}

TEST(PlayerDataRecords, RoundTripsWithMembersInOrder) {
  const PlayerData data = TwoWorlds();
  const std::string text = WriteRecord(data);
  EXPECT_EQ(ReadPlayerDataFile(text, "PlayerData.json"), data);

  PlayerData small;
  small.Money = 10.25f;
  small.Progress.Worlds.push_back({"W", "", 0, true, {}, {LevelData{}}});
  small.Progress.Worlds[0].Levels[0].Name = "L";
  // The full text is spelled out because member order and the writing of empty members are part of
  // the format. The amount 10.25 is exact in binary and so prints short.
  EXPECT_EQ(
      WriteRecord(small),
      R"({"Money":10.25,"Progress":{"Worlds":[{"Name":"W","ProductID":"","UnlockCost":0,"Completed":true,)"
      R"("UnlockRequirements":[],"Levels":[{"Name":"L","AssetBundleName":"","UnlockRequirements":[],)"
      R"("RequiredPickups":0,"DisplayName":"","Completed":false,"TotalPickups":0,"PickupsCompleted":0,)"
      R"("Unlock":{"PartName":"","UnlockType":""}}]}]}})");
}

TEST(PlayerDataRecords, AbsentMembersKeepDefaults) {
  const PlayerData data = ReadPlayerDataFile(
      R"({"Progress":{"Worlds":[{"Levels":[{"Name":"A","Bonus":1}]}]}})", "PlayerData.json");
  EXPECT_EQ(data.Money, 0);
  ASSERT_EQ(data.Progress.Worlds.size(), 1u);
  const LevelData& level = data.Progress.Worlds[0].Levels.at(0);
  EXPECT_EQ(level.Name, "A");
  EXPECT_FALSE(level.Completed);
  EXPECT_EQ(level.Unlock, Unlockable{});
}

TEST(PlayerDataRecords, UnlockTypeNames) {
  // Goes through the enum values 0 to 5. A new kind needs a higher bound here, or its name goes
  // unchecked.
  for (int i = 0; i <= 5; ++i) {
    const auto type = static_cast<UnlockType>(i);
    EXPECT_EQ(ParseUnlockType(UnlockTypeName(type)), type);
  }
  EXPECT_EQ(UnlockTypeName(UnlockType::PremadePlane), "PremadePlane");
  EXPECT_EQ((Unlockable{"Glider", "RewardedPlane"}.UnlockTypeEnum()), UnlockType::RewardedPlane);
  // Names are matched with their capitals, and an empty name is an error instead of a default
  // kind.
  EXPECT_THROW((Unlockable{"Glider", "rewardedplane"}.UnlockTypeEnum()), RecordError);
  EXPECT_THROW((Unlockable{"Glider", ""}.UnlockTypeEnum()), RecordError);
}

TEST(PlayerDataRecords, RefusesBadFiles) {
  // Takes a plain function pointer, so the changes passed in can't capture anything. Each one
  // starts from a fresh valid record, which leaves its own change as the sole reason for the
  // refusal.
  auto with = [](void (*change)(PlayerData&)) {
    PlayerData data = TwoWorlds();
    change(data);
    return WriteRecord(data);
  };
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  // The money cases fail at different stages: 1e400 is too large for a double, -1e39 fits a double
  // but not a float, whose limit is about 3.4e38, and 3e12 fits a float but is beyond the accepted
  // range. The later cases give the full path to the bad member, so the message must name the
  // right world and level.
  const std::vector<Case> cases = {
      {"truncated", R"({"Money":12,"Progress":{"Worl)", "not valid JSON"},
      {"money is text", R"({"Money":"lots"})", "'Money' should be a number"},
      {"money overflows", R"({"Money":1e400})", "1e400"},
      {"money beyond float", R"({"Money":-1e39})", "out of range"},
      {"absurd money", R"({"Money":3e12})", "Money 3e+12"},
      {"worlds not a list", R"({"Progress":{"Worlds":7}})", "'Progress.Worlds' should be an array"},
      {"crystal key", with([](auto& d) { d.Progress.Worlds[1].ProductID = "CrystalCurrency"; }),
       "Progress.Worlds[1].ProductID 'CrystalCurrency'"},
      {"negative world price", with([](auto& d) { d.Progress.Worlds[1].UnlockCost = -40; }),
       "UnlockCost is -40"},
      {"level name climbs out", with([](auto& d) { d.Progress.Worlds[0].Levels[1].Name = "../Evil"; }),
       "Progress.Worlds[0].Levels[1].Name '../Evil'"},
      {"unnamed level", with([](auto& d) { d.Progress.Worlds[0].Levels[0].Name = ""; }), "Name is empty"},
      {"bundle with folder", with([](auto& d) { d.Progress.Worlds[0].Levels[1].AssetBundleName = "a\\b"; }),
       "AssetBundleName 'a\\b'"},
      {"reward climbs out", with([](auto& d) { d.Progress.Worlds[0].Levels[0].Unlock.PartName = "../../x"; }),
       "Unlock.PartName '../../x'"},
      {"negative pickups", with([](auto& d) { d.Progress.Worlds[0].Levels[0].PickupsCompleted = -1; }),
       "PickupsCompleted is -1"},
  };
  for (const Case& c : cases) {
    try {
      ReadPlayerDataFile(c.text, "Bad.json");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const PlayerDataFileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Player data file 'Bad.json'"), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << c.name << ": " << message;
    }
  }
}

}  // namespace
}  // namespace sw
