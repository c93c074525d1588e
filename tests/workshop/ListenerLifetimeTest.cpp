// Every listener a workshop or control component adds goes when the component goes, so no event
// or widget can call into a destroyed component.
#include <gtest/gtest.h>

#include <functional>

#include "WorkshopTestSupport.h"
#include "flight/DisableRudderThrust.h"
#include "flight/InputControlsEnabler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "shared/GuiHider.h"
#include "workshop/CameraTouchControl.h"
#include "workshop/ControlBindingLogic.h"
#include "workshop/ToggleLogicBasedOnTouchMode.h"

namespace sw::test {
namespace {

// The widgets the components are wired to.
struct Widgets {
  SceneObject* root = nullptr;
  Button* button = nullptr;
  Slider* slider = nullptr;
  Toggle* toggle = nullptr;
  // Wired into the panels that need one, but Listeners() counts nothing on it.
  GuiHider* hider = nullptr;
};

// Holds one shared set of widgets that every case is wired to, so a listener left behind by one
// component would still be in the totals when the next case starts.
class ListenerLifetimeTest : public WorkshopFixture {
 protected:
  // The widgets get a frame of their own before any count is taken, so whatever they register when
  // they start is already in each case's baseline and isn't blamed on the component under test.
  void SetUp() override {
    WorkshopFixture::SetUp();
    MakeCamera();
    w.root = scene().CreateObject("Widgets");
    w.button = w.root->AddComponent<Button>();
    w.slider = scene().CreateObject("Slider", &w.root->GetTransform())->AddComponent<Slider>();
    w.toggle = scene().CreateObject("Toggle", &w.root->GetTransform())->AddComponent<Toggle>();
    w.hider = w.root->AddComponent<GuiHider>();
    RunFrames(1);
  }
  // Every listener on the bus's channels and the widgets' events.
  std::size_t Listeners() {
    // One sum over all channels: it can't say which event leaked, only that one did. The case name
    // in the trace gives the component.
    EventAggregator& b = bus();
    return b.TouchModeChangedEvent.ListenerCount() + b.ActivePlaneChangedEvent.ListenerCount() +
           b.PlaneLaunchedEvent.ListenerCount() + b.PartRepairedEvent.ListenerCount() +
           b.TestPlaneCreatedEvent.ListenerCount() + w.button->onClick.ListenerCount() +
           w.slider->onValueChanged.ListenerCount() + w.toggle->onValueChanged.ListenerCount();
  }
  // Raises everything the components listen to.
  void RaiseEverything() {
    bus().TouchModeChangedEvent.Invoke(TouchMode::ControlBinding, w.root);
    bus().ActivePlaneChangedEvent.Invoke(nullptr, nullptr, false);
    bus().PlaneLaunchedEvent.Invoke(nullptr);
    bus().PartRepairedEvent.Invoke(w.root, 1);
    w.button->Click();
    w.slider->SetValue(w.slider->value + 0.5f);
    // The toggle's event is raised directly, once with each value, so both branches of a listener
    // run without depending on the toggle's own state.
    w.toggle->onValueChanged.Invoke(true);
    w.toggle->onValueChanged.Invoke(false);
  }

  Widgets w;
};

// `make` adds the component and sets its references in one go, before any frame runs, because the
// listeners are expected to be there after the component's first frame.
struct ComponentCase {
  const char* name;
  std::function<Component*(const Widgets&, SceneObject&)> make;
};

TEST_F(ListenerLifetimeTest, EveryListenerGoesWithItsComponent) {
  const ComponentCase cases[] = {
      {"PartPlacer",
       [](const Widgets& t, SceneObject& o) {
         auto* c = o.AddComponent<PartPlacer>();
         c->placeComponentButton.Set(t.button);
         // Both buttons, and the three sliders below, may share a widget: the test compares
         // counts, not which button was pressed.
         c->cancelPlacementButton.Set(t.button);
         c->xScaleSlider.Set(t.slider);
         c->yScaleSlider.Set(t.slider);
         c->zScaleSlider.Set(t.slider);
         return c;
       }},
      {"CameraTouchControl",
       [](const Widgets&, SceneObject& o) { return o.AddComponent<CameraTouchControl>(); }},
      {"ToggleLogicBasedOnTouchMode",
       [](const Widgets& t, SceneObject& o) {
         auto* c = o.AddComponent<ToggleLogicBasedOnTouchMode>();
         c->toggleComponent.Set(t.toggle);
         c->guiHider.Set(t.hider);
         return c;
       }},
      {"ControlBindingLogic",
       [](const Widgets& t, SceneObject& o) {
         auto* c = o.AddComponent<ControlBindingLogic>();
         c->panelHider.Set(t.hider);
         for (ObjectRef<Button>* b : {&c->verticalButton, &c->horizontalButton, &c->aButton, &c->bButton,
                                      &c->confirmButton, &c->cancelButton})
           b->Set(t.button);
         c->invertToggle.Set(t.toggle);
         return c;
       }},
      {"InputControlsEnabler",
       [](const Widgets&, SceneObject& o) { return o.AddComponent<InputControlsEnabler>(); }},
      {"DisableRudderThrust",
       [](const Widgets&, SceneObject& o) { return o.AddComponent<DisableRudderThrust>(); }},
  };
  for (const ComponentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted afresh for each case rather than once for the whole test, so a case is measured only
    // against what stood just before it.
    const std::size_t before = Listeners();
    SceneObject* owner = scene().CreateObject(c.name);
    // The handle turns false once the component is destroyed, where a raw pointer would give no
    // way to tell.
    Handle<Component> component(c.make(w, *owner));
    RunFrames(1);
    // Without this a component that never subscribed would pass the equality below for nothing.
    EXPECT_GT(Listeners(), before) << "it listens while it lives";
    scene().Destroy(owner);
    // Destroy takes effect with the frame, so neither the handle nor the count is looked at before
    // it has run.
    RunFrames(1);
    ASSERT_FALSE(component);
    EXPECT_EQ(Listeners(), before);
    RaiseEverything();  // reaches nothing that is gone (the sanitizer build would see it)
    // Puts the workshop back into its default mode with no selected object, so the next case
    // doesn't start in a mode an earlier one left.
    modes().SetTouchMode(TouchMode::Default, nullptr);
    RunFrames(1);
  }
}

}  // namespace
}  // namespace sw::test
