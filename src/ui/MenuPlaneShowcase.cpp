#include "ui/MenuPlaneShowcase.h"

#include <exception>
#include <string>
#include <vector>

#include "flight/LastPlaneTracker.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/render/MeshRenderer.h"
#include "shared/GlobalNames.h"

namespace sw {

SW_REGISTER_COMPONENT(MenuPlaneShowcase)

namespace {

// The centre of every mesh of the subtree, in world space; the object's position without meshes.
Vec3 MeshCentre(SceneObject& root) {
  bool any = false;
  Vec3 lo(0), hi(0);
  for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
    const Bounds b = r->WorldBounds();
    lo = any ? glm::min(lo, b.min) : b.min;
    hi = any ? glm::max(hi, b.max) : b.max;
    any = true;
  }
  return any ? (lo + hi) * 0.5f : root.GetTransform().Position();
}

}  // namespace

void MenuPlaneShowcase::Reflect(FieldVisitor& v) {
  v("planeName", planeName);
  v("fallbackPlane", fallbackPlane);
  v("displayScale", displayScale);
}

std::string MenuPlaneShowcase::ChoosePlane() const {
  if (!planeName.empty()) return planeName;
  for (const std::string& file : Resources::List(GlobalNames::ResourcesPremadePlanesRelativePath, "*.json"))
    return file.substr(0, file.size() - 5);
  return "";
}

void MenuPlaneShowcase::Start() {
  std::string name;
  try {
    name = ChoosePlane();
    if (name.empty()) {
      Log::Info("menu: no premade plane among the built-in resources; showing the stand-in plane");
      return;
    }
    std::string folder = fs::Join(Resources::Root(), GlobalNames::ResourcesPremadePlanesRelativePath);
    PlaneTreePersistence& store = PlaneTreePersistence::Instance();
    // The player's own plane, paint and all, when one has been bought or saved this session.
    if (planeName.empty() && LastPlaneTracker::IsLastPlaneSaved(LastPlaneTracker::LastPlane())) {
      const std::string saved = LastPlaneTracker::LastPlane()->PlaneName;
      if (fs::Exists(PlaneTreePersistence::PlaneFilePath(UtilsPersistence::SavedPlanesPath(), saved))) {
        name = saved;
        folder = UtilsPersistence::SavedPlanesPath();
      }
    }
    PlaneTreeJsonFormat plane = store.LoadPlaneTreeJson(folder, name);
    SceneObject* root = nullptr;
    try {
      root = store.CreatePlaneFromJsonFormat(plane, name + ".json");
    } catch (const PlaneBuildError& e) {
      // Paint comes from the player's folder, which a first run has not filled yet: try the parts
      // in their templates' own look instead.
      Log::Warning("menu: " + std::string(e.what()) + "; trying the plane without its paint");
      for (PlanePartData& part : plane.PlaneParts) part.PartPresentationData = PartPresentationData{};
      root = store.CreatePlaneFromJsonFormat(plane, name + ".json");
    }
    Transform& t = root->GetTransform();
    t.SetParent(&GetTransform(), false);
    t.SetLocalScale(Vec3(displayScale));
    t.SetLocalRotation(Quat(1, 0, 0, 0));
    t.SetLocalPosition(Vec3(0));
    // Centre the plane's meshes on this object.
    t.SetLocalPosition(-GetTransform().InverseTransformPoint(MeshCentre(*root)));
    shown_ = Handle<SceneObject>(root);
    if (SceneObject* fallback = fallbackPlane.Object()) fallback->SetActive(false);
  } catch (const std::exception& e) {
    Log::Warning("menu: the premade plane '" + name + "' could not be shown (" + e.what() +
                 "); showing the stand-in plane");
  }
}

}  // namespace sw
