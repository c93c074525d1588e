// The built game and its data folder: one game per folder, scripts that must finish, and what a
// launch after a killed game puts right.
#include <gtest/gtest.h>

#include <string>

#include "app/SimRunner.h"
#include "platform/core/ChangeJournal.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "shared/GlobalNames.h"

namespace sw {
namespace {

using testing::RunProgram;
using testing::SimRun;

// Each test prepares a data folder inside its own temporary folder, starts the built game on it as
// a separate process, then judges the exit status, the error text and the files left behind. Game
// puts Data() in single quotes because the command line goes through a shell, and sends stderr to
// a file beside the data folder, so that capturing it leaves nothing in the folder under test.
// Whatever a launch should find there has to be written before Game is called.
class DataFolderTest : public ::testing::Test {
 protected:
  SimRun Game(const std::string& arguments) {
    const std::string environment = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SKYWRIGHT_RESOURCES='" +
                                    std::string(SW_RESOURCE_DIR) + "'";
    return RunProgram(SKYWRIGHT_GAME_PATH, environment,
                      "--headless --fixed-step --data-dir '" + Data() + "' " + arguments,
                      folder_.File("stderr.txt"));
  }
  std::string Data() const { return folder_.File("data"); }
  test::TempFolder folder_;
};

TEST_F(DataFolderTest, ASecondGameOnTheSameFolderIsTurnedAway) {
  FolderLock held(Data(), 0.0);  // as a running game holds it
  const SimRun run = Game("--scene MainMenu --frames 1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is in use by another Skywright game"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::Exists(fs::Join(Data(), "skywright.log")));  // it touched nothing
}

TEST_F(DataFolderTest, AScriptStillRunningWhenTheFramesRunOutFailsTheRun) {
  fs::WriteText(folder_.File("script.json"), R"({"steps": [{"wait": 2}, {"wait": 50}, {"log": "end"}]})");
  // Five frames get past the wait of 2 but end inside the wait of 50, which the message calls step
  // 2, counting from 1. The 60 frames of the second run cover both waits, 52 in all, and the log
  // step.
  const SimRun cut = Game("--scene MainMenu --frames 5 --input-script '" + folder_.File("script.json") + "'");
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.err.find("script not finished at step 2"), std::string::npos) << cut.err;
  const SimRun whole =
      Game("--scene MainMenu --frames 60 --input-script '" + folder_.File("script.json") + "'");
  EXPECT_EQ(whole.status, 0) << whole.err;
}

TEST_F(DataFolderTest, ALaunchCompletesTheChangeAKilledGameLeftAndRemovesItsTemporaryFiles) {
  fs::CreateDirectories(fs::Join(Data(), "SavedPlanes"));
  const std::string leftover = fs::Join(Data(), "SavedPlanes/.Hawk.json.999-0.tmp");
  fs::WriteText(leftover, "half a plane");
  JournalRecord change;
  change.What = "Selling Hawk";
  // The flag marks a file to remove, so its text is empty; the entry below carries the whole new
  // text instead.
  change.Files.push_back({"SavedPlanes/Hawk.json", true, ""});
  change.Files.push_back({"PlayerData.json", false, "{\"Money\":1234.5,\"Progress\":{\"Worlds\":[]}}"});
  // Hawk.json has to exist before the launch, or its absence afterwards would prove nothing.
  fs::WriteText(fs::Join(Data(), "SavedPlanes/Hawk.json"), "{}");
  fs::WriteText(fs::Join(Data(), "Journal.json"), WriteRecord(change));
  const SimRun run = Game("--frames 2");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(fs::Exists(fs::Join(Data(), "Journal.json")));
  EXPECT_FALSE(fs::Exists(leftover));
  EXPECT_FALSE(fs::Exists(fs::Join(Data(), "SavedPlanes/Hawk.json")));
  // The journalled money; the shipped worlds are merged into the empty progress afterwards.
  const std::string playerData = fs::ReadText(GlobalNames::PlayerDataPath(Data()));
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(playerData.rfind("{\"Money\":1234.5,", 0), 0u) << playerData;
}

}  // namespace
}  // namespace sw
