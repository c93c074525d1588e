#include "workshop/CameraTouchControl.h"

#include <algorithm>
#include <cmath>

#include "flight/ActivePlaneManager.h"
#include "flight/InputWrapper.h"
#include "plane/PlanePart.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/PartPlacer.h"
#include "workshop/UtilsInput.h"

namespace sw {

SW_REGISTER_COMPONENT(CameraTouchControl)

namespace {

constexpr float kFullVolume = 1;  // the listener's volume when none was ever stored

// At most `maxDelta` along the line to `target`, never past it; a negative step moves away from it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float distance = glm::length(d);
  if (distance == 0 || distance <= maxDelta) return target;
  return current + d / distance * maxDelta;
}

// The rotation whose forward (+z) axis is `forward` and whose up axis leans towards `up`.
Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = SafeNormalize(forward);
  Vec3 r = SafeNormalize(glm::cross(up, f));
  if (r == Vec3(0)) r = SafeNormalize(glm::cross(Vec3(0, 0, 1), f));
  const Vec3 u = glm::cross(f, r);
  return glm::quat_cast(glm::mat3(r, u, f));
}

// Everything a sphere swept from the camera towards the touch's point on z = 0 meets.
std::vector<RaycastHit> CastFromCamera(const Camera* camera, int touchIndex, float radius) {
  if (!camera) return {};
  const Vec3 origin = camera->GetTransform().Position();
  return Physics::SphereCastAll(origin, radius,
                                UtilsInput::GetTouchWorldPosition(*camera, touchIndex) - origin,
                                CameraTouchControl::kTouchCastDistance);
}

}  // namespace

void CameraTouchControl::Reflect(FieldVisitor& v) {
  v("minPositionX", minPositionX);
  v("minPositionY", minPositionY);
  v("minPositionZ", minPositionZ);
  v("maxPositionX", maxPositionX);
  v("maxPositionY", maxPositionY);
  v("maxPositionZ", maxPositionZ);
  v("panSpeed", panSpeed);
  v("zoomSpeed", zoomSpeed);
  v("smoothFollowSpeed", smoothFollowSpeed);
  v("raycastIgnoreLayer", raycastIgnoreLayer);
  v("avoidPassingThroughObjects", avoidPassingThroughObjects);
  v("offset", offset);
}

Camera* CameraTouchControl::OwnCamera() const {
  if (Camera* own = camera_.Get()) return own;
  Camera* found = GetComponent<Camera>();
  if (!found) found = Camera::Main();
  camera_ = Handle<Camera>(found);
  return found;
}

void CameraTouchControl::Start() {
  const Transform& t = GetTransform();
  const Vec3 position = t.Position();
  startZPosition = position.z;
  const Camera* camera = Camera::Main();
  startCameraForward = camera ? camera->GetTransform().Forward() : t.Forward();
  stationaryPosition = Vec3(position.x, position.y, 0);
  if (offset == Vec3(0)) offset = Vec3(0, 0, startZPosition);
  AudioListener::SetVolume(PreferenceStore::Instance().GetFloat(GlobalNames::MasterVolume, kFullVolume));
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.ActivePlaneChangedEvent, &CameraTouchControl::OnActivePlaneChanged);
  Listen(bus.PlaneLaunchedEvent, &CameraTouchControl::OnPlaneLaunched);
}

void CameraTouchControl::SetOffset(Vec2 newOffset) {
  offset = Vec3(newOffset, startZPosition);
}

void CameraTouchControl::SetOffset(Vec3 newOffset) {
  offset = newOffset;
}

void CameraTouchControl::LateUpdate() {
  const TouchMode mode = CurrentTouchMode::Instance().GetCurrentTouchMode();
  // A touch that began on a widget is the widget's until it ends (the interface has routed this
  // frame's touches by now), so a slider dragged off its track never pans the camera.
  if (mode != TouchMode::PlaneLaunching && UtilsInput::IsDragging(1) && !UtilsInput::IsTouchOverUIObject(0) &&
      !IsTouchingGhostPart(0, kGhostTouchRadius)) {
    if (mode != TouchMode::Painting || !IsPaintingOnPart()) PanOffsetFromOneFingerDrag();
  } else if (UtilsInput::IsDragging(2) && !UtilsInput::IsTouchOverUIObject(0) &&
             !UtilsInput::IsTouchOverUIObject(1) && !IsTouchingGhostPart(0, kGhostTouchRadius) &&
             !IsTouchingGhostPart(1, kGhostTouchRadius)) {
    ZoomOffsetFromTwoFingerDrag();
  }
  LeadFollowedPlane();
  LimitOffsetToBoundaries();
  SetCameraPosition();
  SetCameraLookAt();
  KeepFollowedPlaneOnScreen();
}

bool CameraTouchControl::IsTouchingGhostPart(int touchIndex, float boxSize) const {
  const PartPlacer* placer = PartPlacer::Instance();
  const PlanePart* ghost = placer ? placer->GetCurrentGhost() : nullptr;
  if (!ghost) return false;
  for (const RaycastHit& hit : CastFromCamera(OwnCamera(), touchIndex, boxSize)) {
    const SceneObject* o = hit.Object();
    if (o && o->GetComponentInParent<PlanePart>() == ghost) return true;
  }
  return false;
}

bool CameraTouchControl::IsPaintingOnPart() const {
  for (const RaycastHit& hit : CastFromCamera(OwnCamera(), 0, kPaintTouchRadius)) {
    const SceneObject* o = hit.Object();
    if (o && o->GetComponent<PlanePart>()) return true;
  }
  return false;
}

void CameraTouchControl::PanOffsetFromOneFingerDrag() {
  const Vec2 moved = InputWrapper::GetTouch(0).deltaPosition;
  const Vec3 d(moved.x, -moved.y, 0);  // screen y grows downwards, world y upwards
  const float step = glm::length(d) * Time::DeltaTime() * panSpeed;
  offset = MoveTowards(offset, offset - d, step);
}

void CameraTouchControl::ZoomOffsetFromTwoFingerDrag() {
  const Touch& t0 = InputWrapper::GetTouch(0);
  const Touch& t1 = InputWrapper::GetTouch(1);
  const Vec2 previous = (t1.position - t1.deltaPosition) - (t0.position - t0.deltaPosition);
  const Vec2 current = t1.position - t0.position;
  const float gapChange = glm::length(current) - glm::length(previous);  // px, > 0 when spreading
  const Camera* camera = OwnCamera();
  if (!camera) return;
  const Vec3 middle =
      (UtilsInput::GetTouchWorldPosition(*camera, 0) + UtilsInput::GetTouchWorldPosition(*camera, 1)) * 0.5f;
  const Vec3 towards = SafeNormalize(middle - (GetTransform().Position() + offset));
  offset = MoveTowards(offset, towards, gapChange * Time::DeltaTime() * zoomSpeed);
}

void CameraTouchControl::LimitOffsetToBoundaries() {
  offset.x = std::clamp(offset.x, minPositionX, std::max(minPositionX, maxPositionX));
  offset.y = std::clamp(offset.y, minPositionY, std::max(minPositionY, maxPositionY));
  offset.z = std::clamp(offset.z, minPositionZ, std::max(minPositionZ, maxPositionZ));
  if (!IsFinite(offset)) offset = Vec3(0, 0, startZPosition);
}

void CameraTouchControl::SetCameraPosition() {
  Transform& t = GetTransform();
  Vec3 anchor = stationaryPosition;
  if (SceneObject* target = followTarget.Get()) {
    anchor = target->GetTransform().Position();
    stationaryPosition = anchor;
  }
  Vec3 target = anchor + offset;
  const Vec3 current = t.Position();
  if (avoidPassingThroughObjects) {
    const LayerMask probeLayers(~raycastIgnoreLayer.value);
    if (target.x != current.x &&
        Physics::Raycast(current, Vec3(target.x > current.x ? 1 : -1, 0, 0), kObstacleProbe, probeLayers))
      target.x = current.x;
    if (target.y != current.y &&
        Physics::Raycast(current, Vec3(0, target.y > current.y ? 1 : -1, 0), kObstacleProbe, probeLayers))
      target.y = current.y;
  }
  float f = 1;
  if (const Rigidbody* body = planeRigidbody.Get()) {
    // Closes the gap at a rate growing with the plane's speed; as an exponential of the frame
    // time, so the same flight looks the same at any frame rate.
    const float rate = glm::length(body->Velocity()) * smoothFollowSpeed;
    f = 1 - std::exp(-std::max(rate, 0.0f) * Time::DeltaTime());
  }
  const Vec3 next = current + (target - current) * f;
  if (IsFinite(next)) t.SetPosition(next);
}

void CameraTouchControl::LeadFollowedPlane() {
  const Rigidbody* body = planeRigidbody.Get();
  if (!body || !followTarget.Get()) return;
  // The framing eases towards a point ahead of the plane, further the faster it flies, so the
  // player sees where it is going; the launch view's framing is where it starts from.
  Vec2 lead = Vec2(body->Velocity()) * kLeadSeconds;
  const float length = glm::length(lead);
  if (length > kMaxLead) lead *= kMaxLead / length;
  if (!std::isfinite(lead.x) || !std::isfinite(lead.y)) return;
  const float ease = 1 - std::exp(-kLeadEaseRate * Time::DeltaTime());
  offset.x += (lead.x - offset.x) * ease;
  offset.y += (lead.y - offset.y) * ease;
}

void CameraTouchControl::KeepFollowedPlaneOnScreen() {
  const SceneObject* target = followTarget.Get();
  const Camera* camera = OwnCamera();
  if (!target || !planeRigidbody.Get() || !camera) return;
  Transform& t = GetTransform();
  // The plane in the camera's frame: x right, y up, z the depth in front of it.
  const Vec3 local = glm::inverse(t.Rotation()) * (target->GetTransform().Position() - t.Position());
  if (!(local.z > camera->nearClipPlane)) return;
  const float halfHeight = local.z * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
  const float allowedY = halfHeight * kOnScreenFraction;
  const float allowedX = halfHeight * camera->Aspect() * kOnScreenFraction;
  const float shiftX = local.x - std::clamp(local.x, -allowedX, allowedX);
  const float shiftY = local.y - std::clamp(local.y, -allowedY, allowedY);
  if (shiftX == 0 && shiftY == 0) return;
  // Sliding sideways keeps the depth, so the plane lands exactly on the edge of the allowed box.
  const Vec3 next = t.Position() + t.Right() * shiftX + t.Up() * shiftY;
  if (IsFinite(next)) t.SetPosition(next);
}

void CameraTouchControl::SetCameraLookAt() {
  const Rigidbody* body = planeRigidbody.Get();
  if (!body) return;
  Transform& t = GetTransform();
  const Vec3 position = t.Position();
  const Vec3 looking = position + t.Forward();
  const Vec3 wanted = position + startCameraForward + Vec3(std::clamp(body->Velocity().x, 0.0f, 0.26f), 0, 0);
  const float blend = std::clamp(Time::FixedDeltaTime(), 0.0f, 1.0f);
  const Vec3 lookAt = looking + (wanted - looking) * blend;
  const Quat rotation = LookRotation(lookAt - position, Vec3(0, 1, 0));
  if (IsFinite(rotation)) t.SetRotation(rotation);
}

void CameraTouchControl::Follow(SceneObject& planeRoot) {
  followTarget = Handle<SceneObject>(&planeRoot);
  offset = GetTransform().Position() - planeRoot.GetTransform().Position();
  planeRigidbody = Handle<Rigidbody>(planeRoot.GetComponent<Rigidbody>());
}

void CameraTouchControl::OnPlaneLaunched(SceneObject* planeRoot) {
  if (planeRoot) Follow(*planeRoot);
}

void CameraTouchControl::OnActivePlaneChanged(SceneObject* planeRoot, PlanePresentationData*, bool) {
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  if (planeRoot && manager && manager->IsSimulatingPhysics()) {
    Follow(*planeRoot);
  } else {
    planeRigidbody.Reset();
    followTarget.Reset();
  }
}

}  // namespace sw
