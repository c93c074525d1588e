/*
 * Matches the on-screen controls to the input axes used by the plane in play. Start handles a
 * plane that is already active and then subscribes to one event, chosen by scene name; both routes
 * end in OnPlaneLaunched, which collects the axis names under the plane root and switches each
 * control on or off.
 */
#include "flight/InputControlsEnabler.h"

#include <algorithm>
#include <string>
#include <vector>

#include "flight/ActivePlaneManager.h"
#include "plane/IInputBindable.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"

namespace sw {

SW_REGISTER_COMPONENT(InputControlsEnabler)

void InputControlsEnabler::Reflect(FieldVisitor& v) {
  v("verticalStickUI", verticalStickUI);
  v("horizontalStickUI", horizontalStickUI);
  v("aButton", aButton);
  v("bButton", bButton);
}

void InputControlsEnabler::Start() {
  // A plane made active before this component listens would otherwise be missed, as its event has
  // already gone out.
  if (const ActivePlaneManager* manager = ActivePlaneManager::Existing())
    OnPlaneLaunched(manager->GetActivePlane().root);
  EventAggregator& bus = EventAggregator::Instance();
  const Scene* scene = GetScene();
  if (scene && scene->Name() == GlobalNames::TestPlaneScene) {
    Listen(bus.TestPlaneCreatedEvent, &InputControlsEnabler::OnPlaneLaunched);
  } else {
    Listen(bus.ActivePlaneChangedEvent, &InputControlsEnabler::OnActivePlaneChanged);
  }
}

void InputControlsEnabler::OnActivePlaneChanged(SceneObject* root, PlanePresentationData*, bool) {
  // With no new plane the controls stay as they were.
  if (root) OnPlaneLaunched(root);
}

void InputControlsEnabler::OnPlaneLaunched(SceneObject* planeRoot) {
  if (!planeRoot) return;
  std::vector<std::string> bound;
  for (const IInputBindable* b : planeRoot->GetComponentsInChildren<IInputBindable>(true))
    bound.push_back(b->InputAxisName());
  const auto isBound = [&bound](std::string_view axis) {
    return std::find(bound.begin(), bound.end(), axis) != bound.end();
  };
  const std::pair<const ObjectRef<SceneObject>*, std::string_view> controls[] = {
      {&verticalStickUI, GlobalNames::VerticalInputAxisName},
      {&horizontalStickUI, GlobalNames::HorizontalInputAxisName},
      {&aButton, GlobalNames::AButtonInputAxisName},
      {&bButton, GlobalNames::BButtonInputAxisName},
  };
  // Unbound controls are hidden as well as bound ones shown, so nothing lingers from the previous
  // plane: with only the vertical axis and the A button bound, the horizontal stick and the B
  // button go off.
  for (const auto& [control, axis] : controls)
    if (SceneObject* o = control->Get()) o->SetActive(isBound(axis));
}

}  // namespace sw
