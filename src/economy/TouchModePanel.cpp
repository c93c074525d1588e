/*
 * Shows or hides a panel by whether the current touch mode is in its list. Start settles the
 * hider, subscribes to mode changes and then runs the same handler once with the present mode.
 */
#include "economy/TouchModePanel.h"

#include <algorithm>

#include "economy/WorkshopUi.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "workshop/CurrentTouchMode.h"

namespace sw {

SW_REGISTER_COMPONENT(TouchModePanel)

void TouchModePanel::Reflect(FieldVisitor& v) {
  v("shownInModes", shownInModes);
  v("guiHider", guiHider);
}

bool TouchModePanel::ShowsIn(TouchMode mode) const {
  // An empty list matches no mode, so the panel stays hidden.
  return std::find(shownInModes.begin(), shownInModes.end(), mode) != shownInModes.end();
}

void TouchModePanel::Start() {
  if (!guiHider) guiHider.Set(GetComponent<GuiHider>());
  Listen(EventAggregator::Instance().TouchModeChangedEvent, &TouchModePanel::OnTouchModeChanged);
  OnTouchModeChanged(CurrentTouchMode::Instance().GetCurrentTouchMode(), nullptr);
}

void TouchModePanel::OnTouchModeChanged(TouchMode mode, SceneObject*) {
  WorkshopUi::SetShown(guiHider.Get(), nullptr, ShowsIn(mode));
}

}  // namespace sw
