// The tutorial scenes, step by step: the workshop tutorial's rules that a scripted player does
// not reach (slider sums, taps on empty space, other tools, refused purchases), the toss-plane
// tutorial's closing, the plane-shop tutorial's finish and the full-plane tutorial's chain.
#include <gtest/gtest.h>

#include "flight/ActivePlaneManager.h"
#include "plane/PlanePart.h"
#include "platform/core/SceneFile.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "tutorials/OtherTutorials.h"
#include "tutorials/TossPlaneChoice.h"
#include "tutorials/TutorialFixture.h"
#include "tutorials/WorkshopTutorial.h"
#include "workshop/CurrentTouchMode.h"

namespace sw::testing {
namespace {

constexpr const char* kBodyTab = "ShopPanel/Panel/Tabs/Body";
constexpr const char* kBalsa = "ShopPanel/Panel/Pages/StructuralPage/Content/Balsa Fuselage";
constexpr const char* kPlace = "Canvas/PlacementButtons/PlaceButton";

std::string Instruction(TutorialSteps& t) {
  return t.instructionTextBox.Get()->text;
}

class WorkshopTutorialTest : public TutorialFixture {
 protected:
  // Through the first placement, as the player does it: the body on the stand.
  WorkshopTutorial& PlaceFirstBody() {
    WorkshopTutorial& t = Open<WorkshopTutorial>("WorkshopTutorial");
    TapWidget(kBodyTab);
    TapWidget(kBalsa);
    Seconds(5.2f);
    EXPECT_EQ(t.CurrentStep(), "ActivatePlaceStructPartStep3");
    TapWidget(kPlace);
    EXPECT_EQ(t.CurrentStep(), "CameraMoveStep1");
    Seconds(1.2f);  // past the camera step's hiding of the buttons
    return t;
  }
  SceneObject* Body() { return ActivePlaneManager::Instance().GetActivePlane().root; }
};

TEST_F(WorkshopTutorialTest, TheFirstStepsShowOnlyWhatTheyAskFor) {
  WorkshopTutorial& t = Open<WorkshopTutorial>("WorkshopTutorial");
  EXPECT_EQ(t.CurrentStep(), "PlaceStructPartStep1");
  EXPECT_TRUE(Active(kBodyTab));
  EXPECT_FALSE(Active("ShopPanel/Panel/Tabs/Wings"));
  EXPECT_FALSE(Active(kPlace));
  EXPECT_FALSE(Active("LevelSelection/WorkshopButtons/PlayButton"));
  EXPECT_EQ(t.HighlightedWidget(), GetScene().Find(kBodyTab));
  TapWidget(kBodyTab);
  EXPECT_EQ(t.CurrentStep(), "PlaceStructPartStep2");
  // The shop keeps the two body parts the steps use and shows the first of them.
  EXPECT_TRUE(Active(kBalsa));
  EXPECT_FALSE(Active("ShopPanel/Panel/Pages/StructuralPage/Content/Paper Dart"));
  EXPECT_FALSE(Active("ShopPanel/Panel/Pages/StructuralPage/Content/Gun Pod"));
  TapWidget(kBalsa);
  EXPECT_EQ(t.CurrentStep(), "PlaceStructPartStep3");
  // The placement cannot be confirmed before the text had its five seconds.
  EXPECT_FALSE(Active(kPlace));
  Seconds(4.5f);
  EXPECT_FALSE(Active(kPlace));
  Seconds(0.7f);
  EXPECT_TRUE(Active(kPlace));
}

TEST_F(WorkshopTutorialTest, TheCameraStepsCountZoomThenPan) {
  WorkshopTutorial& t = PlaceFirstBody();
  Transform& camera = GetScene().Find("Main Camera")->GetTransform();
  // Panning first counts nothing for the zoom step.
  camera.SetPosition(camera.Position() + Vec3(0.5f, 0, 0));
  Frame();
  EXPECT_EQ(t.CurrentStep(), "CameraMoveStep1");
  camera.SetPosition(camera.Position() + Vec3(0, 0, 0.35f));
  Frame();
  Frame();
  EXPECT_EQ(t.CurrentStep(), "CameraMoveStep2");
  camera.SetPosition(camera.Position() + Vec3(0.5f, 0.5f, 0));
  Frame();
  Frame();
  EXPECT_EQ(t.CurrentStep(), "PlaceWingPart1");
  // A zoom and pan inside the step's first second leave the tab shown.
  Seconds(1.2f);
  EXPECT_TRUE(Active("ShopPanel/Panel/Tabs/Wings"));
}

TEST_F(WorkshopTutorialTest, ScalingCountsTheSliderValuesReportedNotTheDistanceMoved) {
  WorkshopTutorial& t = PlaceFirstBody();
  t.ScaleStructStep();
  auto* x = GetScene().Find("Canvas/Scaler/Rows/X/Slider", true)->GetComponent<Slider>();
  auto* z = GetScene().Find("Canvas/Scaler/Rows/Z/Slider", true)->GetComponent<Slider>();
  z->SetValue(0.5f);  // any slider counts: 0.5
  // Back and forth between two large values: a small distance, a large sum of values.
  for (int i = 0; i < 39; ++i) x->SetValue(i % 2 ? 1.99f : 2.0f);
  EXPECT_EQ(t.CurrentStep(), "ScaleStructStep");
  EXPECT_LT(t.ScaleSum(), WorkshopTutorial::kScaleSumToLearn);
  x->SetValue(1.9f);
  x->SetValue(2.0f);
  EXPECT_EQ(t.CurrentStep(), "RotateStructStep");
  EXPECT_FALSE(Active("Canvas/Scaler"));
  const float sum = t.ScaleSum();
  x->SetValue(1.5f);
  EXPECT_EQ(t.ScaleSum(), sum) << "the listeners are gone";
}

TEST_F(WorkshopTutorialTest, ATwoFingerTurnOnThePlaneItselfCountsNothing) {
  WorkshopTutorial& t = PlaceFirstBody();
  t.RotateStructStep();
  const Vec3 s = Camera::Main()->WorldToScreenPoint(Body()->GetTransform().Position());
  const Vec2 c(s.x, s.y);
  Input::Get().FingerDown(0, c + Vec2(-20, 0));
  Input::Get().FingerDown(1, c + Vec2(20, 0));
  Frame();
  for (int i = 1; i <= 20; ++i) {
    const float a = glm::radians(4.0f * static_cast<float>(i));
    Input::Get().FingerMove(0, c - 20.0f * Vec2(std::cos(a), std::sin(a)));
    Input::Get().FingerMove(1, c + 20.0f * Vec2(std::cos(a), std::sin(a)));
    Frame();
  }
  Input::Get().FingerUp(0, c);
  Input::Get().FingerUp(1, c);
  Frame();
  EXPECT_EQ(t.TurnSum(), 0) << "the body is attached to the plane (it is the plane)";
  EXPECT_EQ(t.CurrentStep(), "RotateStructStep");
}

TEST_F(WorkshopTutorialTest, ModifyingWaitsForATapOnAPartAndForTheTransformTool) {
  WorkshopTutorial& t = PlaceFirstBody();
  Seconds(0.5f);
  t.SelectPartStepForTransform(nullptr);  // the body itself is the part to tap (no guard)
  Frame();
  Tap(Vec2(640, 700));  // empty floor
  Seconds(0.5f);
  TapWidget("BuildAids/Desk/Row/BalanceToggle");  // an interface element over the scene
  Seconds(0.5f);
  EXPECT_EQ(t.CurrentStep(), "SelectPartStepForTransform");
  const Vec3 s = Camera::Main()->WorldToScreenPoint(Body()->GetTransform().Position());
  Tap(Vec2(s.x, s.y));
  Frame();
  ASSERT_EQ(t.CurrentStep(), "SelectPartStepForTransform2");
  EXPECT_TRUE(Active("PartActions/Panel/Move"));
  EventAggregator& bus = EventAggregator::Instance();
  bus.TouchModeChangedEvent.Invoke(TouchMode::Painting, Body());
  EXPECT_EQ(t.CurrentStep(), "SelectPartStepForTransform2") << "another tool leaves the step waiting";
  bus.TouchModeChangedEvent.Invoke(TouchMode::PartPlacing, Body());
  EXPECT_EQ(t.CurrentStep(), "PlaceModifiedPartStep");
}

TEST_F(WorkshopTutorialTest, TheRepairDamageReachesOnlyPartsStillOnThePlane) {
  WorkshopTutorial& t = PlaceFirstBody();
  SceneObject* wing = GetScene().Instantiate(Templates::Get("Templates/PlaneParts/PaperWing"));
  wing->GetTransform().SetParent(&Body()->GetTransform());
  SceneObject* loose = GetScene().Instantiate(Templates::Get("Templates/PlaneParts/PaperWing"));
  loose->GetTransform().SetParent(&wing->GetTransform());
  // Whole, as a part from the shop is (a bare template's record has no durability).
  for (SceneObject* part : {wing, loose}) part->GetComponent<PlanePart>()->data.Durability = 100;
  Frame();
  const float looseHealth = loose->GetComponent<PlanePart>()->Health();
  t.RepairPartStep1(nullptr);
  // Sold with its parent: off the plane before the damage reaches it.
  loose->GetTransform().SetParent(nullptr);
  Seconds(2);
  EXPECT_LT(Body()->GetComponent<PlanePart>()->Health(), 100);
  EXPECT_LT(wing->GetComponent<PlanePart>()->Health(), 100);
  EXPECT_EQ(loose->GetComponent<PlanePart>()->Health(), looseHealth);
  EXPECT_EQ(t.PartsDamaged(), 2);
  for (const char* p : {"Canvas", "Canvas/ModeToggles", "Canvas/ModeToggles/RepairTogglePanel"})
    EXPECT_TRUE(Active(p)) << p;
  EXPECT_TRUE(Active("Canvas/ModeToggles/RepairTogglePanel/RepairToggle"));
  EXPECT_FALSE(Active("WorkshopExit/Back")) << "the Menu button covers the repair button";
  EventAggregator::Instance().TouchModeChangedEvent.Invoke(TouchMode::Repairing, nullptr);
  EXPECT_EQ(t.CurrentStep(), "RepairPartStep2");
  EXPECT_TRUE(Active("WorkshopExit/Back"));
}

TEST_F(WorkshopTutorialTest, APurchaseThatDidNotHappenLeavesTheStepWaitingAndSaysWhy) {
  WorkshopTutorial& t = PlaceFirstBody();
  t.PurchasePlaneStep1();
  TapWidget("SavePanel/Desk/BuyButton");
  EXPECT_EQ(t.CurrentStep(), "PurchasePlaneStep2");
  Frame();
  TapWidget("SavePanel/Dialog/Window/Save");  // no name given: the pay button is greyed out
  Seconds(0.3f);
  EXPECT_EQ(t.CurrentStep(), "PurchasePlaneStep2");
  EXPECT_FALSE(t.PurchaseRefusal().empty());
  EXPECT_EQ(Instruction(t), t.PurchaseRefusal());
  EXPECT_FALSE(LevelCompleted("WorkshopTutorial"));
  PlanePresentationData bought;
  EventAggregator::Instance().SavedPlaneEvent.Invoke(&bought);
  EXPECT_EQ(t.CurrentStep(), "SelectLevelStep1");
  EXPECT_TRUE(LevelCompleted("WorkshopTutorial"));
}

TEST_F(WorkshopTutorialTest, LeavingMidwayRemovesEveryListenerOfTheTutorial) {
  WorkshopTutorial& t = PlaceFirstBody();
  EventAggregator& bus = EventAggregator::Instance();
  t.SelectPartStepForTransform(Body());  // a tap routine and a collider guard waiting
  t.PlaceModifiedPartStep();             // a bus listener waiting
  const std::size_t modified = bus.PartModifiedEvent.ListenerCount();
  const std::size_t modes = bus.TouchModeChangedEvent.ListenerCount();
  GetScene().Destroy(&t);
  Frame();
  EXPECT_EQ(bus.PartModifiedEvent.ListenerCount(), modified - 1);
  EXPECT_EQ(bus.TouchModeChangedEvent.ListenerCount(), modes - 1);
}

// ---------------- toss plane ----------------

class TossPlaneTutorialTest : public TutorialFixture {
 protected:
  TossPlaneTutorial& Start() {
    TossPlaneTutorial& t = Open<TossPlaneTutorial>("TutorialToss");
    for (int i = 0; i < 600 && t.CurrentStep() != "LoadPlaneStep1"; ++i) {
      if (i % 30 == 0) Tap(Vec2(640, 360));  // skips the intro
      Frame();
    }
    EXPECT_EQ(t.CurrentStep(), "LoadPlaneStep1");
    Press("PlaneChoice/Panel/MyPlanes");
    Frame();
    EXPECT_EQ(t.CurrentStep(), "LoadPlaneStep2");
    Press("PlaneChoice/Panel/Plane Dart");  // a new player has no plane of their own: the premade one
    Frame();
    EXPECT_EQ(t.CurrentStep(), "LaunchPlaneStep");
    return t;
  }
  std::string DialogText() {
    SceneObject* o = GetScene().Find("ConfirmationDialog/Window", true);
    if (!o || !o->ActiveInHierarchy()) return "";
    return ConfirmationDialog::Instance()->questionTextObject.Get()->text;
  }
};

TEST_F(TossPlaneTutorialTest, ThePlaneListOpensOnItsTabAndTheChosenPlaneIsTheOneToThrow) {
  TossPlaneTutorial& t = Open<TossPlaneTutorial>("TutorialToss");
  const TossPlaneChoice* choice = GetScene().FindComponent<TossPlaneChoice>();
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->Offered(), std::vector<std::string>{"Dart"});
  for (int i = 0; i < 600 && t.CurrentStep() != "LoadPlaneStep1"; ++i) {
    if (i % 30 == 0) Tap(Vec2(640, 360));
    Frame();
  }
  ASSERT_EQ(t.CurrentStep(), "LoadPlaneStep1");
  EXPECT_FALSE(choice->ListShown()) << "folded until the tab is pressed";
  const SceneObject* before = ActivePlaneManager::Instance().GetActivePlane().root;
  Press("PlaneChoice/Panel/MyPlanes");
  Frame();
  EXPECT_TRUE(choice->ListShown());
  ASSERT_EQ(t.CurrentStep(), "LoadPlaneStep2");
  Press("PlaneChoice/Panel/Plane Dart");
  Frame();
  EXPECT_EQ(t.CurrentStep(), "LaunchPlaneStep");
  EXPECT_FALSE(choice->ListShown()) << "folded away once a plane is chosen";
  const SceneObject* chosen = ActivePlaneManager::Instance().GetActivePlane().root;
  ASSERT_NE(chosen, nullptr);
  EXPECT_NE(chosen, before) << "the chosen plane is loaded afresh";
  const SceneObject* spawn = GetScene().Find("SpawnPoint", true);
  ASSERT_NE(spawn, nullptr);
  EXPECT_NEAR(glm::length(Vec2(chosen->GetTransform().Position()) - Vec2(spawn->GetTransform().Position())),
              0, 1.5f)
      << "at the level's spawn point";
}

TEST_F(TossPlaneTutorialTest, ALevelThatEndsWithinTwoSecondsKeepsItsOwnResult) {
  TossPlaneTutorial& t = Start();
  EventAggregator& bus = EventAggregator::Instance();
  bus.PlaneLaunchedEvent.Invoke(ActivePlaneManager::Instance().GetActivePlane().root);
  Seconds(1);
  bus.LevelEndedEvent.Invoke(true);  // the end zone
  EXPECT_TRUE(t.cancelExitLevel);
  Seconds(8);
  EXPECT_NE(DialogText(), TossPlaneTutorial::kClosingMessage);
  EXPECT_NE(t.CurrentStep(), "ExitLevel");
}

TEST_F(TossPlaneTutorialTest, AFlightLongerThanTwoSecondsEndsTheLevelAndClosesTheTutorial) {
  TossPlaneTutorial& t = Start();
  EventAggregator& bus = EventAggregator::Instance();
  int ended = 0;
  Subscription s = bus.LevelEndedEvent.Subscribe([&](bool won) { ended += won ? 1 : 100; });
  bus.PlaneLaunchedEvent.Invoke(ActivePlaneManager::Instance().GetActivePlane().root);
  Seconds(2.2f);
  EXPECT_EQ(ended, 1) << "the tutorial's own level-ended event";
  EXPECT_FALSE(t.cancelExitLevel);
  Seconds(5.2f);
  EXPECT_EQ(DialogText(), TossPlaneTutorial::kClosingMessage);
  EXPECT_TRUE(LevelCompleted("TutorialToss"));
  TapWidget("ConfirmationDialog/Window/Buttons/Cancel");
  Frame();
  EXPECT_EQ(GetScene().Name(), "Workshop");
}

// ---------------- plane shop ----------------

TEST_F(TutorialFixture, ThePlaneShopTutorialFinishesOnItsButton) {
  Open<PlaneShopTutorial>("TutorialPlaneShop");
  EXPECT_FALSE(LevelCompleted("TutorialPlaneShop"));
  TapWidget("TutorialPlaneShop/Panel/Finish");
  EXPECT_TRUE(LevelCompleted("TutorialPlaneShop"));
  EXPECT_EQ(ConfirmationDialog::Instance()->questionTextObject.Get()->text,
            PlaneShopTutorial::kClosingMessage);
  TapWidget("ConfirmationDialog/Window/Buttons/Cancel");
  Frame();
  EXPECT_EQ(GetScene().Name(), "Workshop") << "the level selection over the workshop";
}

// ---------------- full plane ----------------

TEST_F(TutorialFixture, TheFullPlaneTutorialChainsItsFourPlacements) {
  FullPlaneTutorial& t = Open<FullPlaneTutorial>("TutorialFullPlane");
  EventAggregator& bus = EventAggregator::Instance();
  struct Placement {
    const char* name;
    const char* tab;
    const char* part;
  };
  const Placement placements[] = {
      {"Body", "ShopPanel/Panel/Tabs/Body", "ShopPanel/Panel/Pages/StructuralPage/Content/Paper Dart"},
      {"LargeWing", "ShopPanel/Panel/Tabs/Wings", "ShopPanel/Panel/Pages/LiftPage/Content/Paper Wing"},
      {"TailWing", "ShopPanel/Panel/Tabs/Wings", "ShopPanel/Panel/Pages/LiftPage/Content/Paper Wing"},
      {"Rudder", "ShopPanel/Panel/Tabs/Rudders", "ShopPanel/Panel/Pages/RudderPage/Content/Paper Flap"},
  };
  SceneObject* stand = GetScene().Find("Workshop");
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.name);
    CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);  // the held part let go
    Frame();
    EXPECT_EQ(t.CurrentStep(), std::string(p.name) + "Step1");
    ASSERT_TRUE(Active(p.tab));
    // Pressed and clicked from code: only the tutorial's chain is tried here (the workshop
    // tutorial's script places real parts with real touches).
    GetScene().Find(p.tab)->GetComponent<Selectable>()->OnPointerDown(PointerEvent{});
    EXPECT_EQ(t.CurrentStep(), std::string(p.name) + "Step2");
    ASSERT_TRUE(Active(p.part));
    GetScene().Find(p.part)->GetComponent<Button>()->Click();
    EXPECT_EQ(t.CurrentStep(), std::string(p.name) + "Step3");
    EXPECT_FALSE(Active(kPlace)) << "no confirming during the wait";
    Seconds(1.6f);
    EXPECT_EQ(t.CurrentStep(), std::string(p.name) + "Step4");
    EXPECT_TRUE(Active(kPlace));
    EXPECT_FALSE(LevelCompleted("TutorialFullPlane"));
    bus.PartAddedEvent.Invoke(stand);  // the tutorial only listens for the arrival
  }
  EXPECT_EQ(t.CurrentStep(), "PurchaseOrPlayStep");
  EXPECT_TRUE(LevelCompleted("TutorialFullPlane")) << "as soon as the rudder is on";
  EXPECT_TRUE(Active("SavePanel/Desk/BuyButton"));
  EXPECT_TRUE(Active("LevelSelection/WorkshopButtons/PlayButton"));
  // A press of the pay button that bought nothing stays in the scene and says so.
  // (No plane stands in this test, so the panel is pressed from code: a greyed-out pay button.)
  GetScene()
      .Find("SavePanel/Dialog/Window/Save", true)
      ->GetComponent<Selectable>()
      ->OnPointerDown(PointerEvent{});
  Seconds(0.3f);
  EXPECT_EQ(GetScene().Name(), "TutorialFullPlane");
  EXPECT_FALSE(t.PurchaseProblem().empty());
  PlanePresentationData bought;
  bus.SavedPlaneEvent.Invoke(&bought);
  Frame();
  EXPECT_EQ(GetScene().Name(), "Workshop");
}

}  // namespace
}  // namespace sw::testing
