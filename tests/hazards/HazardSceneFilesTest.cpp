// Hazards read from scene files: list references and curves, and the bad values a scene may not
// give them (each refused at load, naming the file and the member, with nothing built).
#include <filesystem>

#include "HazardsTestSupport.h"
#include "hazards/AimAtPredictive.h"
#include "hazards/Cannon.h"
#include "hazards/MoveOnPath.h"
#include "hazards/WindZone.h"
#include "platform/core/Engine.h"
#include "platform/core/Storage.h"

namespace sw::test {
namespace {

// Scene text is assembled from fragments and handed to the loader, with the component under test
// always on objects[0]. Refusals are judged by the text of the SceneFileError, successes by the
// built components and by which objects their references resolve to. The last test goes through
// the engine and a scene file on disk instead, to see what a failed load does to a scene that is
// already running.
Json Scene1(const std::string& componentJson, const std::string& extraObjects = "") {
  return Json::parse(R"({"objects": [{"name": "Hazard", "components": [)" + componentJson + "]}" +
                     extraObjects + "]}");
}

// Begins with a comma because it is spliced in straight after the hazard's closing brace. A and B
// become objects[1] and objects[2].
const char* kPoints = R"(, {"name": "A", "position": [5, 0, 0]}, {"name": "B", "position": [5, 5, 0]})";

TEST(HazardSceneFiles, BadValuesAreRefusedNamingTheFileAndMember) {
  const struct {
    const char* component;
    const char* member;  // expected in the message
  } cases[] = {
      {R"({"type": "WindZone", "cycleTimeSeconds": 0})", "(WindZone).cycleTimeSeconds"},
      {R"({"type": "WindZone", "cycleTimeSeconds": -5})", "(WindZone).cycleTimeSeconds"},
      {R"({"type": "WindZone", "windSpeedOverTime": {"keys": []}})", "(WindZone).windSpeedOverTime.keys"},
      {R"({"type": "WindZone", "maxWindMeterPerSecond": 1e39})", "(WindZone).maxWindMeterPerSecond"},
      {R"({"type": "Cannon", "fireDelay": -1})", "(Cannon).fireDelay"},
      {R"({"type": "Cannon", "warningLead": -0.5})", "(Cannon).warningLead"},
      {R"({"type": "Cannon", "projectileVelocity": -1e300})", "(Cannon).projectileVelocity"},
      {R"({"type": "AimAtPredictive", "projectileSpeed": -2})", "(AimAtPredictive).projectileSpeed"},
      {R"({"type": "AimAtPredictive", "rotationPrediction": {"aimHeight": 1e40}})",
       "(AimAtPredictive).rotationPrediction.aimHeight"},
      {R"({"type": "MoveOnPath", "constantSpeed": false, "points": ["A", "B"],
           "speeds": [{"keys": [[0, 1]]}]})",
       "(MoveOnPath).speeds"},
      {R"({"type": "MoveOnPath", "speeds": [{"keys": [[0, 1], [1, "fast"]]}]})",
       "(MoveOnPath).speeds[0].keys[1][1]"},
      {R"({"type": "MoveOnPath", "points": ["A", "Nowhere"]})", "(MoveOnPath).points[1]"},
      {R"({"type": "SplineTemplatePlacer", "placementCurve": {}})",
       "(SplineTemplatePlacer).placementCurve.keys"},
      {R"({"type": "Projectile", "explosionRadius": -1})", "(Projectile).explosionRadius"},
  };
  // The points are added to every case so that "A" and "B" resolve and "Nowhere" is the one name
  // that cannot. 1e39, 1e40 and -1e300 are valid JSON doubles but lie beyond the float range of
  // about 3.4e38.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    try {
      BuildSceneObjects(Scene1(c.component, kPoints), "scene 'Level2-3'");
      // Reached only if nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "loaded";
    } catch (const SceneFileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("scene 'Level2-3'"), std::string::npos) << message;
      // Object, component and member are matched as one string, so the path must be exact up to
      // its end: speeds[0].keys[1][1] is the "fast" in the second key. Text may follow it.
      EXPECT_NE(message.find(std::string("objects[0].components[0] ") + c.member), std::string::npos)
          << message;
    }
  }
}

TEST(HazardSceneFiles, ListsOfReferencesAndCurvesAreRead) {
  // The two curves spell their keys differently, as [time, value] pairs and as objects; both forms
  // must be read.
  const auto objects = BuildSceneObjects(Scene1(R"({"type": "MoveOnPath", "constantSpeed": false,
      "points": ["A", "B"], "speeds": [{"keys": [[0, 1], [1, 3]]}, {"keys": [{"time": 0, "value": 2}]}]})",
                                                kPoints),
                                         "test");
  const auto* mover = objects[0]->GetComponent<MoveOnPath>();
  ASSERT_EQ(mover->points.size(), 2u);
  EXPECT_EQ(mover->points[0].Object(), objects[1].get());
  EXPECT_EQ(mover->points[1].Object(), objects[2].get());
  ASSERT_EQ(mover->speeds.size(), 2u);
  // Halfway between the keys (0, 1) and (1, 3) the value is 2. The second curve has a single key,
  // whose value 2 also holds at 7, far past it.
  EXPECT_FLOAT_EQ(mover->speeds[0].Evaluate(0.5f), 2);
  EXPECT_FLOAT_EQ(mover->speeds[1].Evaluate(7), 2);
  // A clone keeps the list pointing into itself.
  auto copy = Scene::CloneLoose(*objects[0]);
  // B lies outside the cloned tree, so the copy's reference still leads to the original B.
  EXPECT_EQ(copy->GetComponent<MoveOnPath>()->points[1].Object(), objects[2].get());
}

class HazardSceneLoadTest : public HazardsFixture {};

// A level whose hazard is wrong does not load at all: the running scene stays as it was.
TEST_F(HazardSceneLoadTest, ABadHazardLeavesTheRunningSceneAlone) {
  TempFolder resources;
  std::filesystem::create_directories(resources.File("Scenes"));
  // "Fine" stands before the faulty object, so a loader that built objects while reading would
  // leave it behind in the scene.
  fs::WriteText(resources.File("Scenes/Windy.json"),
                R"({"objects": [{"name": "Fine"}, {"name": "Wind", "components": [{"type": "BoxCollider"},
                   {"type": "WindZone", "cycleTimeSeconds": 0}]}]})");
  scene().CreateObject("Before");
  // The root must point at the temporary folder before the load, since "Windy" exists only there.
  Resources::SetRoot(resources.Path());
  try {
    Engine::Get().LoadSceneNow("Windy");
    ADD_FAILURE() << "loaded";
  } catch (const SceneFileError& e) {
    EXPECT_NE(std::string(e.what()).find("scene 'Windy'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("cycleTimeSeconds"), std::string::npos) << e.what();
  }
  EXPECT_NE(scene().Find("Before"), nullptr);
  EXPECT_EQ(scene().Find("Fine"), nullptr);
}

}  // namespace
}  // namespace sw::test
