// On-screen sticks and buttons publishing virtual control axes; scripted taps on widgets by path.
#include "UiFixture.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenControls.h"

namespace sw {
namespace {

using testing::UiFixture;

struct DeadZoneCase {
  float offset;  // knob offset, share of the range
  float value;
};

class StickDeadZoneTest : public ::testing::TestWithParam<DeadZoneCase> {};

// Past the dead zone the rest is spread over the full range, so the value does not jump at its
// edge: 0.6 gives (0.6 - 0.2) / (1 - 0.2) = 0.5. The sign is kept, and offsets beyond 1 count as
// 1.
TEST_P(StickDeadZoneTest, SmallOffsetsReadZeroAndTheRestIsStretched) {
  OnScreenStick stick;
  stick.deadZone = 0.2f;
  EXPECT_NEAR(stick.ValueFor(GetParam().offset), GetParam().value, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Offsets, StickDeadZoneTest,
                         ::testing::Values(DeadZoneCase{0, 0}, DeadZoneCase{0.1f, 0}, DeadZoneCase{-0.2f, 0},
                                           DeadZoneCase{0.6f, 0.5f}, DeadZoneCase{-0.6f, -0.5f},
                                           DeadZoneCase{1, 1}, DeadZoneCase{1.7f, 1}, DeadZoneCase{-3, -1}));

// A vertical stick (area 200 × 200 centred at (200, 500), range 80) and an A button.
class ControlsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SceneObject* canvas = MakeCanvas();
    SceneObject* area = MakeRect("Stick", canvas, {100, 400}, {200, 200});
    area->AddComponent<Image>();
    SceneObject* k = GetScene().CreateObject("Knob", &area->GetTransform());
    knob = k->AddComponent<RectTransform>();
    knob->sizeDelta = {60, 60};
    // The knob lies over the area that carries the stick, so it must not catch the touches meant
    // for it.
    k->AddComponent<Image>()->raycastTarget = false;
    stick = area->AddComponent<OnScreenStick>();
    stick->axisName = "VerticalStick1";
    // The stick's range and the button's axis name are not set here; the tests rely on the
    // defaults, 80 and "AButton".
    stick->deadZone = 0.25f;
    stick->knob.Set(knob);
    SceneObject* b = MakeRect("A", canvas, {1000, 450}, {120, 120});
    b->AddComponent<Image>();
    button = b->AddComponent<OnScreenButton>();
  }
  float Axis() { return VirtualAxes::Get("VerticalStick1"); }

  RectTransform* knob = nullptr;
  OnScreenStick* stick = nullptr;
  OnScreenButton* button = nullptr;
};

TEST_F(ControlsTest, TheStickPublishesItsAxisAndReturnsToCentreOnRelease) {
  // Pressing the exact centre reads 0. Screen y grows downwards, yet pushing up is positive on the
  // axis, so the knob's offset and the axis have opposite signs.
  Down({200, 500});
  EXPECT_EQ(Axis(), 0);
  // 20 / 80 is exactly the dead zone of 0.25, so the edge itself still reads 0, though the knob
  // already follows the finger.
  Move({200, 480});  // 20 up: a quarter of the range, inside the dead zone
  EXPECT_EQ(Axis(), 0);
  EXPECT_EQ(knob->anchoredPosition, Vec2(0, -20));
  Move({230, 440});  // 60 up: (0.75 − 0.25) / 0.75; sideways movement is ignored
  EXPECT_NEAR(Axis(), 2.0f / 3, 1e-5);
  Move({200, 300});  // beyond the range: full push, the knob stops at the edge
  EXPECT_EQ(Axis(), 1);
  EXPECT_EQ(knob->anchoredPosition, Vec2(0, -80));
  Move({200, 600});  // pulled down
  EXPECT_EQ(Axis(), -1);
  Up({200, 600});
  EXPECT_EQ(Axis(), 0);
  EXPECT_EQ(knob->anchoredPosition, Vec2(0));
}

TEST_F(ControlsTest, StickAndButtonWorkWithTwoFingersAtOnce) {
  // The press alone sets the axis, without a move: y = 420 is 80 above the centre, a full push.
  Down({200, 420}, 1);
  Down({1060, 510}, 2);
  EXPECT_EQ(Axis(), 1);
  EXPECT_EQ(VirtualAxes::Get("AButton"), 1);
  EXPECT_TRUE(button->IsHeld());
  // The button ends at (1120, 570), so this point is well outside it.
  Move({1200, 700}, 2);  // sliding off the button keeps it held
  EXPECT_EQ(VirtualAxes::Get("AButton"), 1);
  Up({1200, 700}, 2);
  EXPECT_EQ(VirtualAxes::Get("AButton"), 0);
  EXPECT_EQ(Axis(), 1);
  // A second finger on the held stick does not take it over.
  Down({200, 580}, 3);
  // Finger 3 is 80 below the centre; had it taken the stick over, the axis would read -1. Lifting
  // it must not let go of the stick either, which only finger 1 can do.
  EXPECT_EQ(Axis(), 1);
  Up({200, 580}, 3);
  EXPECT_EQ(Axis(), 1);
  Up({200, 420}, 1);
  EXPECT_EQ(Axis(), 0);
}

TEST_F(ControlsTest, ControlsLeaveScriptedAxesAloneUntilTouchedAndClearThemWhenHidden) {
  VirtualAxes::Set("VerticalStick1", -0.5f);
  // An untouched stick must not write its 0 during a frame, or it would wipe out the value set by
  // a script.
  Frame();
  EXPECT_EQ(Axis(), -0.5f);
  Down({200, 420});
  EXPECT_EQ(Axis(), 1);
  Down({1060, 510}, 2);
  // No release follows once the controls are hidden, so hiding them has to clear the axes at once,
  // without waiting for a frame; otherwise the push would stay on.
  stick->Object().SetActive(false);  // the level hides the controls mid-press
  button->Object().SetActive(false);
  EXPECT_EQ(Axis(), 0);
  EXPECT_EQ(VirtualAxes::Get("AButton"), 0);
}

TEST_F(UiFixture, AScriptTapsAWidgetByItsObjectPath) {
  SceneObject* canvas = MakeCanvas();
  SceneObject* panel = MakeRect("Shop", canvas, {600, 300}, {400, 300});
  SceneObject* o = MakeRect("Buy", panel, {100, 200}, {200, 80});
  o->AddComponent<Image>();
  int clicks = 0;
  o->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  // The positions add up through the parents: 600 + 100 + half of 200 = 800, and 300 + 200 + half
  // of 80 = 540. A path that leads to no object gives an empty result, not a point.
  EXPECT_EQ(UiSystem::ScreenCentreOf("Canvas/Shop/Buy"), Vec2(800, 540));
  EXPECT_EQ(UiSystem::ScreenCentreOf("Canvas/Shop/Sell"), std::nullopt);

  InputScript script = InputScript::ParseText(R"({"steps": [
      {"tap": "Canvas/Shop/Buy"}, {"wait": 2}, {"tap": "Canvas/Shop/Buy"},
      {"expect": {"object": "Canvas/Shop", "active": true}}, {"tap": "Canvas/Shop/Sell"}]})",
                                              "shop script");
  // The script knows targets only as paths; this hook lets the UI turn them into points.
  script.SetTargetResolver([](std::string_view path) { return UiSystem::ScreenCentreOf(path); });
  double now = 0;
  for (int frame = 0; frame < 10; ++frame) {
    // The order matters: the script feeds the input, NewFrame advances it to the new time, and
    // then the engine's frame lets the widgets react.
    script.Step(Input::Get());
    now += 1.0 / 60;
    Input::Get().NewFrame(now);
    Engine::Get().Frame(1.0f / 60);
  }
  EXPECT_EQ(clicks, 2);
  // The tap on the missing widget is recorded under its path and does not stop the script; the
  // expect step before it passes and adds nothing.
  ASSERT_EQ(script.Failures().size(), 1u);
  EXPECT_NE(script.Failures()[0].find("Canvas/Shop/Sell"), std::string::npos);
  EXPECT_TRUE(script.Finished());
}

}  // namespace
}  // namespace sw
