/*
 * Drops the active-plane listeners when the bus is destroyed and gives touch modes readable names.
 */
#include "shared/EventAggregator.h"

#include "platform/core/ComponentRegistry.h"

namespace sw {

SW_REGISTER_COMPONENT(EventAggregator)

void EventAggregator::OnDestroy() {
  ActivePlaneChangedEvent.RemoveAllListeners();
}

const char* TouchModeName(TouchMode mode) {
  switch (mode) {
    case TouchMode::Default:
      return "Default";
    case TouchMode::PartPlacing:
      return "PartPlacing";
    case TouchMode::Repairing:
      return "Repairing";
    case TouchMode::Painting:
      return "Painting";
    case TouchMode::ControlBinding:
      return "ControlBinding";
    case TouchMode::PlaneLaunching:
      return "PlaneLaunching";
    case TouchMode::PremadePlane:
      return "PremadePlane";
  }
  // Reached when the value matches no case, for instance an integer cast to TouchMode.
  return "Unknown";
}

}  // namespace sw
