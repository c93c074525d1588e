/*
 * Turns an object step by step towards the point where a moving target and a projectile would
 * meet. Aiming begins in Start or StartAiming, both through BeginAiming, which resets the target's
 * history. AfterFixedStep then paces the checks and picks which target position to use, and
 * AimStepAt does the work: AimPoint gives the point, LookRotation the rotation. The last sampled
 * position and time carry over between checks, since the target's velocity is their difference.
 */
#include "hazards/AimAtPredictive.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(AimAtPredictive)

void AimAtPredictive::Validate() const {
  if (projectileSpeed < 0)
    throw FieldError("projectileSpeed", "should not be negative (world units per second)");
  if (rotationPrediction.speed < 0) throw FieldError("rotationPrediction.speed", "should not be negative");
}

void AimAtPredictive::Start() {
  if (!transformToRotate) transformToRotate.Set(&Object());
  if (enabledFromStart && aimTarget) {
    BeginAiming(aimTarget.Object());
    // Must follow BeginAiming, which clears the flag. It makes the first check run at the end of
    // the next step, whatever nextCheck_ holds.
    firstCheckPending_ = true;
  }
  if (aimAtLaunchedPlane)
    Listen(EventAggregator::Instance().PlaneLaunchedEvent, [this](SceneObject* root) {
      // The subscription outlasts a disable, so launches are ignored here while the component is
      // inactive.
      if (IsActiveAndEnabled()) StartAiming(root);
    });
}

void AimAtPredictive::BeginAiming(SceneObject* target) {
  aimTarget.Set(target);
  aiming_ = target != nullptr;
  firstCheckPending_ = false;
  // The first estimate measures the target's motion from the origin over the time since the
  // scene began, as the cannon has seen nothing of it before.
  lastTargetPosition_ = Vec3(0);
  lastTime_ = 0;
  haveShown_ = false;
}

void AimAtPredictive::StartAiming(SceneObject* target) {
  BeginAiming(target);
  if (!aiming_) return;
  const double now = Time::FixedTime();
  nextCheck_ = now + static_cast<double>(kTick);
  AimStep(now);
}

bool AimAtPredictive::IsAiming() const {
  return aiming_ && aimTarget;
}

void AimAtPredictive::AfterFixedStep() {
  if (!aiming_) return;
  SceneObject* target = aimTarget.Object();
  if (!target) {  // the target is gone: the aim stops until given another
    aiming_ = false;
    return;
  }
  const Vec3 position = target->GetTransform().Position();
  const Rigidbody* body = target->GetComponent<Rigidbody>();
  const bool drawnBehind = body && body->Interpolation() == RigidbodyInterpolation::Interpolate;
  // On the first step after aiming begins no earlier position is known, so the current one serves.
  const Vec3 seen = haveShown_ && drawnBehind ? shownPosition_ : position;
  // Recorded on each step, before the tick test below, so that it is one step old at a check and
  // not one tick old.
  shownPosition_ = position;
  haveShown_ = true;
  const double now = Time::FixedTime();
  if (!firstCheckPending_ && now < nextCheck_) return;
  firstCheckPending_ = false;
  nextCheck_ = now + static_cast<double>(kTick);
  AimStepAt(now, seen);
}

bool AimAtPredictive::AimPoint(Vec3 origin, Vec3 targetPosition, Vec3 lastPosition, float dt, float gravity,
                               Vec3& out) const {
  // Written as negated comparisons so that NaN is refused too.
  if (!(dt > 0) || !(projectileSpeed > 0)) return false;
  const float t = glm::length(targetPosition - origin) / projectileSpeed;
  const Vec3 u = (targetPosition - lastPosition) / dt;
  const float lead = t * aimAheadFactor;
  const float drop = accountForGravity ? 0.5f * gravity * t * t : 0;
  out.x = targetPosition.x + u.x * lead;
  out.z = targetPosition.z + u.z * lead;
  out.y = rotationPrediction.constantAimHeight ? origin.y + rotationPrediction.aimHeight
                                               : targetPosition.y + u.y * lead + drop;
  return IsFinite(out);
}

Quat AimAtPredictive::LookRotation(Vec3 direction, Quat fallback) {
  const Vec3 forward = SafeNormalize(direction);
  if (forward == Vec3(0)) return fallback;
  Vec3 right = glm::cross(Vec3(0, 1, 0), forward);
  // Straight up or down: any right axis will do; keep the one the current rotation has.
  if (glm::dot(right, right) < 1e-12f) right = fallback * Vec3(1, 0, 0);
  right = SafeNormalize(right);
  const Vec3 up = glm::cross(forward, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, up, forward)));
}

void AimAtPredictive::AimStep(double now) {
  if (SceneObject* target = aimTarget.Object()) AimStepAt(now, target->GetTransform().Position());
}

void AimAtPredictive::AimStepAt(double now, Vec3 p) {
  SceneObject* turned = transformToRotate ? transformToRotate.Object() : &Object();
  if (!turned) return;
  const auto dt = static_cast<float>(now - lastTime_);
  Transform& t = turned->GetTransform();
  const float gravity = GetScene() ? glm::length(GetScene()->GetSystem<PhysicsWorld>().Gravity()) : 9.81f;
  Vec3 aim;
  if (AimPoint(t.Position(), p, lastTargetPosition_, dt, gravity, aim)) {
    const Quat current = t.Rotation();
    const Quat wanted = LookRotation(aim - t.Position(), current);
    // A dt of 0.05 with a speed of 4 takes 0.2 of the remaining turn. The huge default speed
    // clamps to 1, which takes the wanted rotation without slerp.
    const float factor = std::clamp(dt * rotationPrediction.speed, 0.0f, 1.0f);
    const Quat turnedTo = factor >= 1 ? wanted : glm::slerp(current, wanted, factor);
    if (IsFinite(turnedTo)) t.SetRotation(turnedTo);
  }
  // A check in the same instant as the last (dt = 0) keeps the older sample, so the next check
  // still measures the target's motion over real time.
  if (dt > 0) {
    lastTargetPosition_ = p;
    lastTime_ = now;
  }
}

}  // namespace sw
