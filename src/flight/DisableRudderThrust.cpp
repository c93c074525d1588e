/*
 * Holds rudders and thrusters out of action for a level, as its two flags ask. Start shows or
 * hides the matching icons, subscribes to ActivePlaneChangedEvent and applies the flags to a plane
 * that is already active. Each later announcement repeats the work on the announced root, which
 * also covers parts added since the last one.
 */
#include "flight/DisableRudderThrust.h"

#include "flight/ActivePlaneManager.h"
#include "plane/RudderPart.h"
#include "plane/ThrustPart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(DisableRudderThrust)

void DisableRudderThrust::Reflect(FieldVisitor& v) {
  v("disableRudderIcon", disableRudderIcon);
  v("disableThrustIcon", disableThrustIcon);
  v("disableRudder", disableRudder);
  v("disableThrust", disableThrust);
}

void DisableRudderThrust::Start() {
  if (SceneObject* icon = disableRudderIcon.Get()) icon->SetActive(disableRudder);
  if (SceneObject* icon = disableThrustIcon.Get()) icon->SetActive(disableThrust);
  Listen(EventAggregator::Instance().ActivePlaneChangedEvent, &DisableRudderThrust::OnActivePlaneChanged);
  // A plane made active before this component started (the level's own start) is held too.
  if (const ActivePlaneManager* manager = ActivePlaneManager::Existing())
    if (SceneObject* root = manager->GetActivePlane().root) OnActivePlaneChanged(root, nullptr, false);
}

void DisableRudderThrust::OnActivePlaneChanged(SceneObject* root, PlanePresentationData*, bool) {
  if (!root) return;
  if (disableRudder) {
    // The true argument takes in inactive children as well.
    for (RudderPart* rudder : root->GetComponentsInChildren<RudderPart>(true)) {
      // Zeroed before disabling, so that the rudder is not left at its last angle; the thrusters
      // below follow the same order.
      rudder->SetRudderRotation(0);
      rudder->SetEnabled(false);
    }
  }
  if (disableThrust) {
    for (ThrustPart* thruster : root->GetComponentsInChildren<ThrustPart>(true)) {
      thruster->SetThrust(0);
      thruster->SetEnabled(false);
    }
  }
}

}  // namespace sw
