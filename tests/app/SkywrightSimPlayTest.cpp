// skywright-sim play, run as a level designer or CI runs it: one JSON report of the level played
// through its real launch point, and one clear line for bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SimRunner.h"
#include "platform/core/Record.h"
#include "platform/core/TempFolder.h"

namespace sw {
namespace {

using testing::RunProgram;
using testing::SimRun;

class SkywrightSimPlayTest : public ::testing::Test {
 protected:
  SimRun Play(const std::string& arguments) {
    return RunProgram(SKYWRIGHT_SIM_PATH,
                      "ALSOFT_DRIVERS=null SKYWRIGHT_RESOURCES='" + std::string(SW_RESOURCE_DIR) + "'",
                      "play " + arguments, folder_.File("stderr.txt"));
  }
  static std::string Dart() { return "'" + std::string(SW_RESOURCE_DIR) + "/PremadePlanes/Dart.json'"; }
  test::TempFolder folder_;
};

TEST_F(SkywrightSimPlayTest, APlayedLevelReportsItsOutcomeAndMoney) {
  const SimRun run =
      Play("Level1-1 --plane " + Dart() + " --throw 20,0.4 --data-dir '" + folder_.Path() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const Json report = ParseJson(run.out);
  std::vector<std::string> keys;
  for (const auto& [key, value] : report.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"level", "outcome", "seconds", "pickups", "requiredPickups",
                                            "kills", "reward", "moneyBefore", "moneyAfter", "partsLost",
                                            "distance", "hitsTaken", "damageTaken", "projectilesFired"}));
  EXPECT_EQ(report["outcome"], "completed");
  EXPECT_EQ(report["projectilesFired"], 0);  // a meadow without cannons
  EXPECT_FLOAT_EQ(report["moneyAfter"].get<float>() - report["moneyBefore"].get<float>(), 5);
  // The data folder given keeps the result.
  EXPECT_NE(fs::ReadText(folder_.File("PlayerData.json")).find("\"Name\":\"Level1-1\""), std::string::npos);
}

TEST_F(SkywrightSimPlayTest, TheHazardCountersAreThoseOfTheLevelPlayed) {
  const std::string interceptor = "'" + std::string(SW_RESOURCE_DIR) + "/PremadePlanes/Interceptor.json'";
  // A throw that wins the ridge with a cannon ball taken on the way.
  const SimRun run = Play("Level2-3 --plane " + interceptor + " --throw 0,0.4 --axis HorizontalStick2=1");
  ASSERT_EQ(run.status, 0) << run.err;
  const Json report = ParseJson(run.out);
  EXPECT_EQ(report["outcome"], "completed");
  EXPECT_GT(report["projectilesFired"].get<int>(), 0);  // the ridge's cannons fired at the plane
  EXPECT_GE(report["hitsTaken"].get<int>(), 1);
  EXPECT_GT(report["damageTaken"].get<float>(), 0);
  EXPECT_EQ(report["partsLost"], 0);  // the steel jet takes a ball
}

TEST_F(SkywrightSimPlayTest, BadInputEndsWithOneLine) {
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"NoSuchLevel --plane " + Dart(), 1, "no level scene named 'NoSuchLevel'"},
      {"Level1-1", 2, "needs --plane"},
      {"Level1-1 --plane " + Dart() + " --throw 30", 2, "ANGLE_DEG,POWER"},
      {"Level1-1 --plane " + Dart() + " --grid --throw 30,1", 2, "--grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const SimRun run = Play(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace sw
