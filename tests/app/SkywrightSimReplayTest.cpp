// skywright-sim play --record and skywright-sim replay, as a script runs them: a run written by
// one program replays in another process to the same end, and a bad run file gets one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/SimRunner.h"
#include "platform/core/Record.h"
#include "platform/core/TempFolder.h"

namespace sw {
namespace {

using testing::RunProgram;
using testing::SimRun;

class SkywrightSimReplayTest : public ::testing::Test {
 protected:
  SimRun Sim(const std::string& arguments) {
    return RunProgram(SKYWRIGHT_SIM_PATH,
                      "ALSOFT_DRIVERS=null SKYWRIGHT_RESOURCES='" + std::string(SW_RESOURCE_DIR) + "'",
                      arguments, folder_.File("stderr.txt"));
  }
  static std::string Plane(const std::string& name) {
    return "'" + std::string(SW_RESOURCE_DIR) + "/PremadePlanes/" + name + ".json'";
  }
  test::TempFolder folder_;
};

TEST_F(SkywrightSimReplayTest, ARecordedRunReplaysInAnotherProcessToTheSameHash) {
  const std::string run = folder_.File("run.skyrun");
  const SimRun played = Sim("play Level2-3 --plane " + Plane("Interceptor") +
                            " --throw 0,0.5 --axis HorizontalStick2=1 --record '" + run + "'");
  ASSERT_EQ(played.status, 0) << played.err;
  ASSERT_TRUE(fs::Exists(run));
  // Twice, each in a process of its own.
  std::string hash;
  for (int i = 0; i < 2; ++i) {
    const SimRun replayed = Sim("replay '" + run + "'");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    const Json report = ParseJson(replayed.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : report.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "outcome", "flightSteps", "recordedHash",
                                              "replayedHash", "same"}));
    EXPECT_EQ(report["level"], "Level2-3");
    EXPECT_EQ(report["outcome"], ParseJson(played.out)["outcome"]);
    EXPECT_EQ(report["replayedHash"], report["recordedHash"]);
    EXPECT_EQ(report["same"], true);
    if (i == 0) hash = report["replayedHash"];
    EXPECT_EQ(report["replayedHash"], hash);
  }
}

// The same flight flown by two processes is the same run, bit for bit (its hash included).
TEST_F(SkywrightSimReplayTest, TheSameFlightInTwoProcessesIsTheSameRun) {
  std::vector<std::vector<std::uint8_t>> runs;
  for (int i = 0; i < 2; ++i) {
    const std::string run = folder_.File("run" + std::to_string(i) + ".skyrun");
    const SimRun played = Sim("play Level1-3 --plane " + Plane("Biplane") +
                              " --throw 20,0.8 --axis HorizontalStick2=1 --record '" + run + "'");
    ASSERT_EQ(played.status, 0) << played.err;
    runs.push_back(fs::ReadBytes(run));
  }
  EXPECT_EQ(runs[0], runs[1]);
}

// A run recorded by another version of the game would not fly the same: it is refused, and says
// which version recorded it.
TEST_F(SkywrightSimReplayTest, ARunOfAnotherGameVersionIsRefused) {
  const std::string run = folder_.File("run.skyrun");
  ASSERT_EQ(Sim("play Level1-1 --plane " + Plane("Dart") + " --throw 20,0.6 --record '" + run + "'").status,
            0);
  std::string bytes = fs::ReadText(run);
  const std::string version = "\"gameVersion\":\"";
  const auto at = bytes.find(version);
  ASSERT_NE(at, std::string::npos);
  const auto end = bytes.find('"', at + version.size());
  const std::string other(end - at - version.size(), '9');  // as long as this version's name
  bytes.replace(at + version.size(), other.size(), other);
  fs::WriteText(run, bytes);
  const SimRun replayed = Sim("replay '" + run + "'");
  EXPECT_EQ(replayed.status, 1);
  EXPECT_TRUE(replayed.out.empty()) << replayed.out;
  EXPECT_NE(replayed.err.find("recorded by Skywright " + other + " and this is"), std::string::npos)
      << replayed.err;
  EXPECT_EQ(replayed.err.find('\n'), replayed.err.size() - 1) << replayed.err;
}

TEST_F(SkywrightSimReplayTest, BadInputEndsWithOneLine) {
  fs::WriteText(folder_.File("cut.skyrun"), "SKYRUN\r\n\x01");
  fs::WriteText(folder_.File("other.skyrun"), "not a run at all");
  struct Case {
    std::string arguments;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"replay", 2, "RUN.skyrun"},
      {"replay '" + folder_.File("none.skyrun") + "'", 1, "cannot be read"},
      {"replay '" + folder_.File("cut.skyrun") + "'", 1, "ends early"},
      {"replay '" + folder_.File("other.skyrun") + "'", 1, "not a Skywright run file"},
      {"play Level1-1 --plane " + Plane("Dart") + " --record ''", 2, "--record needs a file name"},
      {"play Level1-1 --grid --plane " + Plane("Dart") + " --record x.skyrun", 2, "leave out --grid"},
      // No throw: nothing flew, so nothing is recorded.
      {"play Level1-1 --plane " + Plane("Dart") + " --seconds 1 --record '" + folder_.File("no.skyrun") + "'",
       1, "was not recorded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const SimRun run = Sim(c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // one line
  }
  EXPECT_FALSE(fs::Exists(folder_.File("no.skyrun")));
}

}  // namespace
}  // namespace sw
