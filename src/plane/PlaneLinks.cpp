/*
 * Keeps the program's one set of links and lists the required ones that are empty, by name and all
 * at once.
 */
#include "plane/PlaneLinks.h"

namespace sw {

std::vector<std::string> PlaneLinks::Missing() const {
  std::vector<std::string> missing;
  // Generic because each link has its own signature; only emptiness is tested, nothing is called.
  const auto need = [&missing](const auto& link, const char* name) {
    if (!link) missing.emplace_back(name);
  };
  need(activePlaneRoot, "activePlaneRoot");
  need(activePlanePresentation, "activePlanePresentation");
  need(deleteActivePlane, "deleteActivePlane");
  need(setActivePlane, "setActivePlane");
  need(isActivePlaneSimulated, "isActivePlaneSimulated");
  need(switchOffPlacementControls, "switchOffPlacementControls");
  need(scaleBoxColliders, "scaleBoxColliders");
  need(launchProjectile, "launchProjectile");
  return missing;
}

PlaneLinks& PlaneLinks::Get() {
  // Built on first use, so initialisation order does not matter.
  static PlaneLinks links;
  return links;
}

}  // namespace sw
