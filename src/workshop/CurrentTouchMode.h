#pragma once
// The scene's one touch mode (TouchMode.h): every touch handler asks it which gestures are meant
// for it, and every change is announced on the bus's TouchModeChangedEvent with the part the new
// mode concerns (the selected part when placing, painting or binding starts from a selected part;
// the bound part when binding closes) or none.
//
// The channel is also raised directly by others without changing the stored mode (the part shop
// raises Default to close its displays), so listeners must not take the announced mode for the
// stored one.
#include "platform/core/Service.h"
#include "shared/TouchMode.h"

namespace sw {

class SceneObject;

class CurrentTouchMode : public Service<CurrentTouchMode> {
 public:
  SW_COMPONENT(CurrentTouchMode)

  TouchMode currentTouchMode = TouchMode::Default;

  // Stores the mode, then raises TouchModeChangedEvent(touchMode, go) — also when the mode does
  // not change.
  void SetTouchMode(TouchMode touchMode, SceneObject* go);
  TouchMode GetCurrentTouchMode() const { return currentTouchMode; }
};

}  // namespace sw
