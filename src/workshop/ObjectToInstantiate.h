#pragma once
// The placer's record of the ghost it holds, and of where a moved part stood before it was picked
// up (so that cancelling puts it back exactly).
#include <optional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sw {

class Component;
class IPartCreationControl;
class PlanePart;
class SceneObject;

struct OriginalState {
  Handle<SceneObject> parent;  // the part it hung from
  Vec2 localPosition{0};       // x and y in the parent's frame
  float zLocalRotation = 0;    // degrees about z in the parent's frame
  Vec3 LocalScale{1};          // LocalScale of the part's record
};

struct ObjectToInstantiate {
  Handle<SceneObject> sceneObject;  // the ghost
  Handle<PlanePart> planePart;
  // Every creation control on the ghost and its descendants, in hierarchy order.
  std::vector<Handle<Component>> partCreationControls;
  // Set when the ghost is an existing part being moved; none for a new part.
  std::optional<OriginalState> modifiedObjectOriginalState;

  // The live controls (those whose component still exists).
  std::vector<IPartCreationControl*> Controls() const;
};

}  // namespace sw
