// A phone that dies in the middle of a purchase, a sale or a level reward: the change runs in a
// child process that kills itself (SIGKILL) at its 1st, 2nd, 3rd ... fsync, rename, delete or
// preference commit, until one run gets through. After each kill the next launch's recovery runs
// and the player's files must show the state before or the state after, never half of it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "economy/MoneyDesk.h"
#include "platform/core/ChangeJournal.h"
#include "platform/core/LaunchNotices.h"
#include "platform/core/Preferences.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw {
namespace {

using test::EconomyFixture;
using test::MakeSamplePlane;

class CrashConsistencyTest : public EconomyFixture {
 protected:
  // Runs `change` in a child killed at its `n`th sync point; true when it was killed, false when
  // it finished first.
  static bool RunKilledAt(int n, const std::function<void()>& change) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      fs::testing::KillAtSyncPoint(n);
      try {
        change();
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the change failed at sync point " << n;
    return false;
  }

  // What the next launch does before anything reads the files.
  void Relaunch() {
    PreferenceStore::Reopen(data().File("preferences.sqlite"));
    FirstTimeLaunchSequence::RecoverInterruptedChanges();
    LaunchNotices::Take();
  }

  // Temporary files and the journal left anywhere in the folder.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data().Path())) {
      const std::string name = entry.path().filename().string();
      if (fs::IsInterruptedWriteName(name) || name == ChangeJournal::kFileName) found.push_back(name);
    }
    return found;
  }

  // Kills the change at every sync point in turn; `setUp` puts the starting state back before
  // each run and `check` returns whether the relaunched state is the one after the change (it
  // fails the test itself for a state that is neither). Both outcomes must be seen.
  void KillAtEverySyncPoint(const std::function<void()>& setUp, const std::function<void()>& change,
                            const std::function<bool()>& check) {
    std::set<bool> outcomes;
    int n = 1;
    for (;; ++n) {
      setUp();
      const bool killed = RunKilledAt(n, change);
      Relaunch();
      SCOPED_TRACE("killed at sync point " + std::to_string(n));
      outcomes.insert(check());
      EXPECT_EQ(Leftovers(), std::vector<std::string>{});
      if (!killed || ::testing::Test::HasFailure()) break;
      ASSERT_LT(n, 100) << "the change never finished";
    }
    EXPECT_GT(n, 3) << "too few sync points: the kill hook is not reached";
    EXPECT_EQ(outcomes, (std::set<bool>{false, true}));
  }
};

TEST_F(CrashConsistencyTest, APurchaseIsPaidForExactlyWhenItsPlaneIsSaved) {
  SceneObject* root = Build(MakeSamplePlane("Unused"));
  PlanePresentationData record;
  record.PlaneName = "Falcon";
  KillAtEverySyncPoint(
      [&] {
        SetMoney(500);
        fs::Delete(SavedPlaneFile("Falcon"));
      },
      [&] { MoneyDesk::PayAndSave(root, record, 62.5f, true); },
      [&] {
        const bool saved = fs::Exists(SavedPlaneFile("Falcon"));
        const float money = Money();
        EXPECT_FLOAT_EQ(money, saved ? 437.5f : 500.0f);
        if (saved) {
          EXPECT_NO_THROW(PlaneTreePersistence::Instance().LoadPlaneTreeJson(
              UtilsPersistence::SavedPlanesPath(), "Falcon"));
        }
        return saved;
      });
}

TEST_F(CrashConsistencyTest, ASaleIsRefundedExactlyWhenItsPlaneIsGone) {
  KillAtEverySyncPoint(
      [&] {
        SetMoney(500);
        WriteSavedPlane(MakeSamplePlane("Glider"));
      },
      [&] { MoneyDesk::DeleteAndPay("Glider", 31.25f); },
      [&] {
        const bool sold = !fs::Exists(SavedPlaneFile("Glider"));
        EXPECT_FLOAT_EQ(Money(), sold ? 531.25f : 500.0f);
        return sold;
      });
}

TEST_F(CrashConsistencyTest, ALevelRewardPaysItsCrystalsExactlyWhenTheRunIsRecorded) {
  const auto pickups = [] {
    return PlayerDataPersistence::Instance().GetLevelData("Meadow").PickupsCompleted;
  };
  KillAtEverySyncPoint(
      [&] {
        PlayerData data;
        data.Money = 500;
        WorldData world;
        world.Name = "Fields";
        LevelData level;
        level.Name = "Meadow";
        level.TotalPickups = 5;
        world.Levels.push_back(level);
        data.Progress.Worlds.push_back(world);
        fs::WriteTextAtomic(PlayerDataPersistence::PlayerDataPath(), WriteRecord(data));
        PreferenceStore::Instance().SetInt("CrystalCurrency", 10);
        PreferenceStore::Instance().Save();
      },
      [&] { PlayerDataPersistence::Instance().SetCompletedRequiredPickups("Meadow", 3); },
      [&] {
        const bool recorded = pickups() == 3;
        EXPECT_EQ(PlayerDataPersistence::Instance().GetCrystalsCurrency(), recorded ? 13 : 10);
        if (!recorded) {
          EXPECT_EQ(pickups(), 0);
        }
        return recorded;
      });
}

}  // namespace
}  // namespace sw
