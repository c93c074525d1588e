#include "workshop/WorkshopLinks.h"

#include "plane/PlaneLinks.h"
#include "platform/core/SceneObject.h"
#include "workshop/IPartCreationControl.h"

namespace sw {

namespace {

void SwitchOffPlacementControls(SceneObject& part) {
  if (auto* control = dynamic_cast<Component*>(part.GetComponentInChildren<IPartCreationControl>(true)))
    control->SetEnabled(false);
}

}  // namespace

void InstallWorkshopLinks() {
  PlaneLinks::Get().switchOffPlacementControls = SwitchOffPlacementControls;
}

}  // namespace sw
