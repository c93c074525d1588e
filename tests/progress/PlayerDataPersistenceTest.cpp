// The player-data store: money, crystals, products, progress changes in PlayerData.json.
#include "progress/PlayerDataPersistence.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ProgressFixture.h"
#include "progress/ProgressRules.h"
#include "shared/EventAggregator.h"

namespace sw {
namespace {

using test::Level;
using test::World;

// Starts each test with two worlds, three unfinished levels and 100 money in the file, then
// listens on the shared event bus. Tests call the store, compare its answers with the file, and
// use the recorded events to tell whether a change was announced. Level names are unique across
// the worlds because the store looks a level up by its name alone.
class PlayerDataPersistenceTest : public test::ProgressTest {
 protected:
  void SetUp() override {
    // Has to come first: it resets state for this test's folder, and the file and listeners below
    // are set up on top of that.
    ProgressTest::SetUp();
    WriteProgress({World("Meadows", {Level("M1"), Level("M2")}), World("Canyons", {Level("C1")})}, 100);
    bus().PlayerMoneyModifiedEvent.AddListener([this](float amount) {
      moneyEvents.push_back(amount);
      // Asking the store from inside the callback shows the order of saving and announcing. An
      // event fired before the save would still see the old balance here.
      balanceSeenByListener = Store().GetPlayerMoney();
    });
    bus().ProductUnlockedEvent.AddListener([this] { ++productEvents; });
  }
  static EventAggregator& bus() { return EventAggregator::Instance(); }
  std::string FileText() { return fs::ReadText(PlayerDataPersistence::PlayerDataPath()); }

  std::vector<float> moneyEvents;
  // The money test never reaches a negative balance, so -1 means that the listener has not run.
  float balanceSeenByListener = -1;
  int productEvents = 0;
};

TEST_F(PlayerDataPersistenceTest, MoneyChangesAreSavedBeforeTheyAreAnnounced) {
  Store().AdjustPlayerMoney(-12.5f);
  Store().AdjustPlayerMoney(0.25f);
  // These amounts are exact in binary, so plain equality works on the floats. The balance goes 100
  // - 12.5 + 0.25 = 87.75.
  EXPECT_EQ(moneyEvents, (std::vector<float>{-12.5f, 0.25f}));
  EXPECT_FLOAT_EQ(balanceSeenByListener, 87.75f);
  EXPECT_FLOAT_EQ(ReadPlayerData().Money, 87.75f);

  Store().SetPlayerMoney(40);
  EXPECT_EQ(moneyEvents.size(), 2u) << "setting the balance announces nothing";
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 40);
  EXPECT_TRUE(Store().CanAffordMoney(40));
  EXPECT_FALSE(Store().CanAffordMoney(40.01f));
}

TEST_F(PlayerDataPersistenceTest, MoneyBeyondTheFilesRangeIsRefusedUnchanged) {
  const std::string before = FileText();
  EXPECT_THROW(Store().AdjustPlayerMoney(2e9f), std::out_of_range);
  // NaN compares false with every bound, so a range check written as "too large or too small"
  // would let it through. It needs its own case.
  EXPECT_THROW(Store().AdjustPlayerMoney(std::numeric_limits<float>::quiet_NaN()), std::out_of_range);
  EXPECT_THROW(Store().SetPlayerMoney(std::numeric_limits<float>::infinity()), std::out_of_range);
  // Comparing the whole text, not just the balance, also catches a refused call that changed some
  // other member.
  EXPECT_EQ(FileText(), before);
  EXPECT_TRUE(moneyEvents.empty());
}

TEST_F(PlayerDataPersistenceTest, MoneyAfterAFileStepMovesOnlyWhenTheStepSucceeded) {
  bool stepRan = false;
  // The step's own exception reaches the caller. The 30 is then neither taken nor announced, so a
  // failed file step costs the player nothing.
  EXPECT_THROW(Store().AdjustPlayerMoneyAfter(-30,
                                              [&] {
                                                stepRan = true;
                                                throw IoError("SavedPlanes/Kite.json", "disk full");
                                              }),
               IoError);
  EXPECT_TRUE(stepRan);
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 100);
  EXPECT_TRUE(moneyEvents.empty());

  // The step itself still reads 100, which proves that the deduction is written only after the
  // step has returned. Afterwards the balance is 70.
  Store().AdjustPlayerMoneyAfter(-30, [&] { EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 100); });
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 70);
  EXPECT_EQ(moneyEvents, std::vector<float>{-30});

  // A player data file that cannot be read stops the purchase before its file step.
  fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), "{\"Money\":");
  // Cleared because the first step set it to true, which would hide whether this one ran.
  stepRan = false;
  EXPECT_THROW(Store().AdjustPlayerMoneyAfter(-5, [&] { stepRan = true; }), PlayerDataFileError);
  EXPECT_FALSE(stepRan);
}

TEST_F(PlayerDataPersistenceTest, CrystalsLiveInThePreferenceStoreAndAreAnnounced) {
  EXPECT_EQ(Store().GetCrystalsCurrency(), 0) << "no balance stored yet";
  Store().AdjustCrystalsCurrency(10);
  Store().AdjustCrystalsCurrency(-4);
  // Crystal changes go out on the same event as money changes, as a float holding the change and
  // not the new balance. A listener can't tell the two currencies apart from the amount.
  EXPECT_EQ(moneyEvents, (std::vector<float>{10, -4}));
  EXPECT_EQ(Store().GetCrystalsCurrency(), 6);
  EXPECT_TRUE(Store().CanAffordCrystals(6));
  EXPECT_FALSE(Store().CanAffordCrystals(7));

  PreferenceStore::Reopen(folder.File("preferences.sqlite"));  // saved, not only in memory
  EXPECT_EQ(Preferences().GetInt("CrystalCurrency"), 6);

  Store().AdjustCrystalsCurrency(-8);  // callers check first; the store sets no floor
  EXPECT_EQ(Store().GetCrystalsCurrency(), -2);
  Preferences().SetInt("CrystalCurrency", std::numeric_limits<int>::max());
  // Adding 1 to the largest int would be signed overflow, which C++ leaves undefined. The sum is
  // refused and the stored balance stays at the maximum.
  EXPECT_THROW(Store().AdjustCrystalsCurrency(1), std::out_of_range);
  EXPECT_EQ(Store().GetCrystalsCurrency(), std::numeric_limits<int>::max());
}

TEST_F(PlayerDataPersistenceTest, ProductsAreMarkedWithOne) {
  // Asking about an empty product name is answered with false, while unlocking one throws further
  // down.
  EXPECT_FALSE(Store().IsProductUnlocked(""));
  EXPECT_FALSE(Store().IsProductUnlocked("jet_pack"));
  // Only the exact value 1 counts as unlocked. A test for "not zero" would wrongly accept this 2.
  Preferences().SetInt("two", 2);
  EXPECT_FALSE(Store().IsProductUnlocked("two"));

  Store().UnlockProduct("jet_pack");
  EXPECT_TRUE(Store().IsProductUnlocked("jet_pack"));
  EXPECT_EQ(productEvents, 1);
  PreferenceStore::Reopen(folder.File("preferences.sqlite"));
  EXPECT_EQ(Preferences().GetInt("jet_pack"), 1);

  // Products and the crystal balance share one set of preference keys. Unlocking a product named
  // CrystalCurrency would write 1 over the balance of 10, so that name is refused.
  Preferences().SetInt("CrystalCurrency", 10);
  EXPECT_THROW(Store().UnlockProduct(""), std::invalid_argument);
  EXPECT_THROW(Store().UnlockProduct("CrystalCurrency"), std::invalid_argument);
  EXPECT_EQ(Store().GetCrystalsCurrency(), 10);
  EXPECT_EQ(productEvents, 1);
}

TEST_F(PlayerDataPersistenceTest, PickupsPayTheWholeNewBestInCrystals) {
  struct Run {
    int collected;
    int crystalsPaid;
    int bestAfter;
  };
  // A run that beats the stored best pays its full count, not the difference: 3 pays 3, then 4
  // pays 4 and not 1, giving 7 in all. The runs of 2 and 4 that follow don't beat 4 and pay
  // nothing.
  const std::vector<Run> runs = {{3, 3, 3}, {4, 4, 4}, {2, 0, 4}, {4, 0, 4}};
  int balance = 0;
  for (const Run& run : runs) {
    moneyEvents.clear();
    Store().SetCompletedRequiredPickups("M2", run.collected);
    balance += run.crystalsPaid;
    // A run without a new best still announces one change of 0, so the expected list is {0} and
    // not empty.
    EXPECT_EQ(moneyEvents, std::vector<float>{float(run.crystalsPaid)}) << run.collected;
    EXPECT_EQ(Store().GetCrystalsCurrency(), balance) << run.collected;
    EXPECT_EQ(Store().GetLevelData("M2").PickupsCompleted, run.bestAfter) << run.collected;
  }
  EXPECT_EQ(balance, 7);
  EXPECT_EQ(Store().GetLevelData("M1").PickupsCompleted, 0);

  moneyEvents.clear();
  // An unknown level and a negative count are both refused before anything is paid or announced.
  EXPECT_THROW(Store().SetCompletedRequiredPickups("Nowhere", 5), ProgressError);
  EXPECT_THROW(Store().SetCompletedRequiredPickups("M1", -1), std::invalid_argument);
  EXPECT_TRUE(moneyEvents.empty());
  EXPECT_EQ(Store().GetCrystalsCurrency(), 7);
}

TEST_F(PlayerDataPersistenceTest, CompletingLevelsIsStoredWithTheWorldsFlag) {
  Store().SetLevelToComplete("M1");
  EXPECT_TRUE(Store().HasCompletedLevel("M1"));
  // One of the two Meadows levels is still open, so the world's flag stays false. Finishing M2
  // sets it in the same stored file, with Canyons and the money untouched.
  EXPECT_FALSE(ReadPlayerData().Progress.Worlds[0].Completed);
  Store().SetLevelToComplete("M2");
  const PlayerData data = ReadPlayerData();
  EXPECT_TRUE(data.Progress.Worlds[0].Completed);
  EXPECT_FALSE(data.Progress.Worlds[1].Completed);
  EXPECT_FLOAT_EQ(data.Money, 100);

  const std::string before = FileText();
  EXPECT_THROW(Store().SetLevelToComplete("Nowhere"), ProgressError);
  // Asking whether an unknown level is completed throws, but asking for its world gives an empty
  // optional. Callers must handle the two differently.
  EXPECT_THROW(Store().HasCompletedLevel("Nowhere"), ProgressError);
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(Store().GetWorldName("C1"), "Canyons");
  EXPECT_EQ(Store().GetWorldName("Nowhere"), std::nullopt);
  EXPECT_EQ(Store().GetNextLevelInWorld("M1"), "M2");
}

TEST_F(PlayerDataPersistenceTest, AnInterruptedWriteLeavesTheOldProgress) {
  Store().SetLevelToComplete("M1");
  const std::string before = FileText();

  // Makes the next atomic write fail after its temporary file was written. It covers a single
  // write, so it is armed again before the money change below.
  fs::testing::FailNextAtomicWriteAfterTemp();
  EXPECT_THROW(Store().SetLevelToComplete("M2"), IoError);
  EXPECT_EQ(FileText(), before);
  EXPECT_TRUE(Store().HasCompletedLevel("M1"));
  // The failed change must not linger in memory either: a query after the error answers from the
  // old progress.
  EXPECT_FALSE(Store().HasCompletedLevel("M2"));

  fs::testing::FailNextAtomicWriteAfterTemp();
  EXPECT_THROW(Store().AdjustPlayerMoney(50), IoError);
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 100);
  EXPECT_TRUE(moneyEvents.empty()) << "a change that was not saved is not announced";
}

TEST_F(PlayerDataPersistenceTest, ADamagedFileStopsEveryOperation) {
  fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), R"({"Money":"lots"})");
  EXPECT_THROW(Store().GetPlayerMoney(), PlayerDataFileError);
  EXPECT_THROW(Store().AdjustPlayerMoney(1), PlayerDataFileError);
  EXPECT_THROW(Store().GetProgress(), PlayerDataFileError);
  // The unreadable text is left as it was. A store that fell back to defaults and saved them would
  // wipe out the player's data here.
  EXPECT_EQ(FileText(), R"({"Money":"lots"})");
  EXPECT_TRUE(moneyEvents.empty());
  fs::Delete(PlayerDataPersistence::PlayerDataPath());
  EXPECT_THROW(Store().GetPlayerMoney(), IoError) << "the store never creates the file";
}

// Queries may answer from a copy of the record kept while the file keeps its stamp; every answer
// must still be what the file says now.
TEST_F(PlayerDataPersistenceTest, QueriesSeeEveryChangeOfTheFile) {
  const std::string path = PlayerDataPersistence::PlayerDataPath();
  const std::string text = FileText();
  // Stops the test if the amount is not written as 100. Otherwise find would give npos, and
  // replace would throw for a position past the end.
  ASSERT_NE(text.find("100"), std::string::npos);
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 100);

  // Changed in place to the same size and given back its old modification time, as a tool that
  // keeps times does: only the change time tells, and a fresh file is never taken from a copy.
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  std::string edited = text;
  // Three digits replace three digits, so the file size can't give the edit away.
  edited.replace(edited.find("100"), 3, "900");
  fs::WriteText(path, edited);
  // The system call expects the access time first and the modification time second.
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 900);

  // With the copy kept at once: a replaced file, then a damaged one, are read again.
  struct KeptAtOnce {
    KeptAtOnce() { fs::testing::SetStampSettleNs(0); }
    ~KeptAtOnce() { fs::testing::SetStampSettleNs(3'000'000'000); }
  } keptAtOnce;
  // This query fills the kept copy with 900. Without it, the replaced file below would be read
  // fresh anyway and the check would prove nothing.
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 900);
  EXPECT_TRUE(Store().CanPlayLevel("M1"));
  edited.replace(edited.find("900"), 3, "12345");
  fs::WriteTextAtomic(path, edited);
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 12345);
  fs::WriteTextAtomic(path, R"({"Money":"lots"})");
  EXPECT_THROW(Store().CanPlayLevel("M1"), PlayerDataFileError);
  // Saving a whole record works over a damaged file, unlike AdjustPlayerMoney, which has to read
  // the old balance first.
  Store().SavePlayerData(PlayerData{});
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 0) << "the store's own write is read back";
}

TEST_F(PlayerDataPersistenceTest, PatchingTakesTheNewerCatalogueAndReappliesRewards) {
  Store().SetLevelToComplete("M1");
  Store().SetCompletedRequiredPickups("M1", 2);
  // The part starts out locked. It belongs to M1, which is already completed, so patching has to
  // unlock it although the level isn't finished again.
  WriteRewardFile(UnlockType::Rudder, "R_Fin");
  Progress newer;
  // M0 is put in front, so M1 moves from position 0 to 1. Its completion and 2 pickups follow only
  // if levels are matched by name. Canyons is absent here and disappears from the stored progress.
  newer.Worlds = {World("Meadows", {Level("M0"), Level("M1", false, {"R_Fin", "Rudder"}), Level("M2")})};

  Store().PatchProgress(newer);
  const PlayerData data = ReadPlayerData();
  EXPECT_FLOAT_EQ(data.Money, 100);
  ASSERT_EQ(data.Progress.Worlds.size(), 1u);
  ASSERT_EQ(data.Progress.Worlds[0].Levels.size(), 3u);
  EXPECT_TRUE(data.Progress.Worlds[0].Levels[1].Completed);
  EXPECT_EQ(data.Progress.Worlds[0].Levels[1].PickupsCompleted, 2);
  EXPECT_TRUE(IsUnlockedOnDisk(UnlockType::Rudder, "R_Fin"));

  const std::string before = FileText();
  Progress hostile;
  // A level name that climbs out of its folder is refused by the same error as a bad file, before
  // anything is written.
  hostile.Worlds = {World("Meadows", {Level("../../etc")})};
  EXPECT_THROW(Store().PatchProgress(hostile), PlayerDataFileError);
  Progress repeated;
  // The worlds have different names but share level X, which would make a lookup by level name
  // ambiguous.
  repeated.Worlds = {World("A", {Level("X")}), World("B", {Level("X")})};
  EXPECT_THROW(Store().PatchProgress(repeated), ProgressError);
  EXPECT_EQ(FileText(), before);
}

TEST_F(PlayerDataPersistenceTest, AddedWorldsGoAtTheEndUnderNamesOfTheirOwn) {
  Store().AddWorlds({World("Peaks", {Level("P1")})});
  ASSERT_EQ(Store().GetProgress().Worlds.size(), 3u);
  EXPECT_EQ(Store().GetWorldName("P1"), "Peaks");

  const std::string before = FileText();
  EXPECT_THROW(Store().AddWorlds({World("Peaks", {Level("P9")})}), ProgressError);
  // The world name is new, but M1 already belongs to Meadows. Level names must be unique across
  // all worlds, not just within one.
  EXPECT_THROW(Store().AddWorlds({World("Islands", {Level("M1")})}), ProgressError);
  EXPECT_EQ(FileText(), before);
}

TEST_F(PlayerDataPersistenceTest, AccessRulesReadTheStoredProgressAndPurchases) {
  // Changing this record alone does nothing to the store; the new rules count from SetProgress
  // onwards.
  Progress progress = Store().GetProgress();
  progress.Worlds[1].ProductID = "canyons_world";
  progress.Worlds[1].UnlockCost = 30;
  progress.Worlds[1].UnlockRequirements = {"Meadows"};
  Store().SetProgress(progress);

  EXPECT_TRUE(Store().CanPlayLevel("M1"));
  // Canyons requires Meadows, whose two levels are still open. Completing both meets the
  // requirement, and the product is then the one thing left to buy.
  EXPECT_FALSE(Store().IsWorldUnlocked("Canyons"));
  Store().SetLevelToComplete("M1");
  Store().SetLevelToComplete("M2");
  EXPECT_TRUE(Store().IsWorldUnlocked("Canyons"));
  EXPECT_FALSE(Store().CanPlayLevel("C1")) << "unlocked but not bought";
  Store().UnlockProduct("canyons_world");
  EXPECT_TRUE(Store().IsWorldBought(Store().GetProgress().Worlds[1]));
  EXPECT_TRUE(Store().CanPlayLevel("C1"));
  EXPECT_THROW(Store().IsWorldUnlocked("Atlantis"), ProgressError);
}

}  // namespace
}  // namespace sw
