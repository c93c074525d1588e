// The touch mode and its toggles, and the touch helpers every handler shares.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WorkshopTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "shared/GuiHider.h"
#include "workshop/ToggleLogicBasedOnTouchMode.h"
#include "workshop/UtilsInput.h"

namespace sw::test {
namespace {

// Sets touch modes and puts simulated fingers on the screen, then checks what listeners hear and
// what the touch helpers answer. Touches are given in screen points with y growing downwards, and
// a frame has to pass before the helpers are asked, because they judge the state of the current
// frame. The toggle tests close a loop: a toggle sets the mode, the change is announced, and that
// announcement switches other toggles off or locks them. Plane and repair events decide in
// addition whether the repair panel shows.
class TouchModeTest : public WorkshopFixture {};

TEST_F(TouchModeTest, EveryChangeIsAnnouncedWithThePartEvenWhenTheModeStaysTheSame) {
  // Declared before the subscription and so destroyed after it, which matters because the handler
  // writes to this list by reference.
  std::vector<std::pair<TouchMode, SceneObject*>> heard;
  Subscription s = bus().TouchModeChangedEvent.Subscribe(
      [&](TouchMode m, SceneObject* part) { heard.emplace_back(m, part); });
  SceneObject* part = scene().CreateObject("Part");
  modes().SetTouchMode(TouchMode::ControlBinding, part);
  // The second, identical call must be heard too; a check for an unchanged mode would leave two
  // entries instead of three.
  modes().SetTouchMode(TouchMode::ControlBinding, part);
  modes().SetTouchMode(TouchMode::Default, nullptr);
  const std::vector<std::pair<TouchMode, SceneObject*>> expected = {
      {TouchMode::ControlBinding, part}, {TouchMode::ControlBinding, part}, {TouchMode::Default, nullptr}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::Default);
  EXPECT_NE(scene().Find("CurrentTouchMode"), nullptr) << "the holder made its own object";
}

// ---- touch predicates ----

struct FingerCase {
  const char* name;
  int fingers;    // fingers put down (then held one frame when `held`)
  bool held;      // a frame passes after they come down
  int tapSecond;  // the fingers come down a second time at once (a double tap)
  // The digit is the finger count handed to the predicate: begun2 is the answer expected from
  // HasBegunTouch(2).
  bool begun1, dragging1, begun2, dragging2, doubleTapped1;
};

TEST_F(TouchModeTest, FingerPredicatesNeedTheExactFingerCount) {
  // A second tap counts as a double tap and no longer as a begun touch, so the last row has begun1
  // false. With three fingers down, the questions about one and two fingers are all answered no.
  const FingerCase cases[] = {
      {"one finger, first frame", 1, false, 0, true, false, false, false, false},
      {"one finger, held", 1, true, 0, false, true, false, false, false},
      {"two fingers, first frame", 2, false, 0, false, false, true, false, false},
      {"two fingers, held", 2, true, 0, false, false, false, true, false},
      {"three fingers, held", 3, true, 0, false, false, false, false, false},
      {"one finger, second tap", 1, false, 1, false, false, false, false, true},
  };
  for (const FingerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fingers and taps left from the previous case would change the finger count or turn a first
    // tap into a second one.
    Input::Get().Reset();
    if (c.tapSecond) {
      // The first tap lands 10 pixels beside the second, as a real finger would, and must still
      // pair with it.
      Down({310, 300});
      RunFrames(1);
      Up();
      RunFrames(2);
    }
    for (int f = 0; f < c.fingers; ++f) Down(Vec2(300 + 200 * f, 300), f);
    // In the first frame a finger has just begun its touch; from the second on it is held.
    RunFrames(c.held ? 2 : 1);
    EXPECT_EQ(UtilsInput::HasBegunTouch(1), c.begun1);
    EXPECT_EQ(UtilsInput::HasSingleTapped(1), c.begun1);
    EXPECT_EQ(UtilsInput::IsDragging(1), c.dragging1);
    EXPECT_EQ(UtilsInput::HasBegunTouch(2), c.begun2);
    EXPECT_EQ(UtilsInput::IsDragging(2), c.dragging2);
    EXPECT_EQ(UtilsInput::HasDoubleTapped(1), c.doubleTapped1);
  }
}

TEST_F(TouchModeTest, ScreenPointsMeetThePlaneOfFlight) {
  // Standing off the origin in x and y, so a conversion that forgot the camera's position would
  // fail.
  Camera* camera = MakeCamera({1, 2, -5});
  // A round trip: the world point goes to the screen and must come back as itself.
  const Vec3 world = UtilsInput::GetScreenWorldPositionAtZzeroPlane(ScreenOf({0.5f, 1.5f, 0}));
  EXPECT_NEAR(glm::length(world - Vec3(0.5f, 1.5f, 0)), 0, 1e-4f);
  EXPECT_EQ(world.z, 0);

  // A camera turned to look along the plane: its rays never meet z = 0, yet every point is finite.
  camera->GetTransform().SetEulerAngles({0, 90, 0});
  // The ray through the middle of the screen runs parallel to the plane, so a plain division by
  // its z direction would not give a usable distance.
  EXPECT_FALSE(UtilsInput::TryGetScreenWorldPositionAtZzeroPlane({640, 360}));
  // The form without Try has no way to report a failure, so it must give a finite point with z = 0
  // for the middle and the corners alike.
  for (Vec2 p : {Vec2(640, 360), Vec2(0, 0), Vec2(1280, 720)}) {
    const Vec3 q = UtilsInput::GetScreenWorldPositionAtZzeroPlane(p);
    EXPECT_TRUE(IsFinite(q));
    EXPECT_EQ(q.z, 0);
  }
  // Looking away from the plane.
  camera->GetTransform().SetEulerAngles({0, 180, 0});
  // The plane is behind the camera now: the ray's line does cross it, but at a negative distance,
  // which must not count as a hit.
  EXPECT_FALSE(UtilsInput::TryGetScreenWorldPositionAtZzeroPlane({640, 360}));
  EXPECT_TRUE(IsFinite(UtilsInput::GetScreenWorldPositionAtZzeroPlane({640, 360})));
}

TEST_F(TouchModeTest, FingerTurnIsMeasuredAboutTheFingersCentreAndNeverNaN) {
  // Two fingers turning a quarter turn counter-clockwise as seen on the screen (y down).
  Down({500, 300}, 0);
  Down({700, 300}, 1);
  RunFrames(1);
  const float step = 10 * kDegToRad;
  // Both fingers go 10 degrees round (600, 300): finger 0 to about (501.5, 317.4) and finger 1 to
  // about (698.5, 282.6).
  Move({600 - 100 * std::cos(step), 300 + 100 * std::sin(step)}, 0);
  Move({600 + 100 * std::cos(step), 300 - 100 * std::sin(step)}, 1);
  RunFrames(1);
  // Each finger turned by 10 degrees and the answer is 10, so the turns are averaged and not added
  // up. Counter-clockwise is positive.
  EXPECT_NEAR(UtilsInput::GetDeltaAngleFromFingerRotation(2), 10, 1e-2f);

  // A third finger right at the centre has no direction: it adds nothing and nothing is NaN.
  Input::Get().Reset();
  Down({500, 300}, 0);
  Down({700, 300}, 1);
  // The average of the three positions is (600, 300), exactly where this finger stands, so its
  // direction from the centre has zero length.
  Down({600, 300}, 2);
  RunFrames(1);
  // Moving one finger shifts the centre too, to about (600, 303.3), so the third finger has a
  // direction after the move but had none before it.
  Move({500, 310}, 0);
  RunFrames(1);
  const float angle = UtilsInput::GetDeltaAngleFromFingerRotation(3);
  EXPECT_TRUE(std::isfinite(angle));

  // Both fingers on one spot.
  Input::Get().Reset();
  Down({600, 300}, 0);
  Down({600, 300}, 1);
  RunFrames(2);
  // Both fingers lie on their own centre and neither moves, so the result must be exactly 0 and
  // not merely finite.
  EXPECT_EQ(UtilsInput::GetDeltaAngleFromFingerRotation(2), 0);
  EXPECT_EQ(UtilsInput::GetDeltaPositionAverageFromFingers(2), Vec2(0));
}

TEST_F(TouchModeTest, PointerPositionsInsideAWidgetCountFromItsBottomLeftCorner) {
  SceneObject* canvas = scene().CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  auto* r = scene().CreateObject("Picture", &canvas->GetTransform())->AddComponent<RectTransform>();
  // With anchors and pivot at (0, 0) the picture covers x from 100 to 500 and y from 200 to 400 on
  // the screen, and its bottom left corner is at (100, 400).
  r->anchorMin = r->anchorMax = r->pivot = Vec2(0, 0);
  r->anchoredPosition = {100, 200};
  r->sizeDelta = {400, 200};
  // For (300, 300) x is (300 - 100) / 400 = 0.5 and y is (400 - 300) / 200 = 0.5. Points outside
  // are clamped: (0, 900) would give (-0.25, -2.5) and becomes (0, 0).
  const struct {
    Vec2 screen, expected;
  } cases[] = {{{300, 300}, {0.5f, 0.5f}},
               {{100, 400}, {0, 0}},
               {{500, 200}, {1, 1}},
               {{0, 900}, {0, 0}},
               {{2000, -50}, {1, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.screen.x) + ", " + testing::PrintToString(c.screen.y));
    const Vec2 n = UtilsInput::GetNormalizedPointerPosition(*r, c.screen);
    EXPECT_NEAR(n.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(n.y, c.expected.y, 1e-5f);
  }
}

// ---- the mode toggles ----

class ModeToggleTest : public WorkshopFixture {
 protected:
  // Plain pointers into the scene, which owns the objects; they are good for as long as the test's
  // scene lives.
  struct ModeToggle {
    Toggle* toggle;
    GuiHider* hider;
    ToggleLogicBasedOnTouchMode* logic;
  };
  // The hider sits on a panel and the toggle is its child, so hiding the panel takes the toggle
  // with it. Callers run a frame after making their toggles and before building the plane.
  ModeToggle MakeToggle(TouchMode on, const char* name) {
    SceneObject* panel = scene().CreateObject(std::string(name) + "Panel");
    auto* hider = panel->AddComponent<GuiHider>();
    SceneObject* o = scene().CreateObject(name, &panel->GetTransform());
    auto* toggle = o->AddComponent<Toggle>();
    auto* logic = o->AddComponent<ToggleLogicBasedOnTouchMode>();
    logic->activateModeWhenToggled = on;
    logic->activateModeWhenUnToggled = TouchMode::Default;
    logic->guiHider.Set(hider);
    return {toggle, hider, logic};
  }
  // A plane of a body and a wing, made active.
  SceneObject* Plane() { return BuildPlane({{"S_PaperBody"}, {"L_PaperWing", 0, {0, 0.085f}}}); }
};

TEST_F(ModeToggleTest, SwitchingOnEntersItsModeAndAnyOtherModeSwitchesItOff) {
  ModeToggle repair = MakeToggle(TouchMode::Repairing, "Repair");
  ModeToggle shop = MakeToggle(TouchMode::PremadePlane, "PlaneShop");
  RunFrames(1);
  // Without an active plane the toggles cannot be used.
  Plane();
  repair.toggle->SetIsOn(true);
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::Repairing);
  EXPECT_EQ(repair.toggle->colors.normalColor, repair.logic->highlightedColor);
  EXPECT_FALSE(shop.toggle->interactable) << "the other toggle cannot be used in repair mode";

  // Switching the shop toggle off while repairing recolours it but changes no mode.
  shop.toggle->onValueChanged.Invoke(false);
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::Repairing);

  // Another mode announced: the repair toggle goes off (it does not set a mode itself).
  modes().SetTouchMode(TouchMode::PartPlacing, nullptr);
  EXPECT_FALSE(repair.toggle->isOn);
  EXPECT_EQ(repair.toggle->colors.normalColor, repair.logic->toggleOriginalNormalColor);
  // Had the repair toggle set its own off mode while going off, the mode would now be Default.
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::PartPlacing);

  modes().SetTouchMode(TouchMode::Default, nullptr);
  repair.toggle->SetIsOn(true);
  // Switched off by hand in its own mode, the toggle does set the mode it has for being off.
  repair.toggle->SetIsOn(false);
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::Default);
}

TEST_F(ModeToggleTest, OnlyTheRepairToggleFollowsDamage) {
  ModeToggle repair = MakeToggle(TouchMode::Repairing, "Repair");
  ModeToggle shop = MakeToggle(TouchMode::PremadePlane, "PlaneShop");
  RunFrames(1);
  SceneObject* root = Plane();
  EXPECT_FALSE(repair.hider->IsShowing()) << "nothing to repair";
  EXPECT_TRUE(shop.hider->IsShowing()) << "the plane shop can always be opened";

  SceneObject* wing = Piece(root, 1);
  // Writing to the data raises no event, so the plane change is published by hand to make the
  // toggles look again.
  wing->GetComponent<PlanePart>()->data.Durability = 40;
  ActivePlaneManager::Instance().PublishActivePlaneChangedEvent();
  EXPECT_TRUE(repair.hider->IsShowing());

  repair.toggle->SetIsOn(true);
  ASSERT_EQ(modes().GetCurrentTouchMode(), TouchMode::Repairing);
  // The durability goes from 40 by 30 to 70 and by 30 again to 100. The first repair leaves
  // damage, so the panel must stay.
  wing->GetComponent<PlanePart>()->data.Durability = 70;
  bus().PartRepairedEvent.Invoke(wing, 30);
  EXPECT_TRUE(repair.hider->IsShowing()) << "still damaged";
  wing->GetComponent<PlanePart>()->data.Durability = 100;
  bus().PartRepairedEvent.Invoke(wing, 30);
  // The panel hides at once, while the mode follows after a short delay that the two frames below
  // cover.
  EXPECT_FALSE(repair.hider->IsShowing());
  EXPECT_TRUE(shop.hider->IsShowing());
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::Repairing) << "left 0.01 s later";
  RunFrames(2);
  EXPECT_EQ(modes().GetCurrentTouchMode(), TouchMode::Default);
}

TEST_F(ModeToggleTest, WithoutAPlaneTheTogglesCannotBeUsed) {
  ModeToggle repair = MakeToggle(TouchMode::Repairing, "Repair");
  RunFrames(1);
  SceneObject* root = Plane();
  // Shows that the toggle was usable with a plane, so the refusal below comes from the deletion.
  EXPECT_TRUE(repair.toggle->interactable);
  (void)root;
  ActivePlaneManager::Instance().DeleteActivePlane();
  // No frame passes in between: the toggle reacts within the deletion call.
  EXPECT_FALSE(repair.toggle->interactable);
}

}  // namespace
}  // namespace sw::test
