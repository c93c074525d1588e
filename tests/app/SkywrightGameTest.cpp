// The built game, started headless as a player's launcher or a script would start it.
#include <gtest/gtest.h>

#include <string>

#include "app/SimRunner.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "shared/GlobalNames.h"

namespace sw {
namespace {

using testing::RunProgram;
using testing::SimRun;

class SkywrightGameTest : public ::testing::Test {
 protected:
  // The game on the shipped resources, without a window or a sound device, saving into folder_.
  SimRun Game(const std::string& arguments) {
    const std::string environment = "SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null SKYWRIGHT_RESOURCES='" +
                                    std::string(SW_RESOURCE_DIR) + "'";
    return RunProgram(SKYWRIGHT_GAME_PATH, environment,
                      "--headless --data-dir '" + folder_.File("data") + "' " + arguments,
                      folder_.File("stderr.txt"));
  }
  test::TempFolder folder_;
};

// A screen opened straight away with --scene finds the catalogue, planes and paints a normal
// launch restores, so the menu's plane on show is built whole, paint and all.
TEST_F(SkywrightGameTest, AScreenOpenedStraightAwayFindsTheGamesFiles) {
  const SimRun run = Game("--scene MainMenu --frames 3");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("cannot be built"), std::string::npos) << run.err;
  const std::string data = folder_.File("data");
  EXPECT_TRUE(fs::Exists(GlobalNames::PlayerDataPath(data)));
  EXPECT_TRUE(fs::Exists(GlobalNames::SavedPremadePlanesPath(data)));
  EXPECT_TRUE(fs::Exists(GlobalNames::SavedTexturesPath(data)));
}

TEST_F(SkywrightGameTest, AnUnknownSceneEndsWithOneLine) {
  const SimRun run = Game("--scene NoSuchScreen --frames 1");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "skywright: there is no scene named 'NoSuchScreen'\n");
}

}  // namespace
}  // namespace sw
