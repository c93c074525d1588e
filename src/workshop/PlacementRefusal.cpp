/*
 * Turns a refusal and the kind of the held part into the line the player reads. An allowed part
 * gives an empty string, a missing plane outranks the stored reason, and after that the reason
 * picks the wording.
 */
#include "workshop/PlacementRefusal.h"

namespace sw {

std::string RefusalText(PartType ghostKind, const PlacementRefusal& refusal, bool planeExists) {
  using Reason = PlacementRefusal::Reason;
  if (refusal.reason == Reason::None) return "";
  if (!planeExists && ghostKind != PartType::Structural) return "Start with a body";
  switch (refusal.reason) {
    case Reason::NotTouching:
      switch (ghostKind) {
        case PartType::Lift:
          return "Wings attach to a body";
        case PartType::Thrust:
          return "Engines attach to the plane";
        case PartType::Rudder:
          return "Rudders attach to a wing's trailing edge";
        case PartType::Structural:
          break;
      }
      return "It must touch the plane";
    case Reason::Overlaps:
      // Tested ahead of the wing case, so a wing overlapping a rudder is told about the rudder.
      if (refusal.overlapped == PartType::Rudder) return "It would block a rudder";
      if (ghostKind == PartType::Lift &&
          (refusal.overlapped == PartType::Structural || refusal.overlapped == PartType::Thrust))
        return "Wings rest on a body, not inside it";
      return "It overlaps another part";
    case Reason::NoWingEdge:
      // The same words a rudder gets for NotTouching.
      return "Rudders attach to a wing's trailing edge";
    case Reason::FlapBlocked:
      return "Its flap would run into another part";
    case Reason::None:
      break;
  }
  return "";
}

}  // namespace sw
