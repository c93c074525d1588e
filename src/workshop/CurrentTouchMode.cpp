/*
 * Stores the touch mode before raising the change event, so listeners reading it back don't find
 * the old one.
 */
#include "workshop/CurrentTouchMode.h"

#include "platform/core/ComponentRegistry.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(CurrentTouchMode)

void CurrentTouchMode::SetTouchMode(TouchMode touchMode, SceneObject* go) {
  currentTouchMode = touchMode;
  EventAggregator::Instance().TouchModeChangedEvent.Invoke(touchMode, go);
}

}  // namespace sw
