/*
 * Holds the built-in plane designs and turns them into the records the game loads. A design is a
 * flat list of parts in which each names its parent by index; BuildPlane checks that tree, walks
 * it depth first and writes one general record per part plus one for its kind, joined by PartID.
 * IDs are derived from the plane's name and the part's index, so the same design gives the same
 * output on each run. PlanePreviewDistance sizes the preview from the same list.
 */
#include "Planes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "plane/PlanePart.h"

namespace sw::partgen {

namespace {

constexpr float kTail = 0.0f;  // tailplanes sit level with the body

// Parent numbers are indices into the plane's own parts list, and the same indices feed
// FixedPartID. Inserting or reordering parts therefore means renumbering parents and changes the
// IDs of the parts that moved. Positions are relative to the parent and are not multiplied by its
// scale.
std::vector<PlaneDesign> MakePlanes() {
  std::vector<PlaneDesign> planes;

  // The starter: a paper dart with its tailplane, the plane of one body and two wings.
  planes.push_back(PlaneDesign{
      .name = "Dart",
      .parts = {{.templateName = "PaperBody"},
                {.templateName = "PaperWing",
                 .parent = 0,
                 .position = {-0.11f, 0.07f},
                 .rotation = 2,
                 .texture = "PaperRuled"},
                {.templateName = "TailPlane", .parent = 0, .position = {-0.66f, 0.03f}, .rotation = kTail}},
      .buttonText = "Paper Dart",
      .info = "A folded paper glider: throw it straight and it sails a long way. Cheap to rebuild.",
  });

  // Won in the meadows (the reward of Level1-3).
  planes.push_back(PlaneDesign{
      .name = "Biplane",
      .parts = {{.templateName = "WoodFuselage"},
                {.templateName = "BroadWing", .parent = 0, .position = {-0.05f, -0.1f}, .rotation = 2},
                {.templateName = "WoodStrut", .parent = 0, .position = {-0.08f, 0.36f}},
                {.templateName = "BroadWing",
                 .parent = 2,
                 .position = {0.05f, 0.27f},
                 .rotation = 2,
                 .texture = "WoodGrain"},
                {.templateName = "TailPlane", .parent = 0, .position = {-0.62f, 0.05f}, .rotation = kTail},
                {.templateName = "WoodElevator", .parent = 4, .position = {-0.18f, 0}},
                {.templateName = "Propeller", .parent = 0, .position = {1.02f, 0}}},
      .buttonText = "Biplane",
      .info = "Two broad wooden wings and a propeller: slow, steady and hard to stall.",
      .unlocked = false,
  });

  // The plane shop's crystal offer.
  planes.push_back(PlaneDesign{
      .name = "Interceptor",
      .parts = {{.templateName = "LongFuselage", .texture = "SteelStripe"},
                {.templateName = "SweptWing", .parent = 0, .position = {-0.25f, -0.04f}, .rotation = 2},
                {.templateName = "SweptWing",
                 .parent = 0,
                 .position = {-0.95f, 0.06f},
                 .rotation = kTail,
                 .scale = Vec3(0.45f)},
                {.templateName = "TallRudder", .parent = 2, .position = {-0.18f, 0}},
                {.templateName = "JetEngine", .parent = 0, .position = {-0.3f, -0.37f}},
                {.templateName = "GunPod", .parent = 0, .position = {0.6f, -0.27f}, .axis = "AButton"}},
      .buttonText = "Interceptor",
      .info = "A steel jet with a gun pod. Fast and tough; fire with the A button.",
      .productID = "PremadeInterceptor",
      .productCost = 15,
  });

  // Level rewards (Level1-4 and Level2-4).
  planes.push_back(PlaneDesign{
      .name = "Swallow",
      .rewarded = true,
      .parts = {{.templateName = "WoodFuselage"},
                {.templateName = "PaperWing", .parent = 0, .position = {-0.03f, 0.12f}, .rotation = 2},
                {.templateName = "TailPlane", .parent = 0, .position = {-0.62f, 0.06f}, .rotation = kTail},
                {.templateName = "PaperFlap", .parent = 2, .position = {-0.18f, 0}},
                {.templateName = "RubberProp", .parent = 0, .position = {0.98f, 0}}},
  });
  // The vane hangs on part 2, the small rear wing, at that wing's trailing edge: half the 1.3 root
  // chord × 0.4 = 0.26. Though listed last, it is written straight after its wing, in the order 0,
  // 1, 2, 5, 3, 4, and keeps the ID of index 5.
  planes.push_back(PlaneDesign{
      .name = "Hawk",
      .rewarded = true,
      .parts = {{.templateName = "StarPod", .texture = "SciFiPanels"},
                {.templateName = "DeltaWing", .parent = 0, .position = {-0.45f, -0.06f}, .rotation = 2},
                {.templateName = "DeltaWing",
                 .parent = 0,
                 .position = {-1.2f, 0.1f},
                 .rotation = kTail,
                 .scale = Vec3(0.4f)},
                {.templateName = "IonDrive", .parent = 0, .position = {-0.35f, -0.25f}},
                {.templateName = "GunPod", .parent = 0, .position = {0.55f, -0.26f}, .axis = "AButton"},
                {.templateName = "IonVane", .parent = 2, .position = {-0.26f, 0}}},
  });
  return planes;
}

// FNV-1a, 64 bits.
std::uint64_t Hash(const std::string& text, std::uint64_t seed) {
  std::uint64_t h = 1469598103934665603ull ^ seed;
  // Read as unsigned so that bytes above 127 are not sign-extended and do not disturb the upper
  // bits of h.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Works on its own copy and returns it, so one helper stamps the lift, thrust and rudder records,
// which share only the PartID field.
template <class Record>
Record WithID(Record record, const std::string& id) {
  record.PartID = id;
  return record;
}

}  // namespace

const std::vector<PlaneDesign>& BuiltInPlanes() {
  static const std::vector<PlaneDesign> planes = MakePlanes();
  return planes;
}

// Repeatable: the key for the dart's body is "Dart/0", so it gets the same ID each time. Renaming
// a plane changes the IDs of all its parts.
std::string FixedPartID(const std::string& planeName, int index) {
  const std::string key = planeName + "/" + std::to_string(index);
  // Two seeds give two 64-bit values from one key, enough for the ID's digits.
  const std::uint64_t hi = Hash(key, 0x5ca1ab1eull);
  const std::uint64_t lo = Hash(key, 0x0ddba11ull);
  // 32 hex digits, 4 hyphens and the terminating zero.
  char text[37];
  // Laid out as a version 4 UUID: the third group starts with a fixed 4, and 0x8000 over 14 hash
  // bits keeps the fourth between 8000 and bfff. The masks also hold each group to its width; a
  // wider value would push the text past the buffer.
  std::snprintf(text, sizeof(text), "%08x-%04x-4%03x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xffff), static_cast<unsigned>(hi & 0xfff),
                static_cast<unsigned>(0x8000 | ((lo >> 48) & 0x3fff)),
                static_cast<unsigned long long>(lo & 0xffffffffffffull));
  return text;
}

// Throws std::logic_error when the design is not one tree rooted at part 0, and std::out_of_range
// when a template is not in the index.
PlaneTreeJsonFormat BuildPlane(const PlaneDesign& plane, const PartIndex& parts,
                               const std::string& iconName) {
  const auto& designs = plane.parts;
  if (designs.empty() || designs[0].parent != -1)
    throw std::logic_error("plane " + plane.name + ": the first part must be the root");
  // The lists run depth first, parents before children, siblings in the order given.
  std::vector<int> order;
  // Parents must precede children because FlightCheck computes a child's pose from its parent's.
  // The recursion ends: each part has one parent and the root has none, so no part is visited
  // twice.
  const std::function<void(int)> visit = [&](int i) {
    order.push_back(i);
    for (int c = 0; c < static_cast<int>(designs.size()); ++c)
      if (designs[c].parent == i) visit(c);
  };
  visit(0);
  // A second root, a parent index outside the list or a loop of parts is never reached from part
  // 0, which leaves order short.
  if (order.size() != designs.size())
    throw std::logic_error("plane " + plane.name + ": some parts do not hang on the root");

  PlaneTreeJsonFormat out;
  for (int i : order) {
    const PlanePartDesign& s = designs[i];
    const BuiltPart& part = parts.at(s.templateName);
    const std::string id = FixedPartID(plane.name, i);
    PlanePartData p = PartRecord(part, s.scale);
    p.PartID = id;
    // "?" keeps the axis PartRecord chose; anything else replaces it, including an empty string,
    // which leaves the part without a control.
    if (s.axis != "?") p.UIAxisName = s.axis;
    p.InvertAxis = s.invertAxis;
    if (!s.texture.empty()) p.PartPresentationData = {s.texture, 256, 256, 32};
    // The root's own offset and rotation are dropped, since the plane's coordinates start there.
    p.LocalPosition = s.parent < 0 ? Vec2(0) : s.position;
    p.LocalRotation = s.parent < 0 ? 0.0f : s.rotation;
    // Recomputed from the parent's index in the design, not its place in the output, so it matches
    // the ID given to the parent above.
    p.ParentID = s.parent < 0 ? "" : FixedPartID(plane.name, s.parent);
    out.PlaneParts.push_back(p);
    // The second record must carry the same ID as the one just added, because readers such as Fly
    // join the lists by PartID.
    switch (part.design->kind) {
      case PartType::Lift:
        out.LiftParts.push_back(WithID(LiftRecord(part, s.scale), id));
        break;
      case PartType::Thrust:
        out.ThrustParts.push_back(WithID(ThrustRecord(part), id));
        break;
      case PartType::Rudder:
        out.RudderParts.push_back(WithID(RudderRecord(part), id));
        break;
      case PartType::Structural:
        out.StructuralParts.push_back(StructuralPartData{id});
        break;
    }
  }
  // The distance comes from the design's own list, not from the depth-first records.
  out.PlanePresentationData = {plane.name, iconName, PlanePreviewDistance(plane, parts)};
  return out;
}

// Reads each parent's place from at, so here the design itself must list parents before children;
// BuildPlane's reordering does not help.
float PlanePreviewDistance(const PlaneDesign& plane, const PartIndex& parts) {
  // The plane's extent: every part's mesh box, placed by its position (rotations are small).
  std::vector<Vec2> at(plane.parts.size());
  // Starts inside out so that the first part's box replaces both corners.
  Vec3 lo(1e9f), hi(-1e9f);
  for (std::size_t i = 0; i < plane.parts.size(); ++i) {
    const PlanePartDesign& s = plane.parts[i];
    at[i] = s.parent < 0 ? Vec2(0) : at[static_cast<std::size_t>(s.parent)] + s.position;
    const Bounds& b = parts.at(s.templateName).bounds;
    lo = glm::min(lo, b.min * s.scale + Vec3(at[i], 0));
    hi = glm::max(hi, b.max * s.scale + Vec3(at[i], 0));
  }
  const Vec3 size = hi - lo;
  // The largest of the three dimensions plus a 10% margin: a plane 2 long, 0.7 high and 3 wide
  // gives 3.3.
  return 1.1f * std::max({size.x, size.y, size.z});
}

// The distance is passed in because the design alone cannot give it: it depends on the measured
// meshes.
PremadePlaneButtonData PlaneButton(const PlaneDesign& plane, float displayDistance) {
  PremadePlaneButtonData b;
  b.ButtonText = plane.buttonText;
  b.ProductID = plane.productID;
  b.PlaneInfo = plane.info;
  b.Unlocked = plane.unlocked;
  b.ProductCost = plane.productCost;
  b.DisplayCameraDistance = displayDistance;
  b.PlaneName = plane.name;
  return b;
}

}  // namespace sw::partgen
