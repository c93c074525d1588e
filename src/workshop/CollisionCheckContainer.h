#pragma once
// One check box of a part's placement rules (PartCreationControl), as the part template sets it:
//
//   {"collider": "CreationControl/Root", "disallowedOverlappingTypes": [0, 3],
//    "hasToTouchValidArea": true}
//
// `collider` names the object that carries the box, by its path from the part's own object
// ("" for the part's own object); the box is the first BoxCollider there. Part kinds are the
// PartType numbers: 0 Lift, 1 Thrust, 2 Structural, 3 Rudder.
#include <string>
#include <vector>

#include "platform/core/Record.h"
#include "shared/PlaneRecords.h"

namespace sw {

struct CollisionCheckContainer {
  std::string collider;
  // Kinds of part the box must not overlap.
  std::vector<PartType> disallowedOverlappingTypes;
  // The box must overlap a part of the plane being built; the first one it overlaps (a structural
  // part when there is one) becomes the ghost's parent.
  bool hasToTouchValidArea = false;

  bool operator==(const CollisionCheckContainer&) const = default;
  SW_RECORD(collider, disallowedOverlappingTypes, hasToTouchValidArea)
};

}  // namespace sw
