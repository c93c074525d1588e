#include "workshop/CurrentTouchMode.h"

#include "plane/EventAggregator.h"
#include "platform/core/ComponentRegistry.h"

namespace sw {

SW_REGISTER_COMPONENT(CurrentTouchMode)

void CurrentTouchMode::SetTouchMode(TouchMode touchMode, SceneObject* go) {
  currentTouchMode = touchMode;
  EventAggregator::Instance().TouchModeChangedEvent.Invoke(touchMode, go);
}

}  // namespace sw
