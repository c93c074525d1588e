#include "hazards/MoveOnPath.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace sw {

SW_REGISTER_COMPONENT(MoveOnPath)

namespace {

constexpr const char* kPathRoutine = "PathRoutine";

// Degrees between two rotations.
float AngleBetween(const Quat& a, const Quat& b) {
  const float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
  return 2 * std::acos(d) * kRadToDeg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = AngleBetween(from, to);
  if (angle <= maxDegrees || angle <= 0) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

Vec3 MoveTowards(const Vec3& from, const Vec3& to, float maxDistance) {
  const Vec3 delta = to - from;
  const float distance = glm::length(delta);
  if (distance <= maxDistance || distance <= 0) return to;
  return from + delta / distance * maxDistance;
}

}  // namespace

void MoveOnPath::Validate() const {
  if (speed < 0) throw FieldError("speed", "should not be negative (world units per second)");
  if (!constantSpeed && speeds.size() < points.size())
    throw FieldError("speeds", "has " + std::to_string(speeds.size()) + " curves for " +
                                   std::to_string(points.size()) +
                                   " points; give every way-point its speed curve, or set constantSpeed");
}

void MoveOnPath::Start() {
  startPosition = GetTransform().Position();
  startRotation = GetTransform().Rotation();
  if (loopFromStart) StartMoving();
}

void MoveOnPath::OnDisable() {
  StopRoutine(kPathRoutine);
  current_ = -1;
}

void MoveOnPath::StartMoving() {
  StopRoutine(kPathRoutine);
  StartRoutine(kPathRoutine, PathRoutine());
}

void MoveOnPath::SetMoveTarget(SceneObject* moveToTarget) {
  points.assign(1, ObjectRef<SceneObject>(moveToTarget));
  constantSpeed = true;
  StartMoving();
}

bool MoveOnPath::IsMoving() const {
  return IsRoutineRunning(kPathRoutine);
}

float MoveOnPath::Progress(float remaining, float length) {
  if (!(length > 0)) return 1;
  return std::clamp(1 - remaining / length, 0.0f, 1.0f);
}

Vec3 MoveOnPath::TargetOf(const SceneObject& point, Vec3 own) const {
  Vec3 target = point.GetTransform().Position() + offset;
  if (freezeX) target.x = own.x;
  if (freezeY) target.y = own.y;
  if (freezeZ) target.z = own.z;
  return target;
}

float MoveOnPath::SpeedAt(std::size_t index, float progress) const {
  // A curve missing for a way-point set by code (never by a scene, which is refused) moves at
  // `speed` rather than reading past the list.
  if (constantSpeed || index >= speeds.size()) return speed;
  return std::max(0.0f, speeds[index].Evaluate(progress));
}

void MoveOnPath::Place(Vec3 position, Quat rotation) {
  Rigidbody* body = Object().GetComponent<Rigidbody>();
  if (body && body->IsKinematic() && body->IsActiveAndEnabled()) {
    body->MovePosition(position);  // moved with the velocity that takes: it pushes what it meets
    body->MoveRotation(rotation);
  } else {
    GetTransform().SetPositionAndRotation(position, rotation);
  }
}

Routine MoveOnPath::PathRoutine() {
  Transform& self = GetTransform();
  // Where the mover is: kept here rather than read back, because a kinematic body (a platform,
  // a rock that pushes planes) is moved through the physics step and reaches it a step later.
  Vec3 position = self.Position();
  Quat rotation = self.Rotation();
  bool firstLap = true;
  for (std::size_t i = 0;; ++i) {
    if (points.empty()) break;
    if (i >= points.size()) {
      if (onlyOnce) break;
      i = 0;
      firstLap = false;
    }
    current_ = static_cast<int>(i);
    SceneObject* point = points[i].Object();
    if (!point) {  // a way-point gone from the level is passed over
      co_await NextFrame();
      continue;
    }
    // The segment starts at the way-point before (the last one when a lap begins again), or
    // where the object stood before its first frame.
    const SceneObject* previous =
        i > 0 ? points[i - 1].Object() : (firstLap ? nullptr : points.back().Object());
    const Vec3 segmentStart = previous ? previous->GetTransform().Position() + offset : startPosition;
    const Quat segmentStartRotation = previous ? previous->GetTransform().Rotation() : startRotation;
    Vec3 target = TargetOf(*point, position);
    float distance = glm::length(target - position);
    float angle = ignoreRotation ? 0 : AngleBetween(rotation, point->GetTransform().Rotation());
    bool moved = false;
    while (distance >= kArriveDistance || angle >= kArriveAngle) {
      point = i < points.size() ? points[i].Object() : nullptr;
      if (!point) break;
      target = TargetOf(*point, position);
      const Quat goal = point->GetTransform().Rotation();
      Vec3 start = segmentStart;  // a frozen axis takes no part in the segment's length either
      if (freezeX) start.x = target.x;
      if (freezeY) start.y = target.y;
      if (freezeZ) start.z = target.z;
      const float progress = Progress(distance, glm::length(target - start));
      const float rotationProgress = Progress(angle, AngleBetween(segmentStartRotation, goal));
      const float dt = Time::DeltaTime();
      position = MoveTowards(position, target, SpeedAt(i, progress) * dt);
      if (!ignoreRotation) {
        rotation = RotateTowards(rotation, goal, SpeedAt(i, rotationProgress) * rotationSpeedMultiplier * dt);
        angle = AngleBetween(rotation, goal);
      } else {
        angle = 0;
      }
      Place(position, rotation);
      distance = glm::length(target - position);
      moved = true;
      co_await NextFrame();
    }
    // A way-point reached at once still takes its frame, so a path whose points all lie where
    // the object stands waits instead of spinning.
    if (!moved) co_await NextFrame();
  }
  current_ = -1;
}

}  // namespace sw
