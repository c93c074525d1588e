#pragma once
// Turns a cannon (or its barrel) to lead a moving target. Every 0.05 s of fixed-step time (at the end of a
// physics step, so the aim of a flight does not hang on how its frames fell) it estimates the target's
// velocity from its last two positions, the projectile's time of flight from the distance and
// projectileSpeed, and points the forward (z) axis at where the target will be then, raised by the gravity
// drop ½·g·t² when accountForGravity is set:
//
//   t   = |P − cannon| / projectileSpeed
//   u   = (P − P_last) / dt
//   aim = P + u · t · aimAheadFactor  (+ (0, ½·|g|·t², 0), or y held at cannon.y + aimHeight)
//
// The turn interpolates from the current rotation by dt × rotationPrediction.speed (clamped to
// 1; the default speed turns at once). A target whose body interpolates is aimed at where it
// is drawn: where it stood at the end of the step before. A check with no time since the last one (dt = 0) or
// a projectileSpeed of 0 keeps the current aim instead of turning to a point it cannot compute.
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

struct PredictionSettings {
  bool constantAimHeight = false;  // aim at a fixed height above the cannon instead of the target's
  float aimHeight = 0;             // world units above the cannon, with constantAimHeight
  // Turn rate factor, 1/s: the share of the remaining turn taken per second. The default turns
  // at once.
  float speed = std::numeric_limits<float>::max();
  SW_RECORD(constantAimHeight, aimHeight, speed)
};

class AimAtPredictive : public Component {
 public:
  SW_COMPONENT(AimAtPredictive)

  static constexpr float kTick = 0.05f;  // seconds between aim checks

  PredictionSettings rotationPrediction;
  float projectileSpeed = 15;  // world units per second the shot is assumed to fly
  float aimAheadFactor = 1;    // how far ahead of the target to lead: 1 = the full flight time
  bool accountForGravity = false;
  bool enabledFromStart = true;
  ObjectRef<SceneObject> transformToRotate;  // none: this object
  ObjectRef<SceneObject> aimTarget;
  // Aims at every plane the player launches (a level's cannons: the plane is not in the scene
  // file, so it cannot be named as aimTarget).
  bool aimAtLaunchedPlane = false;

  void Reflect(FieldVisitor& v) override {
    v("rotationPrediction", rotationPrediction);
    v("projectileSpeed", projectileSpeed);
    v("aimAheadFactor", aimAheadFactor);
    v("accountForGravity", accountForGravity);
    v("enabledFromStart", enabledFromStart);
    v("transformToRotate", transformToRotate);
    v("aimTarget", aimTarget);
    v("aimAtLaunchedPlane", aimAtLaunchedPlane);
  }
  // A negative projectileSpeed or turn speed is refused.
  void Validate() const override;
  void Start() override;
  void AfterFixedStep() override;

  // Aims at `target` from now on (restarting the aim routine, whose first check comes at once;
  // a target named in the scene is first checked at the end of the first step); nullptr stops
  // aiming.
  void StartAiming(SceneObject* target);
  bool IsAiming() const;

  // The point the forward axis should face for a target at `targetPosition` seen last at
  // `lastPosition` `dt` seconds ago, from `origin`; false (nothing to aim at) when dt or
  // projectileSpeed is not positive.
  bool AimPoint(Vec3 origin, Vec3 targetPosition, Vec3 lastPosition, float dt, float gravity,
                Vec3& out) const;
  // One check of the routine at game time `now` (tests drive it directly).
  void AimStep(double now);

  // The rotation that turns the forward (z) axis towards `direction` with y up; `fallback` when
  // the direction is zero.
  static Quat LookRotation(Vec3 direction, Quat fallback);

 private:
  void BeginAiming(SceneObject* target);
  void AimStepAt(double now, Vec3 targetPosition);
  bool aiming_ = false;
  bool firstCheckPending_ = false;
  double nextCheck_ = 0;
  // Where the target stood at the end of the step before: a target whose body interpolates is
  // drawn one step behind, and the cannon aims at it where it is seen.
  Vec3 shownPosition_{0};
  bool haveShown_ = false;
  Vec3 lastTargetPosition_{0};
  double lastTime_ = 0;
};

}  // namespace sw
