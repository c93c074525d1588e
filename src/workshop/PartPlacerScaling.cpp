// The placer's three scale sliders: they rescale the ghost at once; its data take the new scale
// (and the areas and centres measured from its meshes) only when it is placed.
#include <algorithm>
#include <vector>

#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "plane/UtilsPlaneParts.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Slider.h"
#include "workshop/PartPlacer.h"
#include "workshop/UtilsMesh.h"

namespace sw {

namespace {

// NaN and infinities become 1, a neutral scale, while zero, negatives and other finite values
// below kSmallestScale are raised to it.
float Positive(float v) {
  return std::isfinite(v) ? std::max(v, PartPlacer::kSmallestScale) : 1.0f;
}

}  // namespace

void PartPlacer::OnSliderChanged() {
  const Vec3 v = SliderValues();
  SetScaleOnGhost(v.x, v.y, v.z);
}

// The three values are absolute scales, not factors on the current one, which is why ApplyScaling
// is also given the ghost's present scale. LocalScale stays as it was, so UpdateDataBasedOnScaleUI
// can still tell that something changed.
void PartPlacer::SetScaleOnGhost(float xScale, float yScale, float zScale) {
  SceneObject* ghost = Ghost();
  if (!ghost) return;
  const Vec3 wanted(Positive(xScale), Positive(yScale), Positive(zScale));
  UtilsPlaneParts::ApplyScaling(*ghost, UtilsPlaneParts::GetCurrentPlanePartScale(*ghost), wanted);
}

void PartPlacer::TryActivateSlider(SceneObject& planePartToScale) {
  const std::size_t parts = planePartToScale.GetComponentsInChildren<PlanePart>(true).size();
  // A part with further parts below it gets no scaling panel; its sliders are still loaded with
  // its stored scale.
  if (SceneObject* panel = scalerUI.Get()) panel->SetActive(parts == 1);
  if (const PlanePart* part = planePartToScale.GetComponent<PlanePart>())
    SetSliderValues(part->data.LocalScale);
}

void PartPlacer::SetSliderValues(Vec3 values) {
  const ObjectRef<Slider>* sliders[] = {&xScaleSlider, &yScaleSlider, &zScaleSlider};
  for (int i = 0; i < 3; ++i)
    if (Slider* s = sliders[i]->Get()) s->SetValueWithoutNotify(values[i]);
}

// Falls back axis by axis: a missing slider leaves the ghost's stored scale, and without a ghost
// that axis is 1.
Vec3 PartPlacer::SliderValues() const {
  Vec3 v(1);
  if (const PlanePart* part = GetCurrentGhost()) v = part->data.LocalScale;
  const ObjectRef<Slider>* sliders[] = {&xScaleSlider, &yScaleSlider, &zScaleSlider};
  for (int i = 0; i < 3; ++i)
    if (const Slider* s = sliders[i]->Get()) v[i] = Positive(s->value);
  return v;
}

void PartPlacer::UpdateDataBasedOnScaleUI(ObjectToInstantiate& record) {
  SceneObject* ghost = record.sceneObject.Get();
  PlanePart* part = record.planePart.Get();
  if (!ghost || !part) return;
  const Vec3 wanted = SliderValues();
  if (wanted == Vec3(part->data.LocalScale)) return;

  std::vector<PlacedMesh> meshes;
  // Each mesh goes in with its world matrix, so the measurement sees the size the ghost has now.
  // SetScaleOnGhost must therefore have run before this.
  for (const MeshRenderer* r : ghost->GetComponentsInChildren<MeshRenderer>(true))
    if (r->mesh) meshes.push_back({r->mesh.Get().get(), r->GetTransform().LocalToWorldMatrix()});
  PlanePartData& data = part->data;
  // Set ahead of the measurement, so the new scale stays even if measuring throws. The areas are
  // written after both calls have returned, so a throw there leaves the old set whole.
  data.LocalScale = wanted;
  try {
    const PartMeasurement m =
        UtilsMesh::ToPartMeasurement(UtilsMesh::CalculateMeshData(meshes, ghost->GetTransform().Position()));
    data.AreaCrossSectionX = m.AreaCrossSectionX;
    data.AreaCrossSectionY = m.AreaCrossSectionY;
    data.SurfaceArea = m.SurfaceArea;
    data.DragCenter = m.DragCenter;
    if (LiftPart* wing = ghost->GetComponent<LiftPart>()) {
      wing->data.WingSpan = m.WingSpan;
      wing->data.LiftCenter = m.LiftCenter;
    }
  } catch (const std::exception& e) {
    Log::Error("PartPlacer: the rescaled '" + data.TemplateName +
               "' could not be measured; it keeps its old areas and centres: " + e.what());
  }
}

}  // namespace sw
