/*
 * Resizes and paints a part by way of objects found in its subtree. Reading and setting the scale
 * both go through FindMeshScaler, so a part without that object reads as scale one and ignores a
 * new scale. ApplyPaint loads the pixels before it touches the part, so a failed load leaves the
 * part's look as it was.
 */
#include "plane/UtilsPlaneParts.h"

#include <cmath>

#include "plane/PlaneLinks.h"
#include "plane/PlanePart.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "shared/GlobalNames.h"
#include "shared/TextureFile.h"

namespace sw {

SceneObject* UtilsPlaneParts::FindMeshScaler(SceneObject& part) {
  SceneObject* found = nullptr;
  part.VisitSubtree([&](SceneObject& o) {
    // Returning false only keeps the visit out of an object's children; siblings still come, so
    // this check keeps the first match.
    if (found) return false;
    if (&o != &part && o.GetComponent<PlanePart>()) return false;  // a child part has its own
    if (o.Name() == GlobalNames::MeshScalerName) {
      found = &o;
      return false;
    }
    return true;
  });
  return found;
}

Vec3 UtilsPlaneParts::GetCurrentPlanePartScale(SceneObject& part) {
  const SceneObject* scaler = FindMeshScaler(part);
  return scaler ? scaler->GetTransform().LocalScale() : Vec3(1);
}

void UtilsPlaneParts::ApplyScaling(SceneObject& part, Vec3 oldScale, Vec3 newScale) {
  SceneObject* scaler = FindMeshScaler(part);
  if (!scaler) return;
  scaler->GetTransform().SetLocalScale(newScale);
  // The old scale comes from the caller, and markers move by the ratio, so calling twice with the
  // same arguments moves them twice. Old (2, 1, 0) and new (3, 1, 5) give (1.5, 1, 1): a marker at
  // x = 4 goes to 6 and its z stays.
  Vec3 ratio(1);
  for (int i = 0; i < 3; ++i) {
    if (oldScale[i] != 0 && std::isfinite(oldScale[i]) && std::isfinite(newScale[i]))
      ratio[i] = newScale[i] / oldScale[i];
  }
  for (std::size_t i = 0; i < kPartMarkerCount; ++i) {
    if (SceneObject* marker = FindPartMarker(part, static_cast<PartMarker>(i))) {
      Transform& t = marker->GetTransform();
      t.SetLocalPosition(t.LocalPosition() * ratio);
    }
  }
  if (const auto& scaleColliders = PlaneLinks::Get().scaleBoxColliders) scaleColliders(part, ratio);
}

void UtilsPlaneParts::ApplyPaint(SceneObject& part, const PlanePartData& partData) {
  if (partData.PartPresentationData.TextureName.empty()) return;
  const TexturePixels pixels = UtilsPersistence::LoadTexture(partData);
  ShowPaint(part, pixels, partData.PartPresentationData.TextureName);
}

void UtilsPlaneParts::ShowPaint(SceneObject& part, const TexturePixels& pixels, std::string name) {
  MeshRenderer* renderer = part.GetComponentInChildren<MeshRenderer>(true);
  if (!renderer) return;
  renderer->GetMaterial().mainTexture =
      std::make_shared<Texture>(Texture::FromRaw(pixels.rgba, pixels.width, pixels.height, std::move(name)));
}

}  // namespace sw
