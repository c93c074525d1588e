/*
 * Passes trigger entries on to listeners, and clears the four animation events when their
 * component is destroyed.
 */
#include "presentation/EventRelays.h"

#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

namespace sw {

SW_REGISTER_COMPONENT(TriggerEnterEventAggregator)
SW_REGISTER_COMPONENT(AnimationEventAggregator)

void TriggerEnterEventAggregator::OnTriggerEnter(Collider& other) {
  SceneObject& entering = other.Object();
  // Only the collider's own object is looked at, so a collider on a child object of a part is
  // filtered out.
  if (onlyForPlanePart && !entering.GetComponent<PlanePart>()) return;
  TriggerEnteredEvent.Invoke(&entering);
}

void AnimationEventAggregator::OnDestroy() {
  animationEvent1.RemoveAllListeners();
  animationEvent2.RemoveAllListeners();
  animationEvent3.RemoveAllListeners();
  animationEvent4.RemoveAllListeners();
}

}  // namespace sw
