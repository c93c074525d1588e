#include "startup/GameLinks.h"

#include <stdexcept>

#include "content/AssetBundleManager.h"
#include "economy/LastPlaneBill.h"
#include "flight/FlightLinks.h"
#include "flight/LastPlaneTracker.h"
#include "plane/PlaneLinks.h"
#include "workshop/WorkshopLinks.h"

namespace sw {

void InstallGameLinks() {
  InstallFlightLinks();
  InstallWorkshopLinks();
  InstallLastPlaneBill();
  InstallContentLinks();
}

std::vector<std::string> MissingGameLinks() {
  std::vector<std::string> missing = PlaneLinks::Get().Missing();
  if (!LastPlaneTracker::Bill()) missing.emplace_back("LastPlaneBill");
  return missing;
}

void CheckGameLinks() {
  const std::vector<std::string> missing = MissingGameLinks();
  if (missing.empty()) return;
  std::string names;
  for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
  throw std::runtime_error("the game cannot start without its links: " + names + " missing");
}

namespace {
// Every program links the whole game, so every program (the game, its tools, tests and
// benchmarks) starts with the links filled.
[[maybe_unused]] const bool kGameLinksInstalled = (InstallGameLinks(), true);
}  // namespace

}  // namespace sw
