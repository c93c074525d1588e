// The flight drawn in front of the plane on the bench: run beside the workshop without touching
// it, in slices, only after a change has been let go of, and never a NaN.
#include <chrono>
#include <cmath>
#include <memory>

#include "WorkshopTestSupport.h"
#include "flight/PlaneRootPhysics.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/Toggle.h"
#include "workshop/FlightPrediction.h"
#include "workshop/PredictedFlightPath.h"

namespace sw::test {
namespace {

class PredictedFlightPathTest : public WorkshopFixture {
 protected:
  // Runs a prediction of the active plane to its end.
  static std::unique_ptr<FlightPrediction> Predict(SceneObject* root) {
    auto run = std::make_unique<FlightPrediction>();
    const auto plane = PlaneTreePersistence::Instance().CreateJsonFormatFromPlane(root);
    EXPECT_TRUE(run->Start(*plane, Vec2(24.6f, 4.3f)));
    for (int slice = 0; slice < 10000 && !run->Advance(std::chrono::microseconds(500)); ++slice) {
    }
    return run;
  }
  static std::size_t ObjectCount(const Scene& scene) {
    std::size_t n = 0;
    scene.VisitAll([&n](SceneObject&) {
      ++n;
      return true;
    });
    return n;
  }
};

TEST_F(PredictedFlightPathTest, RunsBesideTheWorkshopWithoutTouchingIt) {
  SceneObject* root = BuildPlane({{"S_PaperBody"}, {"L_PaperWing", 0, {0.05f, 0.05f}}});
  const Vec3 before = root->GetTransform().Position();
  const std::size_t objects = ObjectCount(scene());
  int launches = 0, planeChanges = 0;
  bus().PlaneLaunchedEvent.AddListener([&launches](SceneObject*) { ++launches; });
  bus().ActivePlaneChangedEvent.AddListener(
      [&planeChanges](SceneObject*, PlanePresentationData*, bool) { ++planeChanges; });

  const std::unique_ptr<FlightPrediction> predicted = Predict(root);
  const FlightPrediction& run = *predicted;
  EXPECT_TRUE(run.Complete());
  EXPECT_EQ(run.StepsRun(), FlightPrediction::kSteps);
  EXPECT_EQ(run.Path().size(), static_cast<std::size_t>(FlightPrediction::kSteps));
  EXPECT_GT(run.Path().back().position.x, 20);  // thrown forward, it flew forward

  // The workshop's scene, plane, services and clock are as they were.
  EXPECT_EQ(&Engine::Get().ActiveScene(), &scene());
  EXPECT_EQ(ObjectCount(scene()), objects);
  EXPECT_EQ(ActivePlaneManager::Instance().GetActivePlane().root, root);
  EXPECT_EQ(root->GetTransform().Position(), before);
  EXPECT_EQ(root->GetComponent<PlaneRootPhysics>(), nullptr);
  EXPECT_EQ(launches, 0);
  EXPECT_EQ(planeChanges, 0);
}

TEST_F(PredictedFlightPathTest, PlanesWithoutWingsOrOfOnePartGiveAPathWithoutNaN) {
  const std::vector<std::vector<PlanePiece>> planes = {
      {{"S_PaperBody"}},
      {{"S_PaperBody"}, {"T_RubberProp", 0, {0.4f, 0}}},
  };
  for (const auto& pieces : planes) {
    SceneObject* root = BuildPlane(pieces);
    const std::unique_ptr<FlightPrediction> predicted = Predict(root);
    const FlightPrediction& run = *predicted;
    ASSERT_TRUE(run.Complete());
    for (const FlightPrediction::Point& p : run.Path())
      ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y));
    EXPECT_TRUE(std::isfinite(run.Distance()));
    ActivePlaneManager::Instance().DeleteActivePlane();
    RunFrames(1);
  }
}

TEST_F(PredictedFlightPathTest, IsDrawnAfterTheChangeIsLetGoOfAndFollowsTheToggle) {
  MakeCamera();
  auto* toggle = scene().CreateObject("Toggle")->AddComponent<Toggle>();
  auto* path = scene().CreateObject("Path")->AddComponent<PredictedFlightPath>();
  path->toggle.Set(toggle);
  // A whole run a frame however busy the machine, so that the test counts frames only.
  path->sliceMicroseconds = 60 * 1000 * 1000;
  SceneObject* root = BuildPlane({{"S_PaperBody"}, {"L_PaperWing", 0, {0.05f, 0.05f}}});
  RunFrames(2);
  EXPECT_TRUE(path->DrawnDots().empty());  // the toggle is off
  EXPECT_FALSE(path->Prediction().Running());

  toggle->isOn = true;
  RunFrames(1);
  ASSERT_FALSE(path->DrawnDots().empty());
  // Drawn in front of the plane (its nose along +x), within reach.
  const Vec3 last = path->DrawnDots().back();
  EXPECT_GT(last.x, root->GetTransform().Position().x);
  EXPECT_LE(glm::length(last - root->GetTransform().Position()), path->maxExtent + 1e-3f);

  // While a part is being placed nothing new runs; letting go starts a run.
  modes().SetTouchMode(TouchMode::PartPlacing, nullptr);
  bus().PlaneModifiedEvent.Invoke();
  RunFrames(1);
  EXPECT_FALSE(path->Prediction().Running());
  modes().SetTouchMode(TouchMode::Default, nullptr);
  path->sliceMicroseconds = path->firstSliceMicroseconds = 1;  // now in slices: the run takes frames
  RunFrames(1);
  EXPECT_TRUE(path->Prediction().Running());
  EXPECT_LT(path->Prediction().StepsRun(), FlightPrediction::kSteps);

  toggle->isOn = false;
  RunFrames(1);
  EXPECT_TRUE(path->DrawnDots().empty());
  EXPECT_FALSE(path->Prediction().Running());
  int shown = 0;
  for (const LineRenderer* l : scene().FindComponents<LineRenderer>()) shown += l->Enabled() ? 1 : 0;
  EXPECT_EQ(shown, 0);
}

TEST_F(PredictedFlightPathTest, TheNewPathIsDrawnAsItGrowsWithinReach) {
  MakeCamera();
  auto* path = scene().CreateObject("Path")->AddComponent<PredictedFlightPath>();
  path->sliceMicroseconds = path->firstSliceMicroseconds = 1;  // about a step a frame
  SceneObject* root = BuildPlane({{"S_PaperBody"}, {"L_PaperWing", 0, {0.05f, 0.05f}}});
  const auto withinReach = [&] {
    for (const Vec3& dot : path->DrawnDots())
      if (glm::length(dot - root->GetTransform().Position()) > path->maxExtent + 1e-3f) return false;
    return true;
  };
  // Twice: the first run from nothing, the second after a change, over the first one's dots.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "the first run" : "a run after a change");
    if (run == 1) bus().PlaneModifiedEvent.Invoke();
    RunFrames(1);
    ASSERT_TRUE(path->Prediction().Running());
    EXPECT_EQ(path->LaidPoints(), 0u) << "a step or so: no dot of the new run yet";
    std::size_t laid = 0;
    bool grewWhileRunning = false;
    for (int frame = 0; frame < 5000 && path->Prediction().Running(); ++frame) {
      RunFrames(1);
      EXPECT_GE(path->LaidPoints(), laid) << "the drawn path only grows";
      laid = path->LaidPoints();
      grewWhileRunning = grewWhileRunning || (laid > 0 && path->Prediction().Running());
      EXPECT_TRUE(withinReach());
    }
    EXPECT_TRUE(grewWhileRunning) << "dots show before the run is done";
    EXPECT_EQ(path->LaidPoints(), static_cast<std::size_t>(FlightPrediction::kSteps));
    EXPECT_EQ(path->DrawnDots().size(),
              static_cast<std::size_t>(FlightPrediction::kSteps / path->stepsPerDot));
  }
}

}  // namespace
}  // namespace sw::test
