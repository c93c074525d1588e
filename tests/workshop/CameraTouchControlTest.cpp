// The workshop camera: one-finger pan, pinch zoom, its bounds, and which touches it leaves alone.
#include <gtest/gtest.h>

#include "WorkshopTestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "workshop/CameraTouchControl.h"

namespace sw::test {
namespace {

// Plays touches into a CameraTouchControl frame by frame and reads back the offset it wants for
// the camera. Each gesture needs a frame between its steps, because movement is measured from one
// frame to the next. The expected pans follow from pixels × frame time × panSpeed, so they depend
// on this step. Later tests put a widget, a part, a ghost or a touch mode in the way and expect
// the offset to stay put. The last one looks at the camera's own position, which can lag behind
// the offset while a plane is followed.
constexpr float kStep = 0.02f;  // s, one frame

class CameraTouchControlTest : public WorkshopFixture {
 protected:
  void SetUp() override {
    WorkshopFixture::SetUp();
    Camera* camera = MakeCamera({0, 0, -4});
    control = camera->Object().AddComponent<CameraTouchControl>();
    // Wide enough that the 30 and 40 unit pans below never meet a bound; the test of the bounds
    // narrows them itself. The starting z of -4 lies inside -10 to -1, with room to zoom both
    // ways.
    control->minPositionX = control->minPositionY = -100;
    control->maxPositionX = control->maxPositionY = 100;
    control->minPositionZ = -10;
    control->maxPositionZ = -1;
    control->panSpeed = 1;
    control->zoomSpeed = 1;
    RunFrames(1);
  }
  // One finger dragged by `by` pixels in one frame, after a frame held still.
  void Drag(Vec2 from, Vec2 by, int finger = 0) {
    // The finger is still down when this returns: the caller lifts it with Up() and runs a frame
    // before the next gesture.
    Down(from, finger);
    RunFrames(1);
    Move(from + by, finger);
    RunFrames(1);
  }
  Vec3 Offset() const { return control->GetOffset(); }

  CameraTouchControl* control = nullptr;
};

TEST_F(CameraTouchControlTest, APanFollowsTheFingerAndNeverOvershoots) {
  ASSERT_EQ(Offset(), Vec3(0, 0, -4));
  // panSpeed × frame time ≥ 1: the offset moves by exactly the finger's movement (against it,
  // with screen y turned upwards), so the picture follows the finger.
  control->panSpeed = 1 / kStep;
  // The finger goes 30 px right and 40 px up, so the camera goes left and down by as much. At 50 ×
  // 0.02 = 1 the whole movement is taken.
  Drag({640, 360}, {30, -40});
  EXPECT_NEAR(glm::length(Offset() - Vec3(-30, -40, -4)), 0, 1e-4f);
  Up();
  RunFrames(1);

  // A slow pan moves |d| × frame time × panSpeed along the same line.
  control->SetOffset(Vec2(0, 0));
  control->panSpeed = 2;
  Drag({640, 360}, {30, -40});
  // |d| = 50 px: 50 × 0.02 × 2 = 2 units along (−0.6, −0.8).
  EXPECT_NEAR(glm::length(Offset() - Vec3(-1.2f, -1.6f, -4)), 0, 1e-4f);
}

TEST_F(CameraTouchControlTest, TheOffsetStaysWithinItsBounds) {
  control->minPositionX = -1;
  control->maxPositionX = 1;
  control->minPositionY = -0.5f;
  control->maxPositionY = 0.5f;
  control->panSpeed = 1 / kStep;
  // Left and up by 300 px asks for an offset of (300, -300). Each axis is cut to its own bound,
  // giving 1 and -0.5, and z is untouched.
  Drag({640, 360}, {-300, -300});
  EXPECT_EQ(Offset(), Vec3(1, -0.5f, -4));
  EXPECT_EQ(control->GetTransform().Position(), Vec3(1, -0.5f, -4)) << "no plane body: there at once";
}

TEST_F(CameraTouchControlTest, SpreadingComesCloserAndPinchingBacksAway) {
  Down({540, 360}, 0);
  Down({740, 360}, 1);
  RunFrames(1);
  // Both fingers move 100 px outwards, so their distance grows from 200 to 400 px while their
  // middle stays at x 640.
  Move({440, 360}, 0);
  Move({840, 360}, 1);
  RunFrames(1);
  const float closer = Offset().z;
  EXPECT_GT(closer, -4) << "spreading brings the camera towards the plane";
  Move({540, 360}, 0);
  Move({740, 360}, 1);
  RunFrames(1);
  EXPECT_LT(Offset().z, closer);
}

TEST_F(CameraTouchControlTest, TouchesThatAreNotMeantForTheCameraLeaveItAlone) {
  // A widget in the top-left corner.
  SceneObject* canvas = scene().CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  SceneObject* panel = scene().CreateObject("Panel", &canvas->GetTransform());
  auto* r = panel->AddComponent<RectTransform>();
  // Anchored at the corner and 300 wide and high, the panel lies under the touches at x 100 and
  // 200 but not under those at 450 and 500.
  r->anchorMin = r->anchorMax = r->pivot = Vec2(0, 0);
  r->sizeDelta = {300, 300};
  panel->AddComponent<Image>();
  RunFrames(1);

  Drag({100, 100}, {40, 0});
  EXPECT_EQ(Offset(), Vec3(0, 0, -4)) << "a touch over a widget never pans";
  Up();
  RunFrames(1);
  // Nor one that began on the open workshop and has slid onto the widget.
  Down({500, 100});
  RunFrames(1);
  Move({450, 100});
  RunFrames(1);
  // The 50 px slide to the left has moved the camera by 50 × 0.02 × 1 = 1 unit. That pan is kept,
  // so the next check compares with it and not with the start.
  const Vec3 panned = Offset();
  EXPECT_NE(panned, Vec3(0, 0, -4));
  Move({200, 100});
  RunFrames(1);
  EXPECT_EQ(Offset(), panned) << "over the widget now";
  Up();
  RunFrames(1);
  // Puts x and y back to 0 and leaves z at -4, which the next checks expect.
  control->SetOffset(Vec2(0, 0));

  for (int f = 0; f < 3; ++f) Down(Vec2(500 + 100 * f, 400), f);
  RunFrames(1);
  for (int f = 0; f < 3; ++f) Move(Vec2(540 + 100 * f, 420), f);
  RunFrames(1);
  EXPECT_EQ(Offset(), Vec3(0, 0, -4)) << "three fingers neither pan nor zoom";
  for (int f = 0; f < 3; ++f) Up(f);
  RunFrames(1);

  modes().SetTouchMode(TouchMode::PlaneLaunching, nullptr);
  Drag({640, 360}, {40, 0});
  EXPECT_EQ(Offset(), Vec3(0, 0, -4)) << "no pan while the plane is dragged for the throw";
  Up();
  RunFrames(1);
  // The mode is still PlaneLaunching here; only z is compared, as this is about the zoom.
  Down({540, 360}, 0);
  Down({740, 360}, 1);
  RunFrames(1);
  Move({440, 360}, 0);
  Move({840, 360}, 1);
  RunFrames(1);
  EXPECT_GT(Offset().z, -4) << "but two fingers still zoom";
}

TEST_F(CameraTouchControlTest, PaintingOnAPartDoesNotPanButOnEmptySpaceItDoes) {
  BuildPlane({{"S_WoodFuselage"}});
  modes().SetTouchMode(TouchMode::Painting, nullptr);
  // The height decides what is under the finger: y 0.05 lies on the fuselage, y 1.5 further down
  // is empty space above it.
  Drag(ScreenOf({0, 0.05f, 0}), {40, 0});
  EXPECT_EQ(Offset(), Vec3(0, 0, -4));
  Up();
  RunFrames(1);
  Drag(ScreenOf({0, 1.5f, 0}), {40, 0});
  EXPECT_NE(Offset(), Vec3(0, 0, -4));
}

TEST_F(CameraTouchControlTest, DraggingTheGhostDoesNotPan) {
  PartPlacer& placer = MakePlacer();
  PlaneWithBody(placer);
  NewWing(placer, {0, 1, 0});
  RunFrames(1);
  // Starts where the new wing was placed. On empty space the same drag would pan by 40 × 0.02 =
  // 0.8 units.
  Drag(ScreenOf({0, 1, 0}), {40, 0});
  EXPECT_EQ(Offset(), Vec3(0, 0, -4));
}

TEST_F(CameraTouchControlTest, AFollowedPlaneAtRestHoldsTheCamera) {
  SceneObject* plane = scene().CreateObject("Plane");
  plane->AddComponent<SphereCollider>();
  // With gravity on, the plane would fall and gain speed, and the camera would start to move.
  plane->AddComponent<Rigidbody>()->SetUseGravity(false);
  control->OnPlaneLaunched(plane);
  control->SetOffset(Vec3(2, 1, -4));  // somewhere else to go
  // Read after SetOffset: with a plane to follow, the new offset must not move the camera at once,
  // unlike in the test of the bounds.
  const Vec3 before = control->GetTransform().Position();
  RunFrames(2);
  EXPECT_EQ(control->GetTransform().Position(), before) << "speed 0: the smoothing factor is 0";
}

}  // namespace
}  // namespace sw::test
