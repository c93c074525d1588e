#pragma once
// Why a part held in the workshop may not go where it is, and the one short line the player is
// told. The placement controls work out the reason with their answer; the refusal line under the
// shop shows the text.
#include <string>

#include "shared/PlaneRecords.h"

namespace sw {

struct PlacementRefusal {
  enum class Reason {
    None,         // allowed
    NotTouching,  // a must-touch box rests on no part of the plane
    Overlaps,     // a box overlaps a kind of part it must keep clear of (`overlapped`)
    NoWingEdge,   // a rudder near no wing's trailing edge
    FlapBlocked,  // a rudder's flap would run into a part other than its wing
  };
  Reason reason = Reason::None;
  PartType overlapped = PartType::Structural;  // with Overlaps

  bool operator==(const PlacementRefusal&) const = default;
};

// The line for a ghost of `ghostKind` refused for `refusal`, "" when it is allowed. `planeExists`:
// whether there is a plane to attach to (with none, only a body can start one).
std::string RefusalText(PartType ghostKind, const PlacementRefusal& refusal, bool planeExists);

}  // namespace sw
