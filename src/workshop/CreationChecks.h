#pragma once
// What the placement rules ask the physics world and the plane: where a check box stands, what it
// overlaps, which kind of part an object is, and whether an object is a part of the plane being
// built (the active plane).
//
// A check box is given for the part at scale 1 ("MeshScaler" scale 1, as the templates are
// authored); it grows with the part's current mesh scale, centre and size alike, so a stretched
// wing checks its stretched root. A box on the part's own object is already rescaled with the
// part's colliders and is taken as it stands. Check-box objects are not rotated against the part.
#include <vector>

#include "platform/core/Math.h"
#include "shared/PlaneRecords.h"

namespace sw {

class BoxCollider;
class Collider;
class SceneObject;

// An oriented box in the world.
struct CheckVolume {
  Vec3 center{0};
  Vec3 halfExtents{0};
  Quat rotation{1, 0, 0, 0};
};

namespace creation_checks {

// Where `box` stands as a check box of `part` now.
CheckVolume VolumeOf(SceneObject& part, const BoxCollider& box);

// Solid colliders touching or inside the volume (triggers, such as other check boxes, are not
// counted), without those on `part` or anywhere in its subtree. Colliders whose object carries a
// StructuralPart come first; otherwise the query's order is kept. The pointers are valid during
// the caller's call only.
std::vector<Collider*> OverlapsAround(const CheckVolume& volume, SceneObject& part);

// Whether the object carries the kind component of `type` (LiftPart, ThrustPart, StructuralPart,
// RudderPart).
bool CarriesPartType(const SceneObject& object, PartType type);
// Every PartType in declaration order, without the given ones.
std::vector<PartType> AllowedPartTypes(const std::vector<PartType>& disallowed);

// The active plane's root, or nullptr when no plane is being built.
SceneObject* PlaneBeingBuilt();
// True for an object that carries a PlanePart, is not being destroyed and lies in the active
// plane's tree. Scenery, the workshop floor and loose parts are never parents.
bool IsPartOfPlaneBeingBuilt(const SceneObject& object);

// True for a part a check box of `part` may rest on: a part of the plane being built, or — when
// `part` is carried in a moved subtree — another part of that subtree (a wing on the body being
// moved with it). Never `part` itself or what hangs below it.
bool IsPartToRestOn(const SceneObject& object, const SceneObject& part);

// True when `object` is `root` or lies below it.
bool IsInSubtree(const SceneObject& object, const SceneObject& root);

}  // namespace creation_checks

}  // namespace sw
