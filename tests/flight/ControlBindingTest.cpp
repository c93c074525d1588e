// Binding parts to the on-screen controls in the workshop, showing only the bound controls in a
// level, and levels that forbid rudders or thrusters.
#include <gtest/gtest.h>

#include <array>

#include "flight/DisableRudderThrust.h"
#include "flight/FlightTestSupport.h"
#include "flight/InputControlsEnabler.h"
#include "plane/RudderPart.h"
#include "plane/ThrustPart.h"
#include "platform/input/VirtualAxes.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "workshop/ControlBindingLogic.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/WorkshopLinks.h"

namespace sw::test {
namespace {

// These tests drive the panel that ties a plane part to an on-screen control, then the level side
// that reads those ties. The first fixture wires a binder to its buttons, ticks and toggle.
// Opening goes through the CurrentTouchMode singleton, whose change event on the EventAggregator
// reaches the binder; clicks alter only the panel until confirming copies the choice into the
// part's record. The second fixture makes planes active through ActivePlaneManager and looks at
// which controls are shown and whether thrusters and rudders still work. Sticks are moved through
// VirtualAxes, and frames must run for components to start.
class ControlBindingTest : public FlightFixture {
 protected:
  // The base fixture comes first because it provides the scene used here. Every reference is set
  // before the single frame at the end, since components start in that frame and the binder should
  // find its buttons by then.
  void SetUp() override {
    FlightFixture::SetUp();
    InstallWorkshopLinks();
    SceneObject* panel = scene().CreateObject("BindingPanel");
    hider = panel->AddComponent<GuiHider>();
    binder = scene().CreateObject("Binder")->AddComponent<ControlBindingLogic>();
    binder->panelHider.Set(hider);
    // The order here fixes the meaning of every index: 0 vertical stick, 1 horizontal stick, 2 A,
    // 3 B. Check mark i belongs to button i, so a Ticks() result of {false, false, true, false}
    // means that A is chosen. Reordering this list would break the expected arrays below.
    ObjectRef<Button>* axisButtons[] = {&binder->verticalButton, &binder->horizontalButton, &binder->aButton,
                                        &binder->bButton};
    for (int i = 0; i < 4; ++i) {
      axisButtons[i]->Set(MakeButton(panel, "Axis" + std::to_string(i)));
      binder->buttonCheckMarks[static_cast<std::size_t>(i)].Set(
          scene().CreateObject("Check" + std::to_string(i), &panel->GetTransform()));
    }
    binder->confirmButton.Set(MakeButton(panel, "Confirm"));
    binder->cancelButton.Set(MakeButton(panel, "Cancel"));
    binder->invertToggle.Set(scene().CreateObject("Invert", &panel->GetTransform())->AddComponent<Toggle>());
    part = scene().CreateObject("Rudder")->AddComponent<PlanePart>();
    RunFrames(1);
  }
  // The Image is needed because ButtonColour reads the colour through the button's target graphic
  // and does not check for a missing one.
  Button* MakeButton(SceneObject* panel, const std::string& name) {
    SceneObject* o = scene().CreateObject(name, &panel->GetTransform());
    o->AddComponent<RectTransform>();
    o->AddComponent<Image>();
    return o->AddComponent<Button>();
  }
  // Takes the same route as a mode change in the workshop instead of calling the binder, so the
  // event subscription is tested as well.
  void Open() { CurrentTouchMode::Instance().SetTouchMode(TouchMode::ControlBinding, &part->Object()); }
  // Which axis buttons show a tick, and which are painted in the selected colour.
  std::array<bool, 4> Ticks() const {
    std::array<bool, 4> t{};
    for (std::size_t i = 0; i < 4; ++i) t[i] = binder->buttonCheckMarks[i].Get()->ActiveSelf();
    return t;
  }
  Color ButtonColour(const ObjectRef<Button>& b) const { return b.Get()->TargetGraphic()->color; }

  // Plain pointers to components owned by the scene. The binder's must not be used once its object
  // has been destroyed.
  GuiHider* hider = nullptr;
  ControlBindingLogic* binder = nullptr;
  PlanePart* part = nullptr;
};

// An empty axis name means unbound. Confirming with nothing chosen has to leave it empty, hide the
// panel and return the touch mode to Default.
TEST_F(ControlBindingTest, AnUnboundPartShowsNoControlAndConfirmingKeepsItUnbound) {
  Open();
  EXPECT_TRUE(hider->IsShowing());
  EXPECT_TRUE(binder->confirmButton.Get()->Object().ActiveSelf());
  EXPECT_EQ(Ticks(), (std::array<bool, 4>{false, false, false, false}));
  EXPECT_EQ(ButtonColour(binder->aButton), binder->unselectedColor);
  binder->confirmButton.Get()->Click();
  EXPECT_EQ(part->data.UIAxisName, "");
  EXPECT_FALSE(part->data.InvertAxis);
  EXPECT_FALSE(hider->IsShowing());
  EXPECT_EQ(CurrentTouchMode::Instance().GetCurrentTouchMode(), TouchMode::Default);
}

TEST_F(ControlBindingTest, ChoosingAInvertedAndConfirmingWritesTheRecord) {
  part->data.UIAxisName = "VerticalStick1";
  Open();
  EXPECT_EQ(Ticks(), (std::array<bool, 4>{true, false, false, false}));
  EXPECT_EQ(ButtonColour(binder->verticalButton), binder->selectedColor);
  // From here the panel and the record differ: the tick and the colour move from the vertical
  // stick to A at once, while the part keeps its old axis name until the confirm click.
  binder->aButton.Get()->Click();
  binder->invertToggle.Get()->SetIsOn(true);
  EXPECT_EQ(Ticks(), (std::array<bool, 4>{false, false, true, false}));
  EXPECT_EQ(ButtonColour(binder->verticalButton), binder->unselectedColor);
  EXPECT_EQ(part->data.UIAxisName, "VerticalStick1") << "nothing is written before confirming";
  binder->confirmButton.Get()->Click();
  EXPECT_EQ(part->data.UIAxisName, "AButton");
  EXPECT_TRUE(part->data.InvertAxis);
}

TEST_F(ControlBindingTest, CancellingLeavesTheBindingAsItWas) {
  part->data.UIAxisName = "HorizontalStick2";
  part->data.InvertAxis = true;
  std::vector<std::pair<TouchMode, SceneObject*>> heard;
  // The subscription is declared after the vector it fills, so it is destroyed first and the
  // handler's reference stays valid for as long as the subscription lives.
  Subscription s = EventAggregator::Instance().TouchModeChangedEvent.Subscribe(
      [&](TouchMode m, SceneObject* o) { heard.emplace_back(m, o); });
  Open();
  EXPECT_TRUE(binder->invertToggle.Get()->isOn) << "the panel shows the part's inversion";
  binder->bButton.Get()->Click();
  binder->invertToggle.Get()->SetIsOn(false);
  binder->cancelButton.Get()->Click();
  EXPECT_EQ(part->data.UIAxisName, "HorizontalStick2");
  EXPECT_TRUE(part->data.InvertAxis);
  // One event comes from opening and one from cancelling. An exact count of two also shows that
  // choosing a button or flipping the toggle announces no mode change.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], std::make_pair(TouchMode::Default, &part->Object())) << "closing names the part";
  EXPECT_FALSE(binder->cancelButton.Get()->Object().ActiveSelf());
}

TEST_F(ControlBindingTest, OtherModesAndModesWithoutAPartKeepThePanelClosed) {
  // The mode alone is not enough: without an object there is no part to bind, so the panel stays
  // shut. The second half covers the reverse, a valid part with another mode, which closes an open
  // panel.
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::ControlBinding, nullptr);
  EXPECT_FALSE(hider->IsShowing());
  Open();
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Painting, &part->Object());
  EXPECT_FALSE(hider->IsShowing());
}

// The buttons outlive the binder here, so their pointers are fetched first, while the binder can
// still be read.
TEST_F(ControlBindingTest, NoButtonReachesADestroyedBinder) {
  Button* a = binder->aButton.Get();
  Button* confirm = binder->confirmButton.Get();
  EventAggregator& bus = EventAggregator::Instance();
  // Compared as a difference because other listeners may sit on this shared event; the binder must
  // account for exactly one of them.
  const std::size_t busListeners = bus.TouchModeChangedEvent.ListenerCount();
  scene().Destroy(&binder->Object());
  RunFrames(1);
  EXPECT_EQ(a->onClick.ListenerCount(), 0u);
  EXPECT_EQ(confirm->onClick.ListenerCount(), 0u);
  EXPECT_EQ(bus.TouchModeChangedEvent.ListenerCount(), busListeners - 1);
  // These calls have no expectations of their own. They pass if no handler runs into the destroyed
  // binder, whether through a click or through the mode event.
  a->Click();
  confirm->Click();
  Open();
}

// ---- the flight controls in a level ----

class LevelControlsTest : public FlightFixture {
 protected:
  SceneObject* Control(const char* name) { return scene().CreateObject(name); }
};

TEST_F(LevelControlsTest, OnlyTheControlsThePlaneIsBoundToAreShown) {
  InputControlsEnabler* enabler = scene().CreateObject("Controls")->AddComponent<InputControlsEnabler>();
  enabler->verticalStickUI.Set(Control("Vertical"));
  enabler->horizontalStickUI.Set(Control("Horizontal"));
  enabler->aButton.Set(Control("A"));
  // No B button in this level.
  RunFrames(1);

  PlaneTreeJsonFormat plane = Glider();
  plane.PlaneParts[3].UIAxisName = "";  // only the thruster stays bound, to the horizontal stick
  SceneObject* root = Build(plane);
  // No frame runs between this call and the checks, so the enabler has to react while the plane is
  // being made active.
  ActivePlaneManager::Instance().SetActivePlane(root);
  EXPECT_FALSE(enabler->verticalStickUI.Get()->ActiveSelf());
  EXPECT_TRUE(enabler->horizontalStickUI.Get()->ActiveSelf());
  EXPECT_FALSE(enabler->aButton.Get()->ActiveSelf());

  ActivePlaneManager::Instance().DeleteActivePlane();  // no plane: nothing changes
  EXPECT_TRUE(enabler->horizontalStickUI.Get()->ActiveSelf());
}

TEST_F(LevelControlsTest, TheActivePlaneAtStartIsLookedAtToo) {
  SceneObject* root = Build(Glider());
  ActivePlaneManager::Instance().SetActivePlane(root);
  // The enabler is created after the plane became active and so missed that change. It has to ask
  // for the current plane when it starts, or the B control would stay visible.
  InputControlsEnabler* enabler = scene().CreateObject("Controls")->AddComponent<InputControlsEnabler>();
  enabler->bButton.Set(Control("B"));
  RunFrames(1);
  EXPECT_FALSE(enabler->bButton.Get()->ActiveSelf());
}

TEST_F(LevelControlsTest, ALevelWithoutThrustersStopsThrustAndFuelUse) {
  DisableRudderThrust* rules = scene().CreateObject("Rules")->AddComponent<DisableRudderThrust>();
  rules->disableThrust = true;
  rules->disableRudder = true;
  rules->disableThrustIcon.Set(Control("NoThrust"));
  rules->disableRudderIcon.Set(Control("NoRudder"));
  RunFrames(1);
  EXPECT_TRUE(rules->disableThrustIcon.Get()->ActiveSelf());

  SceneObject* root = Build(Glider());
  ActivePlaneManager::Instance().SetActivePlane(root);
  Launch(root, {8, 0});
  VirtualAxes::Set("HorizontalStick2", 1);
  VirtualAxes::Set("VerticalStick1", 1);
  // Both sticks are held at full for all 20 frames, so zero thrust and an untouched tank come from
  // the level's rule and not from missing input.
  RunFrames(20);
  auto* thruster = PartObject(root, Id(4))->GetComponent<ThrustPart>();
  auto* rudder = PartObject(root, Id(3))->GetComponent<RudderPart>();
  EXPECT_EQ(thruster->GetCurrentThrustForce(), 0);
  EXPECT_EQ(thruster->currentFuel, thruster->data.MaxFuel) << "no fuel burnt";
  EXPECT_FALSE(thruster->Enabled());
  EXPECT_FALSE(rudder->Enabled());
  // Entry 0 of the polynomial is its value at stick position 0. Divided by the maximum angle it
  // gives the rest deflection as a fraction, which must hold although the vertical stick is at 1.
  EXPECT_NEAR(rudder->currentRotationPercentage, rudder->axisPositiveValuePolynomial[0] / rudder->maxAngle,
              1e-5f)
      << "held at its rest deflection";
}

// The counterpart of the test above, with the same plane, launch and thrust stick but both flags
// left at their defaults. It shows that the thruster does burn fuel when nothing forbids it. The
// rudder icon is left unset on purpose of the setup, so only the thrust icon is checked.
TEST_F(LevelControlsTest, ALevelThatAllowsEverythingLeavesThePlaneAlone) {
  DisableRudderThrust* rules = scene().CreateObject("Rules")->AddComponent<DisableRudderThrust>();
  rules->disableThrustIcon.Set(Control("NoThrust"));
  RunFrames(1);
  EXPECT_FALSE(rules->disableThrustIcon.Get()->ActiveSelf());
  SceneObject* root = Build(Glider());
  ActivePlaneManager::Instance().SetActivePlane(root);
  Launch(root, {8, 0});
  VirtualAxes::Set("HorizontalStick2", 1);
  RunFrames(5);
  auto* thruster = PartObject(root, Id(4))->GetComponent<ThrustPart>();
  EXPECT_GT(thruster->GetCurrentThrustForce(), 0);
  EXPECT_LT(thruster->currentFuel, thruster->data.MaxFuel);
}

}  // namespace
}  // namespace sw::test
