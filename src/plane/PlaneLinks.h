#pragma once
// Links from the plane model to the subsystems built on top of it: the active-plane manager, the
// workshop, the asset-bundle manager and physics. The plane model cannot include them, so each
// of those subsystems offers an Install function, and the start-up layer calls them all and
// checks that none is missing (startup/GameLinks.h). A test that empties a link sees the
// fallback written beside it.
//
// Every link is called on the main thread, from inside the plane model's own operations.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "shared/PlaneRecords.h"

namespace sw {

class SceneObject;
class GunPart;

struct PlaneLinks {
  // ---- the active plane (ActivePlaneManager) ----
  // Root of the active plane, or nullptr. Empty link: there is no active plane.
  std::function<SceneObject*()> activePlaneRoot;
  // The active plane's presentation record, or nullptr for a new plane that was never saved.
  // Empty link: nullptr.
  std::function<const PlanePresentationData*()> activePlanePresentation;
  // Destroys the active plane and announces that there is none. Empty link: nothing happens.
  std::function<void()> deleteActivePlane;
  // Makes `root` the active plane with its presentation record and announces it. Empty link:
  // nothing happens (the plane is built but not active).
  std::function<void(SceneObject* root, const PlanePresentationData& presentation)> setActivePlane;
  // True while the active plane flies under physics (thrusters burn fuel only then). Empty: false.
  std::function<bool()> isActivePlaneSimulated;

  // ---- downloaded content (the asset-bundle manager) ----
  // The template `templateName` from the asset bundle `bundleName`; throws when it cannot be had.
  // Empty link: a part from a bundle cannot be built, and the build fails naming the bundle.
  std::function<const SceneObject&(std::string_view bundleName, std::string_view templateName)>
      bundleTemplate;

  // ---- the workshop (attachment rules) ----
  // Switches off the first placement-control component in a freshly built part's subtree, so the
  // part ignores workshop gestures until the placing tools switch it on. Called while the part is
  // not yet in a scene. Empty link: parts have no placement controls yet.
  std::function<void(SceneObject& part)> switchOffPlacementControls;

  // ---- physics ----
  // Multiplies the centre and size of every box collider on the part's own object by `ratio`,
  // component by component (rescaling a part). Empty link: no colliders to scale.
  std::function<void(SceneObject& part, Vec3 ratio)> scaleBoxColliders;
  // Gives a freshly fired projectile its damage and velocity (the root's body velocity plus the
  // muzzle's x axis times the gun's muzzle speed). Empty link: the projectile is placed but not
  // launched.
  std::function<void(GunPart& gun, SceneObject& projectile)> launchProjectile;

  // The names of the links the game needs that are empty ("bundleTemplate" is not among them
  // until downloaded content serves it).
  std::vector<std::string> Missing() const;

  // The one set of links of the program.
  static PlaneLinks& Get();
};

}  // namespace sw
