// The placer's gestures: one finger drags the ghost, two fingers turn it.
#include <cmath>

#include "flight/InputWrapper.h"
#include "plane/PlanePart.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "workshop/CreationChecks.h"
#include "workshop/PartPlacer.h"
#include "workshop/UtilsInput.h"

namespace sw {

namespace {

// Everything a sphere of `radius` swept from the main camera towards touch `touchIndex` meets.
std::vector<RaycastHit> CastUnderTouch(int touchIndex, float radius) {
  const Camera* camera = Camera::Main();
  if (!camera) return {};
  const Vec3 origin = camera->GetTransform().Position();
  const Vec3 direction = UtilsInput::GetTouchWorldPosition(touchIndex) - origin;
  return Physics::SphereCastAll(origin, radius, direction, PartPlacer::kTouchCastDistance);
}

}  // namespace

bool PartPlacer::TouchedObject(const SceneObject& target) const {
  for (const RaycastHit& hit : CastUnderTouch(0, kDragCastRadius))
    if (const SceneObject* o = hit.Object(); o && creation_checks::IsInSubtree(*o, target)) return true;
  return false;
}

bool PartPlacer::IsDoubleRotatingGhostPart() const {
  const SceneObject* ghost = Ghost();
  if (!ghost || !UtilsInput::IsDragging(2)) return false;
  for (int touch = 0; touch < 2; ++touch) {
    for (const RaycastHit& hit : CastUnderTouch(touch, kTurnCastRadius)) {
      const SceneObject* o = hit.Object();
      const PlanePart* part = o ? o->GetComponentInParent<PlanePart>() : nullptr;
      if (part && &part->GetTransform().Root() == &ghost->GetTransform()) return true;
    }
  }
  return false;
}

void PartPlacer::RotateGhostFromTwoFingerDrag() {
  SceneObject* ghost = Ghost();
  if (!ghost || InputWrapper::touchCount() < 2) return;
  // The line through the fingers, in world directions (screen y grows downwards).
  const Vec2 screen = InputWrapper::GetTouch(0).position - InputWrapper::GetTouch(1).position;
  const Vec2 line = SafeNormalize(Vec2(screen.x, -screen.y));
  Transform& t = ghost->GetTransform();
  const Vec2 right = SafeNormalize(Vec2(t.Right()));
  if (line == Vec2(0) || right == Vec2(0)) return;  // fingers on one spot, or a part turned edge-on
  // Turn the right axis onto the end of the line it is nearer to: never more than 90 degrees, so
  // the part never flips over.
  const Vec2 target = glm::dot(line, right) >= 0 ? line : -line;
  const float degrees =
      std::atan2(right.x * target.y - right.y * target.x, glm::dot(right, target)) * kRadToDeg;
  if (!std::isfinite(degrees)) return;
  t.SetRotation(QuatFromZ(degrees) * t.Rotation());
}

void PartPlacer::StartDrag() {
  StopRoutine("DragInstantiationGhost");
  StartRoutine("DragInstantiationGhost", DragInstantiationGhost());
}

Routine PartPlacer::DragInstantiationGhost() {
  Vec3 offset(0);
  for (bool first = true;; first = false) {
    SceneObject* ghost = Ghost();
    if (!ghost) co_return;
    if (!first && !UtilsInput::IsDragging(1)) co_return;
    const Vec3 finger = UtilsInput::GetTouchWorldPosition(0);
    Transform& t = ghost->GetTransform();
    if (first) offset = t.Position() - finger;
    t.SetPosition(finger + offset);
    co_await NextFrame();
  }
}

}  // namespace sw
