/*
 * Listens from Awake on for changes of the active plane and turns the event's root, null or not,
 * into the active state of guiHider.
 */
#include "flight/ShowIfActivePlane.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(ShowIfActivePlane)

void ShowIfActivePlane::Awake() {
  Listen(EventAggregator::Instance().ActivePlaneChangedEvent,
         [this](SceneObject* root, PlanePresentationData*, bool) {
           if (SceneObject* canvas = guiHider.Object()) canvas->SetActive(root != nullptr);
         });
}

}  // namespace sw
