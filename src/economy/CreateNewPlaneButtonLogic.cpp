/*
 * Wires a button to the request for a new plane and ties its visibility to whether a plane is
 * active. Start subscribes to the click and to the active-plane event, and ShowConfirmationDialog
 * then invokes CreateNewPlaneEvent either directly or from the dialog's callback.
 */
#include "economy/CreateNewPlaneButtonLogic.h"

#include "economy/PlaneTreeCostTracker.h"
#include "economy/WorkshopUi.h"
#include "flight/ActivePlaneManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"

namespace sw {

SW_REGISTER_COMPONENT(CreateNewPlaneButtonLogic)

void CreateNewPlaneButtonLogic::Reflect(FieldVisitor& v) {
  v("createNewPlaneButton", createNewPlaneButton);
  v("guiHider", guiHider);
}

void CreateNewPlaneButtonLogic::Start() {
  if (!createNewPlaneButton) createNewPlaneButton.Set(GetComponent<Button>());
  Button* button = createNewPlaneButton.Get();
  SceneObject* object = button ? &button->Object() : &Object();
  if (button) click_ = button->onClick.Subscribe([this] { ShowConfirmationDialog(); }, this);
  // The event's root is null when no plane is active, which hides the button. The object is held
  // by a handle because the listener runs long after Start.
  Listen(EventAggregator::Instance().ActivePlaneChangedEvent,
         [this, handle = Handle<SceneObject>(object)](SceneObject* root, PlanePresentationData*, bool) {
           WorkshopUi::SetShown(guiHider.Get(), handle.Get(), root != nullptr);
         });
  // The event reports only later changes, so the present state is applied once here.
  WorkshopUi::SetShown(guiHider.Get(), object, ActivePlaneManager::Instance().HasActivePlane());
}

void CreateNewPlaneButtonLogic::ShowConfirmationDialog() {
  if (!PlaneTreeCostTracker::Instance().IsPlaneModified()) {
    EventAggregator::Instance().CreateNewPlaneEvent.Invoke();
    return;
  }
  WorkshopUi::Ask(
      "Are you sure you want to create a new plane?\nWARNING: All unsaved modifications will be lost!",
      [] { EventAggregator::Instance().CreateNewPlaneEvent.Invoke(); });
}

}  // namespace sw
