#include "flight/ShowIfActivePlane.h"

#include "plane/EventAggregator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace sw {

SW_REGISTER_COMPONENT(ShowIfActivePlane)

void ShowIfActivePlane::Awake() {
  Listen(EventAggregator::Instance().ActivePlaneChangedEvent,
         [this](SceneObject* root, PlanePresentationData*, bool) {
           if (SceneObject* canvas = guiHider.Object()) canvas->SetActive(root != nullptr);
         });
}

}  // namespace sw
