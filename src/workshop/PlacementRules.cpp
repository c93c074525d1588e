/*
 * Works out check volumes from a part's kind and collider box, then writes them into the
 * template's JSON. ForPart does the geometry without touching a document; ApplyToTemplate reads
 * the part box, calls ForPart and replaces the control component and the control object's subtree.
 * The box paths tie the two halves together: they name the child objects to create, and the
 * control component refers to its boxes by them.
 */
#include "workshop/PlacementRules.h"

#include <algorithm>

#include "platform/core/MathJson.h"

namespace sw::placement_rules {

namespace {

constexpr float kCanOnlyChord = 0.8f;  // share of the flap's chord, away from the hinge
// The flap's outboard check starts this far out (world units), but within the flap's span.
constexpr float kCanOnlyInnerZ = 0.2f;
constexpr float kCanOnlyInnerShare = 0.4f;  // at least this share of the half span out
constexpr float kCanOnlyInnerLimit = 0.6f;  // and at most this share

// An empty child means the control object itself: "" gives "CreationControl", "Root" gives
// "CreationControl/Root".
std::string Path(std::string_view child) {
  std::string p(kControlObject);
  if (!child.empty()) p += "/" + std::string(child);
  return p;
}

Json Number(float v) {
  return Json(record_detail::ShortestDouble(v));
}

Json Point(Vec3 v) {
  return Json::array({Number(v.x), Number(v.y), Number(v.z)});
}

Json BoxComponent(const CheckBox& box) {
  return Json{{"type", "BoxCollider"},
              {"enabled", false},
              {"isTrigger", true},
              {"center", Point(box.center)},
              {"size", Point(box.size)}};
}

// A component with no type, or one that is not a string, is not a control and so stays in the
// template.
bool IsPlacementControl(const Json& component) {
  const Json* type = component.contains("type") ? &component["type"] : nullptr;
  return type && type->is_string() && (*type == "PartCreationControl" || *type == "RudderCreationControl");
}

}  // namespace

Rules ForPart(PartType kind, Vec3 c, Vec3 s) {
  Rules r;
  r.kind = kind;
  switch (kind) {
    case PartType::Structural:
    case PartType::Thrust: {
      // Twice kReach, because the size grows on both sides: a box 1 wide becomes 1.1.
      r.boxes.push_back({Path(""), c, s + Vec3(2 * kReach)});
      CollisionCheckContainer box{Path(""), {PartType::Rudder}, true};
      if (kind == PartType::Thrust) box.disallowedOverlappingTypes = {PartType::Thrust, PartType::Rudder};
      r.containers.push_back(box);
      break;
    }
    case PartType::Lift: {
      // Centred on z = 0 rather than on the box's own centre. A wing sized (1, 0.1, 3) gets a Root
      // of (1.1, 0.4, 0.4) and a Core of (0.3, 0.005, 0.02).
      const Vec3 middle(c.x, c.y, 0);
      r.boxes.push_back({Path("Root"), middle,
                         Vec3(s.x + 2 * kReach, s.y + 2 * kWingRootReach, std::min(s.z, kWingRootDepth))});
      r.boxes.push_back({Path("Core"), middle, Vec3(kWingCoreChord * s.x, kWingCoreHeight, kWingCoreDepth)});
      r.containers.push_back({Path("Root"), {PartType::Lift, PartType::Rudder}, true});
      r.containers.push_back({Path("Core"), {PartType::Structural, PartType::Thrust}, false});
      break;
    }
    case PartType::Rudder: {
      r.boxes.push_back({Path("MustTouchWing"), Vec3(0), kHingeReach});
      const float half = 0.5f * s.z;
      // A half span of 1 starts the check at 0.4, one of 0.4 at 0.2, and one of 0.2 at 0.12. The
      // upper limit keeps the start inside the flap, so a positive span leaves a box with positive
      // depth.
      const float inner =
          std::min(std::max(kCanOnlyInnerShare * half, kCanOnlyInnerZ), kCanOnlyInnerLimit * half);
      // With c.x = -0.5 and s.x = 1 the flap runs from -1 to 0; chord is 0.8 and back is -0.6, so
      // the box covers -1 to -0.2.
      const float chord = kCanOnlyChord * s.x;
      // The flap trails towards −x from the hinge; keep the part of it away from the hinge.
      const float back = c.x - 0.5f * s.x + 0.5f * chord;
      // Must stay second, after MustTouchWing: ApplyToTemplate picks the rudder's boxes by index.
      r.boxes.push_back(
          {Path("CanOnlyTouchWing"), Vec3(back, c.y, 0.5f * (inner + half)), Vec3(chord, s.y, half - inner)});
      break;
    }
  }
  return r;
}

void ApplyToTemplate(Json& doc, PartType kind, std::string_view what) {
  const std::string name = doc.value("name", std::string());
  Json& components = doc["components"];
  if (!components.is_array()) components = Json::array();
  // Points into the components array, so centre and size have to be read out before that array is
  // rebuilt below.
  const Json* partBox = nullptr;
  for (const Json& c : components)
    if (c.value("type", std::string()) == "BoxCollider") {
      partBox = &c;
      break;
    }
  if (!partBox)
    throw RecordError("template '" + std::string(what) +
                      "': its top object has no BoxCollider, so its placement rules cannot be worked out");
  // A collider that omits its centre or size counts as a unit box at the origin.
  Vec3 center(0), size(1);
  if (partBox->contains("center")) FromJsonValue((*partBox)["center"], center, std::string(what) + ".center");
  if (partBox->contains("size")) FromJsonValue((*partBox)["size"], size, std::string(what) + ".size");
  const Rules rules = ForPart(kind, center, size);

  // The control component, in place of any earlier one.
  Json control;
  if (kind == PartType::Rudder) {
    control = Json{{"type", "RudderCreationControl"},
                   {"mustTouchWing", name + "/" + rules.boxes[0].path},
                   {"canOnlyTouchWing", name + "/" + rules.boxes[1].path}};
  } else {
    control = Json{{"type", "PartCreationControl"}, {"areaCheckColliders", ToJsonValue(rules.containers)}};
  }
  // Other components keep their order and the new control goes last. The check boxes go on the
  // control object, not here, so applying the rules again finds the same part box.
  Json kept = Json::array();
  for (Json& c : components)
    if (!IsPlacementControl(c)) kept.push_back(std::move(c));
  kept.push_back(std::move(control));
  components = std::move(kept);

  // The check boxes, in place of the template's CreationControl child.
  Json object{{"name", std::string(kControlObject)}};
  // A lone box addressed by the control object's own path sits directly on it; otherwise each box
  // gets a child named by the path after "CreationControl/".
  if (rules.boxes.size() == 1 && rules.boxes[0].path == kControlObject) {
    object["components"] = Json::array({BoxComponent(rules.boxes[0])});
  } else {
    Json children = Json::array();
    for (const CheckBox& b : rules.boxes)
      children.push_back(Json{{"name", b.path.substr(kControlObject.size() + 1)},
                              {"components", Json::array({BoxComponent(b)})}});
    object["children"] = std::move(children);
  }
  Json& children = doc["children"];
  if (!children.is_array()) children = Json::array();
  bool replaced = false;
  for (Json& child : children)
    if (child.value("name", std::string()) == kControlObject) {
      // Copied rather than moved, since more than one child may carry this name and each match
      // needs the full object.
      child = object;
      replaced = true;
    }
  if (!replaced) children.push_back(std::move(object));
}

}  // namespace sw::placement_rules
