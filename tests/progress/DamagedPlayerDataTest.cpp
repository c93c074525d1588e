// A damaged PlayerData.json at launch: kept aside, the last good copy put back, the player told.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "platform/core/LaunchNotices.h"

namespace sw {
namespace {

// Runs the launch check of the player data against real files in the test's folder. A file that
// reads well is copied beside itself; a later unreadable one is moved aside and replaced by that
// copy, or by nothing when there is none. The launch notices are shared by all tests, so each test
// empties them before the check it measures.
class DamagedPlayerDataTest : public test::ProgressTest {
 protected:
  std::string Path() const { return PlayerDataPersistence::PlayerDataPath(); }
  std::vector<std::string> Aside() const { return fs::List(folder.Path(), "PlayerData.json.damaged-*"); }
};

TEST_F(DamagedPlayerDataTest, ASoundFileBecomesTheLastGoodCopyAndADamagedOneIsReplacedByIt) {
  WriteProgress({test::World("Fields", {test::Level("Meadow", true)})}, 321.5f);
  LaunchNotices::Take();
  PlayerDataPersistence::CheckFileAtLaunch();
  EXPECT_EQ(fs::ReadText(Path() + ".last-good"), fs::ReadText(Path()));
  EXPECT_FALSE(LaunchNotices::Any());

  fs::WriteText(Path(), "{\"Money\":");  // torn by hand or by a disk fault
  PlayerDataPersistence::CheckFileAtLaunch();
  EXPECT_FLOAT_EQ(Store().GetPlayerMoney(), 321.5f);
  EXPECT_TRUE(Store().HasCompletedLevel("Meadow"));
  ASSERT_EQ(Aside().size(), 1u);
  EXPECT_EQ(fs::ReadText(folder.File(Aside()[0])), "{\"Money\":");
  const auto notices = LaunchNotices::Take();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("restored from its last good copy"), std::string::npos) << notices[0];
}

TEST_F(DamagedPlayerDataTest, WithoutAGoodCopyTheDamagedFileIsKeptAsideAndThePlayerTold) {
  LaunchNotices::Take();
  // This opens 100000 arrays and closes none, so the text is both invalid and extremely deep, and
  // the check still has to return normally from it.
  fs::WriteText(Path(), std::string(100000, '['));
  PlayerDataPersistence::CheckFileAtLaunch();
  EXPECT_FALSE(fs::Exists(Path()));  // provisioning starts the default one
  ASSERT_EQ(Aside().size(), 1u);
  const auto notices = LaunchNotices::Take();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("'" + Aside()[0] + "'"), std::string::npos) << notices[0];
}

}  // namespace
}  // namespace sw
