#include "flight/LastPlaneState.h"

namespace sw {

// The records hold only values (strings, numbers, vectors of records), so a plain copy is a deep
// one: nothing of the remembered plane is shared with the scene's parts or with the caller. (It
// used to go through JSON text, which gave the same records at many times the cost: the workshop
// copies a plane at every change, and its undo keeps one copy a step.)
std::optional<PlaneTreeJsonFormat> LastPlaneState::LastPlaneTree() const {
  return lastPlane;
}

void LastPlaneState::SetLastPlaneTree(const PlaneTreeJsonFormat& plane) {
  lastPlane = plane;
  PlaneName = lastPlane->PlanePresentationData.PlaneName;
}

void LastPlaneState::ClearLastPlaneTree() {
  lastPlane.reset();
  PlaneName.clear();
}

}  // namespace sw
