// skywright-sim fly and the body figures of inspect, run as a script would run them.
#include <gtest/gtest.h>

#include <filesystem>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/SimRunner.h"
#include "platform/core/Math.h"
#include "platform/core/Record.h"
#include "platform/core/Storage.h"
#include "platform/core/TempFolder.h"
#include "shared/PlaneRecords.h"

namespace sw {
namespace {

using testing::RunSim;
using testing::SimRun;

class SkywrightSimFlyTest : public ::testing::Test {
 protected:
  SimRun Sim(const std::string& arguments) { return RunSim(arguments, folder_.File("stderr.txt")); }
  // The glider of the flight tests: body, main wing, tail wing with an elevator, thruster.
  static std::string Glider() {
    return "'" + std::string(SW_RESOURCE_DIR) + "/../tests/data/FlightPlanes/FlightGlider.json'";
  }
  Json Fly(const std::string& options) {
    const SimRun run = Sim("fly " + Glider() + " " + options);
    EXPECT_EQ(run.status, 0) << run.err;
    ExpectScratchNotice(run.err);
    return run.status == 0 ? ParseJson(run.out) : Json::object();
  }
  // Without --data-dir the one line on stderr says which fresh data folder was used; it is gone
  // once the flight is over.
  static void ExpectScratchNotice(const std::string& err) {
    const std::string start = "skywright-sim: no --data-dir given; using a fresh data folder";
    EXPECT_EQ(err.rfind(start, 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    const std::size_t at = err.find("/skywright-sim-");
    ASSERT_NE(at, std::string::npos) << err;
    const std::size_t from = err.rfind(' ', at) + 1;
    EXPECT_FALSE(std::filesystem::exists(err.substr(from, err.find(' ', at) - from))) << err;
  }
  static std::vector<Json> Lines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(ParseJson(line));
    return lines;
  }
  static float F(const Json& j) { return j.get<float>(); }
  test::TempFolder folder_;
};

// The README's first flight: a shipped plane with painted parts, flown without a data folder.
TEST_F(SkywrightSimFlyTest, AShippedPlaneFliesWithoutADataFolder) {
  const SimRun run =
      testing::RunProgram(SKYWRIGHT_SIM_PATH, "SKYWRIGHT_RESOURCES='" + std::string(SW_RESOURCE_DIR) + "'",
                          "fly '" + std::string(SW_RESOURCE_DIR) + "/PremadePlanes/Dart.json' --seconds 1",
                          folder_.File("stderr.txt"));
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectScratchNotice(run.err);
  EXPECT_EQ(ParseJson(run.out)["steps"], 50);
}

// Thrown steeply into the ground the Dart breaks up entirely and is cleared away, root and all:
// the flight ends there, reported as the plane was last seen, its trace one line per step flown.
TEST_F(SkywrightSimFlyTest, APlaneThatBreaksUpEntirelyEndsItsFlightThere) {
  const std::string trace = folder_.File("wreck.jsonl");
  const SimRun run = testing::RunProgram(
      SKYWRIGHT_SIM_PATH, "SKYWRIGHT_RESOURCES='" + std::string(SW_RESOURCE_DIR) + "'",
      "fly '" + std::string(SW_RESOURCE_DIR) +
          "/PremadePlanes/Dart.json' --seconds 20 --ground -2 --angle -60 --velocity 30,-30 --trace '" +
          trace + "'",
      folder_.File("stderr.txt"));
  ASSERT_EQ(run.status, 0) << run.err;
  const Json report = ParseJson(run.out);
  const int steps = report["steps"].get<int>();
  EXPECT_GT(steps, 0);
  EXPECT_LT(steps, 1000);
  EXPECT_FLOAT_EQ(F(report["time"]), static_cast<float>(steps) * 0.02f);
  EXPECT_GT(F(report["position"][1]), -3);  // stopped at the ground
  // The step that cleared the plane away is counted but has no trace line: nothing was left.
  ASSERT_TRUE(report.contains("destroyedAtStep")) << run.out;
  EXPECT_EQ(report["destroyedAtStep"].get<int>(), steps - 1);
  EXPECT_EQ(Lines(fs::ReadText(trace)).size(), static_cast<std::size_t>(steps - 1));
}

TEST_F(SkywrightSimFlyTest, FlyReportsWhereThePlaneWent) {
  const Json report = Fly("--velocity 12,0 --steps 50");
  std::vector<std::string> keys;
  for (const auto& [key, value] : report.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"steps", "time", "position", "velocity", "rotation",
                                            "maxAltitude", "distance", "shots", "lostParts", "parts"}));
  EXPECT_EQ(report["steps"], 50);
  EXPECT_FLOAT_EQ(F(report["time"]), 1);
  EXPECT_GT(F(report["position"][0]), 5);  // on its way forward
  EXPECT_GE(F(report["distance"]), F(report["position"][0]));
  EXPECT_GE(F(report["maxAltitude"]), 0);
  EXPECT_TRUE(report["lostParts"].empty());
  ASSERT_EQ(report["parts"].size(), 5u);
  EXPECT_EQ(report["parts"][0]["PartID"], "00000000-0000-4000-8000-000000000001");
  EXPECT_FLOAT_EQ(F(report["parts"][0]["Durability"]), 100);
  EXPECT_EQ(Fly("--velocity 12,0 --steps 50"), report);  // the same flight every time
  EXPECT_EQ(Fly("--steps 0")["steps"], 0);
  EXPECT_EQ(Fly("--seconds 0.5")["steps"], 25);
}

TEST_F(SkywrightSimFlyTest, TheTraceHasOneLinePerStepWithEveryForce) {
  const std::string trace = folder_.File("trace.jsonl");
  Fly("--velocity 12,0 --steps 4 --axis HorizontalStick2=1 --trace '" + trace + "'");
  const std::vector<Json> lines = Lines(fs::ReadText(trace));
  ASSERT_EQ(lines.size(), 4u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(lines[k]["step"], k);
    EXPECT_NEAR(F(lines[k]["time"]), 0.02f * static_cast<float>(k), 1e-6f);
    ASSERT_EQ(lines[k]["parts"].size(), 5u);
    for (const Json& part : lines[k]["parts"]) {
      Vec2 sum(0);
      for (const char* force : {"drag", "lift", "inducedDrag", "thrust"}) {
        ASSERT_EQ(part[force].size(), 2u) << force;
        sum += Vec2(F(part[force][0]), F(part[force][1]));
      }
      EXPECT_NEAR(F(part["forceSum"][0]), sum.x, 1e-4f);  // unscaled parts: the plain sum
      EXPECT_NEAR(F(part["forceSum"][1]), sum.y, 1e-4f);
    }
  }
  // Step 0 is the launch itself.
  EXPECT_EQ(lines[0]["position"], Json::array({0.0, 0.0}));
  EXPECT_EQ(lines[0]["velocity"], Json::array({12.0, 0.0}));
  const Json& body = lines[1]["parts"][0];
  EXPECT_EQ(body["lift"], Json::array({0.0, 0.0}));  // a body has no lift
  EXPECT_LT(F(body["drag"][0]), 0);
  const Json& wing = lines[1]["parts"][1];
  EXPECT_GT(F(wing["lift"][1]), 10);
  const Json& thruster = lines[1]["parts"][4];
  EXPECT_GT(F(thruster["thrust"][0]), 10);  // held at full throttle
}

TEST_F(SkywrightSimFlyTest, GroundWindGravityAndAngleChangeTheFlight) {
  const Json still = Fly("--velocity 12,0 --steps 100");
  const Json headWind = Fly("--velocity 12,0 --steps 100 --wind -6,0");
  EXPECT_GT(F(headWind["maxAltitude"]), F(still["maxAltitude"]));
  const Json weightless = Fly("--velocity 12,0 --steps 100 --gravity 0");
  EXPECT_GT(F(weightless["position"][1]), F(still["position"][1]));
  const Json turned = Fly("--steps 1 --angle 30");
  EXPECT_NEAR(F(turned["rotation"]), 30, 0.5f);
  // Into the ground: stopped there, and the impact costs durability.
  const Json crash = Fly("--velocity 0,-25 --steps 100 --ground -2");
  EXPECT_GT(F(crash["position"][1]), -3);
  float lost = 0;
  for (const Json& part : crash["parts"]) lost += 100 - F(part["Durability"]);
  EXPECT_GT(lost, 0);
}

TEST_F(SkywrightSimFlyTest, APlaneWithoutMassOrAreaStillFliesFinitely) {
  PlaneTreeJsonFormat plane = ReadRecord<PlaneTreeJsonFormat>(
      fs::ReadText(std::string(SW_RESOURCE_DIR) + "/../tests/data/FlightPlanes/FlightGlider.json"));
  for (auto& p : plane.PlaneParts) {
    p.SurfaceArea = 0;
    p.AreaCrossSectionX = -1;
    p.Strength = 0;
  }
  const std::string file = folder_.File("Broken.json");
  fs::WriteTextAtomic(file, WriteRecord(plane));
  const SimRun run =
      Sim("fly '" + file + "' --velocity 10,5 --steps 200 --ground -3 --axis HorizontalStick2=1");
  ASSERT_EQ(run.status, 0) << run.err;  // a non-finite number could not be written at all
  const Json report = ParseJson(run.out);
  EXPECT_EQ(report["lostParts"].size(), 4u);  // nothing holds: every part but the root is off
}

// A dive into the ground wears the Dart's body out, which destroys the whole plane: the flight
// ends at that step (it used to read the destroyed plane and crash), with every part lost.
TEST_F(SkywrightSimFlyTest, APlaneDestroyedOnTheWayEndsTheFlightThere) {
  const std::string trace = folder_.File("crash.jsonl");
  const SimRun run =
      testing::RunProgram(SKYWRIGHT_SIM_PATH, "SKYWRIGHT_RESOURCES='" + std::string(SW_RESOURCE_DIR) + "'",
                          "fly '" + std::string(SW_RESOURCE_DIR) +
                              "/PremadePlanes/Dart.json' --seconds 60 --velocity 60,-25 --ground -4 --axis "
                              "VerticalStick1=-1 --trace '" +
                              trace + "'",
                          folder_.File("stderr.txt"));
  ASSERT_EQ(run.status, 0) << run.err;
  const Json report = ParseJson(run.out);
  ASSERT_TRUE(report.contains("destroyedAtStep")) << run.out;
  const long long at = report["destroyedAtStep"].get<long long>();
  EXPECT_GT(at, 0);
  EXPECT_EQ(report["steps"].get<long long>(), at + 1);
  EXPECT_TRUE(report["parts"].empty());
  EXPECT_EQ(report["lostParts"].size(), 3u);  // the Dart's three parts
  EXPECT_GT(F(report["position"][0]), 0);
  EXPECT_EQ(Lines(fs::ReadText(trace)).size(), static_cast<std::size_t>(at));  // the steps it flew whole
}

TEST_F(SkywrightSimFlyTest, InspectGivesTheBodyFigures) {
  const SimRun run = Sim("inspect " + Glider());
  ASSERT_EQ(run.status, 0) << run.err;
  const Json report = ParseJson(run.out);
  // 0.5 + 0.48 + 0.16 + 0.1 + 0.5
  EXPECT_FLOAT_EQ(F(report["mass"]), 1.74f);
  ASSERT_EQ(report["centerOfMass"].size(), 2u);
  EXPECT_NEAR(F(report["centerOfMass"][0]), 0.0356322f, 1e-6f);
  EXPECT_NEAR(F(report["centerOfMass"][1]), 0.0350575f, 1e-6f);
  ASSERT_EQ(report["inertia"].size(), 3u);
  EXPECT_NEAR(F(report["inertia"][2]), 0.5330117f, 1e-6f);
  EXPECT_LT(F(report["inertia"][0]), F(report["inertia"][2]));
}

TEST_F(SkywrightSimFlyTest, MalformedOptionsEndWithOneLine) {
  for (const char* bad :
       {"--steps -1", "--steps 2.5", "--steps x", "--seconds -1", "--seconds 1 --steps 2", "--velocity 1",
        "--velocity a,b", "--velocity 1,2,3", "--angle nan", "--wind 1", "--ground inf", "--gravity",
        "--axis Foo=1", "--axis VerticalStick1", "--axis VerticalStick1=x",
        "--axis AButton=1 --axis AButton=0", "--speed 3", "--angle 1 --angle 2"}) {
    SCOPED_TRACE(bad);
    const SimRun run = Sim("fly " + Glider() + " " + bad);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  for (const std::string& bad :
       {std::string("fly '") + folder_.File("Absent.json") + "'",
        "fly " + Glider() + " --trace '" + folder_.File("no/such/folder/trace.jsonl") + "'"}) {
    SCOPED_TRACE(bad);
    const SimRun run = Sim(bad);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  }
  EXPECT_NE(Sim("--help").out.find("fly PLANE.json"), std::string::npos);
}

// The throw is announced as a level's launch point announces it, so a gun bound to a held axis
// fires in the air; without the axis it stays silent.
TEST_F(SkywrightSimFlyTest, AGunOnAHeldAxisFiresAfterTheThrow) {
  Json plane =
      ParseJson(fs::ReadText(std::string(SW_RESOURCE_DIR) + "/../tests/data/FlightPlanes/FlightGlider.json"));
  Json gun = plane["PlaneParts"][1];
  gun["TemplateName"] = "FlightGun";
  gun["PartID"] = "00000000-0000-4000-8000-0000000000a1";
  gun["ParentID"] = plane["PlaneParts"][0]["PartID"];
  gun["UIAxisName"] = "AButton";
  plane["PlaneParts"].push_back(gun);
  plane["StructuralParts"].push_back(Json{{"PartID", gun["PartID"]}});
  const std::string file = folder_.File("GunGlider.json");
  fs::WriteText(file, WriteJson(plane));
  for (const auto& [axis, fires] : {std::pair{" --axis AButton=1", true}, std::pair{"", false}}) {
    const SimRun run = Sim("fly '" + file + "' --velocity 8,0 --seconds 2" + axis);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json report = ParseJson(run.out);
    if (fires)
      EXPECT_GE(report["shots"].get<int>(), 2);
    else
      EXPECT_EQ(report["shots"].get<int>(), 0);
  }
}

}  // namespace
}  // namespace sw
