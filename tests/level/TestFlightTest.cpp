// The test flight from the workshop: the plane being built is thrown in a field of its own and
// nothing there changes the plane the workshop remembers.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "flight/ActivePlaneManager.h"
#include "level/LevelExit.h"
#include "level/ShootLaunchControl.h"
#include "plane/PlanePart.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"

namespace sw {
namespace {

class TestFlightTest : public test::LevelFixture {};

TEST_F(TestFlightTest, ThePlaneBeingBuiltIsReadyToThrowAndTheButtonLeadsBack) {
  PlaneTreeJsonFormat plane = ShippedPlane("Dart");
  plane.PlanePresentationData.PlaneName = "";  // never saved: only the workshop's memory has it
  LastPlaneTracker::LastPlane() = LastPlaneState(plane);
  Engine::Get().SetFixedStepMode(true);
  Log::StartCapture();
  Engine::Get().LoadSceneNow("TestPlane");
  Engine::Get().Frame(0);
  // Not a level: nothing asks the progress about it or has a reward to give.
  EXPECT_EQ(Log::StopCapture(), "");
  Scene& scene = Engine::Get().ActiveScene();
  const ShootLaunchControl* launch = scene.FindComponent<ShootLaunchControl>();
  ASSERT_NE(launch, nullptr);
  const SceneObject* root = launch->planeToLaunch.Get();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->GetComponent<PlanePart>(), nullptr);
  EXPECT_TRUE(launch->IsPlaneInTossArea());
  EXPECT_FALSE(ActivePlaneManager::Instance().HasActivePlane());
  ASSERT_TRUE(LastPlaneTracker::LastPlane().has_value());
  EXPECT_EQ(LastPlaneTracker::LastPlane()->LastPlaneTree()->PlaneParts.size(), plane.PlaneParts.size());

  scene.Find("TestFlightUi/BackButton")->GetComponent<Button>()->Click();
  EXPECT_EQ(Engine::Get().PendingScene(), "Workshop");
}

}  // namespace
}  // namespace sw
