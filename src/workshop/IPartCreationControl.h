#pragma once
// A placement rule on a part template: whether the part may be placed where it stands now, and
// which part it would hang from. The placer reads only these answers; the controls work them out
// every frame while they are enabled (PartCreationControl, RudderCreationControl).
#include "workshop/PlacementRefusal.h"

namespace sw {

class SceneObject;

class IPartCreationControl {
 public:
  virtual ~IPartCreationControl() = default;
  // The answer of the last frame in which the control ran.
  virtual bool InstantiationAllowed() const = 0;
  // Why the last answer was no (Reason::None when it was yes).
  virtual PlacementRefusal Refusal() const = 0;
  // The part the ghost would be attached to, or none (a free root). Always a part of the plane
  // being built, never scenery.
  virtual SceneObject* AllowedOverlappingParent() const = 0;
  // Switches the control and its check volumes on (a part picked up) or off (placed, put back,
  // loaded). A disabled control does no per-frame test.
  virtual void SetComponentsEnabled(bool enabled) = 0;
};

}  // namespace sw
