#include "flight/LastPlaneState.h"

#include "platform/core/Record.h"

namespace sw {

namespace {

// A deep copy made the way the game copies records: written to JSON text and read back.
PlaneTreeJsonFormat DeepCopy(const PlaneTreeJsonFormat& plane) {
  return ReadRecord<PlaneTreeJsonFormat>(WriteRecord(plane), "remembered plane");
}

}  // namespace

std::optional<PlaneTreeJsonFormat> LastPlaneState::LastPlaneTree() const {
  if (!lastPlane) return std::nullopt;
  return DeepCopy(*lastPlane);
}

void LastPlaneState::SetLastPlaneTree(const PlaneTreeJsonFormat& plane) {
  lastPlane = DeepCopy(plane);
  PlaneName = lastPlane->PlanePresentationData.PlaneName;
}

void LastPlaneState::ClearLastPlaneTree() {
  lastPlane.reset();
  PlaneName.clear();
}

}  // namespace sw
