#pragma once
// The placement rules the shipped part templates carry, chosen so that a sensible plane is easy to
// build and nonsense is refused. They are worked out from the part's kind and its collider box
// (the template's first BoxCollider: its mesh bounds at scale 1), in the part's own frame:
//
//   Structural  one box, the part's box grown by kReach on every side: it must touch the plane
//               and must not overlap a rudder (rudders turn; nothing may sit in their way).
//   Thrust      the same box: must touch the plane, must not overlap another engine or a rudder.
//   Lift        "Root", the wing's chord (x, y) grown by kReach along x and by kWingRootReach
//               above and below, kWingRootDepth deep around z = 0: it must touch the plane and must
//               not overlap another wing or a rudder. "Core", a sliver through the middle of the
//               chord: it must not lie inside a body or an engine — so a wing rests on the top,
//               the bottom or the nose of a body, and a wing buried in a body is refused.
//   Rudder      "MustTouchWing" around the hinge (marker child 0, the part's origin) finds the wing
//               whose trailing edge it snaps onto; "CanOnlyTouchWing" covers the flap behind the
//               hinge on one side, clear of the body the wing crosses (parts are mirror images
//               about z = 0, so one side tells for both): only the wing may lie there.
//
// The boxes sit on children of the template's "CreationControl" object, switched off (they are
// check volumes, not solid); the control component sits on the template's top object.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Record.h"
#include "shared/PlaneRecords.h"
#include "workshop/CollisionCheckContainer.h"

namespace sw::placement_rules {

inline constexpr float kReach = 0.05f;          // how far past the part a box feels for neighbours
inline constexpr float kWingRootReach = 0.15f;  // above and below a wing's chord
inline constexpr float kWingRootDepth = 0.4f;   // depth (z) of a wing's root box at most
inline constexpr float kWingCoreChord = 0.3f;   // share of the chord the core sliver spans
inline constexpr float kWingCoreHeight = 0.005f;
inline constexpr float kWingCoreDepth = 0.02f;
inline constexpr Vec3 kHingeReach{0.3f, 0.2f, 0.4f};  // the rudder's wing finder around its hinge

inline constexpr std::string_view kControlObject = "CreationControl";

struct CheckBox {
  std::string path;  // from the part's object, e.g. "CreationControl/Root"
  Vec3 center{0};    // in the part's frame at scale 1
  Vec3 size{0};
};

struct Rules {
  PartType kind = PartType::Structural;
  std::vector<CheckBox> boxes;                      // rudders: MustTouchWing, then CanOnlyTouchWing
  std::vector<CollisionCheckContainer> containers;  // PartCreationControl only (empty for rudders)
};

// The rules of a part of `kind` whose collider box has this centre and size.
Rules ForPart(PartType kind, Vec3 partBoxCenter, Vec3 partBoxSize);

// Puts the rules into a template document (one <object> of a template file), replacing any
// placement control on its top object and its "CreationControl" child. The part box is the top
// object's first BoxCollider. Throws RecordError naming `what` when the document has none.
void ApplyToTemplate(Json& templateDocument, PartType kind, std::string_view what);

}  // namespace sw::placement_rules
