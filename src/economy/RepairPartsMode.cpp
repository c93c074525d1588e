/*
 * While the touch mode is Repairing, tints the active plane's damaged parts once on entry, then
 * turns each new touch into a ray and repairs the parts it meets. Every repair is announced on the
 * bus with its amount, and Update tints those parts again to show their new state. Outside that
 * mode it only clears its flag, so the next entry tints afresh.
 */
#include "economy/RepairPartsMode.h"

#include <algorithm>

#include "economy/DeskRules.h"
#include "flight/ActivePlaneManager.h"
#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "shared/EventAggregator.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/PlaneTreeHighlighter.h"
#include "workshop/UtilsInput.h"

namespace sw {

SW_REGISTER_COMPONENT(RepairPartsMode)

void RepairPartsMode::Update() {
  if (CurrentTouchMode::Instance().GetCurrentTouchMode() != TouchMode::Repairing) {
    isHighlighting = false;
    return;
  }
  PlaneTreeHighlighter& highlighter = PlaneTreeHighlighter::Instance();
  if (!isHighlighting) {
    highlighter.RemoveHighlighting();
    highlighter.HighlightDamagedParts();
    isHighlighting = true;
  }
  for (PlanePart* part : RepairTouchedParts()) highlighter.HighlightDamagedPart(*part);
}

std::vector<PlanePart*> RepairPartsMode::RepairTouchedParts() {
  std::vector<PlanePart*> repaired;
  if (UtilsInput::IsDragging(2)) return repaired;
  Camera* camera = Camera::Main();
  SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  if (!camera || !root) return repaired;
  for (const Touch& touch : Input::Get().Touches()) {
    if (touch.phase != TouchPhase::Began) continue;
    if (UtilsInput::IsPositionOverUIObject(touch.position)) continue;  // a tap on a button repairs nothing
    const Ray ray = camera->ScreenPointToRay(touch.position);
    // Takes every hit along the ray, not just the nearest, so parts lying behind one another can
    // be repaired by one touch.
    for (const RaycastHit& hit :
         Physics::RaycastAll(ray.origin, ray.direction, kRayDistance, Physics::kDefaultRaycastLayers,
                             QueryTriggerInteraction::Ignore)) {
      SceneObject* object = hit.Object();
      PlanePart* part = object ? object->GetComponentInParent<PlanePart>() : nullptr;
      if (!part || part->IsBeingDestroyed()) continue;
      // Only the active plane's parts, each once per touch (a part may have several colliders).
      if (!part->Object().GetTransform().IsChildOf(root->GetTransform())) continue;
      // The list spans the whole frame, so two fingers landing on one part together repair it
      // once.
      if (std::find(repaired.begin(), repaired.end(), part) != repaired.end()) continue;
      // Worked out before Repair changes the durability: at 90 it is 10, at 50 it is 20. The bill
      // needs this same figure.
      const float amount = RepairAmountFor(part->data.Durability);
      part->Repair(amount);
      EventAggregator::Instance().PartRepairedEvent.Invoke(&part->Object(), amount);
      repaired.push_back(part);
    }
  }
  return repaired;
}

}  // namespace sw
