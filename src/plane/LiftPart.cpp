/*
 * Answers questions about a wing from two records: its own lift record and the record of the
 * PlanePart on the same object. Each query reaches that part through GetPlanePart, and those that
 * compute a figure give a neutral answer when no part is found.
 */
#include "plane/LiftPart.h"

#include <cmath>

#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"

namespace sw {

SW_REGISTER_COMPONENT(LiftPart)

void LiftPart::Awake() {
  planePart = Handle<PlanePart>(GetComponent<PlanePart>());
}

PlanePart* LiftPart::GetPlanePart() {
  if (PlanePart* cached = planePart.Get()) return cached;
  PlanePart* found = GetComponent<PlanePart>();
  planePart = Handle<PlanePart>(found);
  return found;
}

const LiftPartData& LiftPart::GetLatestData() {
  if (PlanePart* part = GetPlanePart()) data.PartID = part->data.PartID;
  return data;
}

float LiftPart::GetWingArea() {
  PlanePart* part = GetPlanePart();
  return part ? part->data.AreaCrossSectionY : 0.0f;
}

float LiftPart::GetWingAspectRatio() {
  const float area = GetWingArea();
  // The negated test also turns a NaN area into 0. A span of 6 over an area of 12 gives 36 / 12 =
  // 3.
  if (!(area > 0)) return 0;
  return data.WingSpan * data.WingSpan / area;
}

float LiftPart::GetBreakForceMultiplier() {
  PlanePart* part = GetPlanePart();
  if (!part) return 1;
  const float product = part->data.LocalScale.x * part->data.LocalScale.y;
  // Zero, negative, NaN and infinite products all end here. A scale of 2 by 2 gives 0.25.
  if (!(product > 0) || !std::isfinite(product)) return 1;
  return 1.0f / product;
}

Vector2Serializable LiftPart::GetDragCenter() {
  PlanePart* part = GetPlanePart();
  return part ? part->data.DragCenter : Vector2Serializable();
}

}  // namespace sw
