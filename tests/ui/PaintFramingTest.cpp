// Painting in the workshop: the camera frames the plane beside the paint panel, and leaving the
// paint mode puts the camera back where the player had it.
#include <gtest/gtest.h>

#include "GameUiFixture.h"
#include "flight/LastPlaneTracker.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "workshop/CameraTouchControl.h"
#include "workshop/PaintFraming.h"

namespace sw {
namespace {

class PaintFramingTest : public testing::GameUiFixture {
 protected:
  void SetUp() override {
    GameUiFixture::SetUp();
    LastPlaneTracker::LastPlane().reset();
    FirstTimeLaunchSequence::LaunchReset();
  }
  void TearDown() override {
    Screen::SetSize(1280, 720);
    Input::Get().SetScreenSize(1280, 720);
    LastPlaneTracker::LastPlane().reset();
    GameUiFixture::TearDown();
  }
  void Settle() {
    for (int i = 0; i < 60; ++i) Frame();  // slides and fades come to rest
  }
  void TapObject(const char* path) {
    const SceneObject* o = GetScene().Find(path);
    ASSERT_NE(o, nullptr) << path;
    Tap(Vec2(Camera::Main()->WorldToScreenPoint(o->GetTransform().Position())));
  }
};

TEST_F(PaintFramingTest, PaintingFramesThePlaneAndLeavingPutsTheCameraBack) {
  Screen::SetSize(2048, 1536);  // a 4:3 tablet, where the panel takes most of the width
  Input::Get().SetScreenSize(2048, 1536);
  Engine::Get().LoadSceneNow("Workshop");
  for (int i = 0; i < 5; ++i) Frame();
  TapWidget("ShopPanel/Panel/Pages/StructuralPage/Content/Balsa Fuselage");
  Settle();
  TapWidget("Canvas/PlacementButtons/PlaceButton");
  Settle();
  const CameraTouchControl* control = Camera::Main()->Object().GetComponent<CameraTouchControl>();
  const PaintFraming* framing = GetScene().FindComponent<PaintFraming>();
  ASSERT_NE(control, nullptr);
  ASSERT_NE(framing, nullptr);
  const Vec3 before = control->GetOffset();

  // Cancel and Save both leave the mode; each time the camera comes back.
  for (const char* leave : {"PaintPanel/Group/Panel/Cancel", "PaintPanel/Group/Panel/Save"}) {
    SCOPED_TRACE(leave);
    TapObject("WoodFuselage(Clone)");
    Settle();
    TapWidget("PartActions/Panel/Paint");
    Settle();
    ASSERT_TRUE(framing->Framing());
    EXPECT_GT(glm::length(control->GetOffset() - before), 0.1f) << "the camera moved to frame the plane";
    TapWidget(leave);
    Settle();
    EXPECT_FALSE(framing->Framing());
    EXPECT_LT(glm::length(control->GetOffset() - before), 1e-4f) << "back where it was";
  }
}

}  // namespace
}  // namespace sw
