#pragma once
// Moves and turns an object (an enemy, a platform, a swinging rock) through a list of way-point
// objects, in order, then from the first again — or once, ending at the last (onlyOnce).
//
// It moves once when it starts and then at the end of every physics step — but the first step
// after it starts with its level — so a flight meets it where it was however the flight's
// frames fell. It moves towards the current way-point (its position +
// offset; a frozen axis keeps the object's own coordinate) by at most speed × step time and turns
// towards the way-point's rotation by at most turn speed × rotationSpeedMultiplier × step time
// degrees. The way-point is reached when it is nearer than 0.0005 and turned to within 1°; the
// next is taken the step after. With constantSpeed both speeds are `speed`; otherwise the way-point's speed
// curve gives them from the progress along the segment (0 at its start, 1 at the way-point; a segment of no
// length counts as done, 1). A mover with a kinematic body is moved through the physics step
// (Rigidbody::MovePosition), so it pushes the planes it meets instead of jumping into them.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Curve.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace sw {

class MoveOnPath : public Component {
 public:
  SW_COMPONENT(MoveOnPath)

  static constexpr float kArriveDistance = 0.0005f;  // world units
  static constexpr float kArriveAngle = 1;           // degrees

  std::vector<ObjectRef<SceneObject>> points;
  std::vector<Curve> speeds;  // one per way-point: progress 0..1 to speed, used without constantSpeed
  bool constantSpeed = true;
  bool loopFromStart = true;
  bool onlyOnce = false;
  float speed = 2;  // world units per second and degrees per second
  float rotationSpeedMultiplier = 1;
  bool freezeX = false;
  bool freezeY = false;
  bool freezeZ = false;
  bool ignoreRotation = false;
  Vec3 offset{0};  // added to every way-point position
  Vec3 startPosition{0};
  Quat startRotation{1, 0, 0, 0};

  void Reflect(FieldVisitor& v) override {
    v("points", points);
    v("speeds", speeds);
    v("constantSpeed", constantSpeed);
    v("loopFromStart", loopFromStart);
    v("onlyOnce", onlyOnce);
    v("speed", speed);
    v("rotationSpeedMultiplier", rotationSpeedMultiplier);
    v("freezeX", freezeX);
    v("freezeY", freezeY);
    v("freezeZ", freezeZ);
    v("ignoreRotation", ignoreRotation);
    v("offset", offset);
  }
  // Without constantSpeed every way-point needs its speed curve: fewer speeds than points is
  // refused. A negative speed is refused too.
  void Validate() const override;
  void Start() override;
  void AfterFixedStep() override;
  void OnDisable() override;

  // (Re)starts the path from the first way-point.
  void StartMoving();
  // Replaces the way-points by `moveToTarget` alone, at constant speed, and starts moving.
  void SetMoveTarget(SceneObject* moveToTarget);
  bool IsMoving() const;
  // Index of the way-point being approached (tests); -1 when not moving.
  int CurrentPoint() const { return current_; }

  // Progress along a segment: clamp01(1 − remaining ÷ length), 1 when the length is 0.
  static float Progress(float remaining, float length);

 private:
  // Runs the path from where it stood to its next move (or wait); false once the path is done.
  bool Advance();
  void Stop();
  // The way-point's position + offset, with `own` coordinates on the frozen axes.
  Vec3 TargetOf(const SceneObject& point, Vec3 own) const;
  float SpeedAt(std::size_t index, float progress) const;
  // Puts the mover there: through its kinematic body when it has one, else by its transform.
  void Place(Vec3 position, Quat rotation);
  int current_ = -1;
  bool moving_ = false;
  bool skipStep_ = false;  // a mover that starts with its level moves again after its second step
  // Where along the path the mover is.
  std::size_t index_ = 0;
  bool firstLap_ = true;
  bool inSegment_ = false;  // approaching way-point index_
  bool moved_ = false;      // has moved towards it
  // Where the mover is: kept here rather than read back, because a kinematic body (a platform,
  // a rock that pushes planes) is moved through the physics step and reaches it a step later.
  Vec3 position_{0};
  Quat rotation_{1, 0, 0, 0};
  Vec3 segmentStart_{0};
  Quat segmentStartRotation_{1, 0, 0, 0};
  float distance_ = 0;
  float angle_ = 0;
};

}  // namespace sw
