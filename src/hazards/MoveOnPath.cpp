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
  if (loopFromStart) {
    StartMoving();
    skipStep_ = true;  // its first move came before the level's first step
  }
}

void MoveOnPath::OnDisable() {
  Stop();
}

void MoveOnPath::Stop() {
  moving_ = false;
  current_ = -1;
}

void MoveOnPath::StartMoving() {
  moving_ = true;
  skipStep_ = false;
  index_ = 0;
  firstLap_ = true;
  inSegment_ = false;
  position_ = GetTransform().Position();
  rotation_ = GetTransform().Rotation();
  if (!Advance()) Stop();  // the first move comes at once
}

void MoveOnPath::AfterFixedStep() {
  if (!moving_) return;
  if (skipStep_) {
    skipStep_ = false;
    return;
  }
  if (!Advance()) Stop();
}

void MoveOnPath::SetMoveTarget(SceneObject* moveToTarget) {
  points.assign(1, ObjectRef<SceneObject>(moveToTarget));
  constantSpeed = true;
  StartMoving();
}

bool MoveOnPath::IsMoving() const {
  return moving_;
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

bool MoveOnPath::Advance() {
  for (;;) {
    if (!inSegment_) {
      if (points.empty()) return false;
      if (index_ >= points.size()) {
        if (onlyOnce) return false;
        index_ = 0;
        firstLap_ = false;
      }
      current_ = static_cast<int>(index_);
      const SceneObject* point = points[index_].Object();
      if (!point) {  // a way-point gone from the level is passed over, taking its step
        ++index_;
        return true;
      }
      // The segment starts at the way-point before (the last one when a lap begins again), or
      // where the object stood before its first move.
      const SceneObject* previous =
          index_ > 0 ? points[index_ - 1].Object() : (firstLap_ ? nullptr : points.back().Object());
      segmentStart_ = previous ? previous->GetTransform().Position() + offset : startPosition;
      segmentStartRotation_ = previous ? previous->GetTransform().Rotation() : startRotation;
      distance_ = glm::length(TargetOf(*point, position_) - position_);
      angle_ = ignoreRotation ? 0 : AngleBetween(rotation_, point->GetTransform().Rotation());
      moved_ = false;
      inSegment_ = true;
    }
    if (distance_ >= kArriveDistance || angle_ >= kArriveAngle) {
      if (const SceneObject* point = index_ < points.size() ? points[index_].Object() : nullptr) {
        const Vec3 target = TargetOf(*point, position_);
        const Quat goal = point->GetTransform().Rotation();
        Vec3 start = segmentStart_;  // a frozen axis takes no part in the segment's length either
        if (freezeX) start.x = target.x;
        if (freezeY) start.y = target.y;
        if (freezeZ) start.z = target.z;
        const float progress = Progress(distance_, glm::length(target - start));
        const float rotationProgress = Progress(angle_, AngleBetween(segmentStartRotation_, goal));
        // A step's time; the move made when the mover starts takes one too (none while paused).
        const float dt =
            Time::InFixedStep() ? Time::FixedDeltaTime() : Time::FixedDeltaTime() * Time::TimeScale();
        position_ = MoveTowards(position_, target, SpeedAt(index_, progress) * dt);
        if (!ignoreRotation) {
          rotation_ = RotateTowards(rotation_, goal,
                                    SpeedAt(index_, rotationProgress) * rotationSpeedMultiplier * dt);
          angle_ = AngleBetween(rotation_, goal);
        } else {
          angle_ = 0;
        }
        Place(position_, rotation_);
        distance_ = glm::length(target - position_);
        moved_ = true;
        return true;
      }
    }
    inSegment_ = false;
    ++index_;
    // A way-point reached at once still takes its step, so a path whose points all lie where
    // the object stands waits instead of spinning.
    if (!moved_) return true;
  }
}

}  // namespace sw
