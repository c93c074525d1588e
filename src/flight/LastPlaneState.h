#pragma once
// The remembered last plane: a private copy of the captured plane and the unpaid changes the
// workshop bill held for it, kept in static memory across scene changes (never on disk).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/PlaneRecords.h"

namespace sw {

class LastPlaneState {
 public:
  // The plane's saved name; "" when it was never saved.
  std::string PlaneName;
  // The bill's entries at capture: records of added, moved and sold parts, and each repaired
  // part's record with its repair charge in dollars.
  std::vector<PlanePartData> addedParts;
  std::vector<PlanePartData> modifiedParts;
  std::vector<PlanePartData> soldParts;
  std::vector<std::pair<PlanePartData, float>> repairedParts;
  // PartIDs of the parts painted since the last purchase (paint is a change at no price).
  std::vector<std::string> paintedParts;

  LastPlaneState() = default;
  explicit LastPlaneState(const PlaneTreeJsonFormat& plane) { SetLastPlaneTree(plane); }

  // A new deep copy of the stored plane every time; none when none is stored.
  std::optional<PlaneTreeJsonFormat> LastPlaneTree() const;
  // Stores a deep copy and takes PlaneName from its
  // presentation record.
  void SetLastPlaneTree(const PlaneTreeJsonFormat& plane);
  // Forgets the plane and its name.
  void ClearLastPlaneTree();

 private:
  std::optional<PlaneTreeJsonFormat> lastPlane;
};

}  // namespace sw
