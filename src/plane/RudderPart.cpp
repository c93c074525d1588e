#include "plane/RudderPart.h"

#include <algorithm>
#include <cmath>

#include "plane/LiftPart.h"
#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/input/VirtualAxes.h"

namespace sw {

SW_REGISTER_COMPONENT(RudderPart)

namespace {

// Below this a turn is rounding noise; skipping it keeps a resting rudder's placement exact.
constexpr float kNegligibleTurnDegrees = 1e-4f;

Vec2 XAxisInPlane(const Transform& t) {
  const Vec3 right = t.Right();
  return SafeNormalize(Vec2(right.x, right.y));
}

}  // namespace

bool RudderPart::FindConnections() {
  planePart = Handle<PlanePart>(GetComponent<PlanePart>());
  connectedToLiftPart = Handle<LiftPart>(Object().GetComponentInParent<LiftPart>());
  if (SceneObject* pivot = FindPartMarker(Object(), PartMarker::RudderPivot))
    rotationPointLocal = pivot->GetTransform().LocalPosition();
  return connectedToLiftPart.Get() != nullptr;
}

void RudderPart::OnEnable() {
  if (FindConnections()) SetDefaultRudderModificationFromLocalRotation();
}

void RudderPart::Start() {
  FindConnections();
  SetDefaultRudderModificationFromLocalRotation();
}

void RudderPart::AfterFixedStep() {
  PlanePart* part = planePart.Get();
  if (!part || part->data.UIAxisName.empty()) return;
  float value = axis_.Read(part->data.UIAxisName);
  if (part->data.InvertAxis) value = -value;
  SetRudderRotation(value);
}

void RudderPart::SetRudderRotation(float axisValue) {
  const float x = std::clamp(std::isfinite(axisValue) ? axisValue : 0.0f, -1.0f, 1.0f);
  const Polynomial& line = x >= 0 ? axisPositiveValuePolynomial : axisNegativeValuePolynomial;
  const float angle = CalculatePolynomialValue(line, x);
  currentRotationPercentage = maxAngle != 0 ? angle / maxAngle : 0.0f;
  SetRudderAbsoluteRotationLocal(angle, rotationPointLocal);
}

void RudderPart::SetRudderDefaultRotation(float percentage) {
  const float p = std::clamp(std::isfinite(percentage) ? percentage : 0.0f, -1.0f, 1.0f);
  currentRotationPercentage = p;
  const float d = p * maxAngle;
  SetPolynomialCoefficients(axisNegativeValuePolynomial, d, maxAngle + d);
  SetPolynomialCoefficients(axisPositiveValuePolynomial, d, maxAngle - d);
  SetRudderAbsoluteRotationLocal(d, rotationPointLocal);
}

float RudderPart::GetCurrentAngleOfAttackModification() const {
  return currentRotationPercentage * data.MaxAngleOfAttackModification;
}

float RudderPart::CurrentAngleToWing() const {
  const LiftPart* wing = connectedToLiftPart.Get();
  if (!wing) return 0;
  return CalculateSignedAngle(XAxisInPlane(GetTransform()), XAxisInPlane(wing->GetTransform()));
}

void RudderPart::SetRudderAbsoluteRotationLocal(float angle, Vec3 pivotLocal) {
  const LiftPart* wing = connectedToLiftPart.Get();
  if (!wing || !std::isfinite(angle)) return;
  Transform& t = GetTransform();
  // A rudder hanging straight on its wing that was brought to this very angle, and whose own
  // placement nobody has changed since, is still there: its angle to the wing depends on nothing
  // else. Knowing it spares measuring the angle through both world rotations every frame of a
  // stick held still (most frames of a flight).
  const bool onWing = Object().Parent() == &wing->Object();
  if (onWing && settled_.valid && settled_.angle == angle && settled_.wing == wing->RegistryId() &&
      settled_.rotation == t.LocalRotation() && settled_.position == t.LocalPosition() &&
      settled_.wingScale == wing->GetTransform().LocalScale())
    return;
  const float turn = angle - CurrentAngleToWing();
  if (std::fabs(turn) >= kNegligibleTurnDegrees) {
    // Rotate about the world z axis through the pivot: the pivot stays where it is.
    const Vec3 pivotWorld = t.TransformPoint(pivotLocal);
    const Quat spin = QuatFromZ(turn);
    const Vec3 position = pivotWorld + spin * (t.Position() - pivotWorld);
    t.SetPositionAndRotation(position, spin * t.Rotation());
  }
  settled_ = Settled{onWing,
                     angle,
                     wing->RegistryId(),
                     t.LocalRotation(),
                     t.LocalPosition(),
                     wing->GetTransform().LocalScale()};
}

void RudderPart::SetDefaultRudderModificationFromLocalRotation() {
  const float a = std::clamp(CurrentAngleToWing(), -maxAngle, maxAngle);
  SetRudderDefaultRotation(maxAngle != 0 ? a / maxAngle : 0.0f);
}

float RudderPart::CalculateSignedAngle(Vec2 from, Vec2 to) {
  // c = z of (from, 0) × (to, 0) = sin of the angle from `from` to `to`; d = its cosine. The game
  // measures the other way round (positive when `from` is counter-clockwise of `to`), hence -c.
  // atan2 keeps the quadrant, so vectors more than 90° apart give 180° minus the acute angle, not
  // plus it. Exactly opposite vectors give +180.
  const float c = from.x * to.y - from.y * to.x;
  const float d = glm::dot(from, to);
  if (c == 0 && d == 0) return 0;
  const float degrees = std::atan2(c == 0 ? 0.0f : -c, d) * kRadToDeg;
  return degrees <= -180.0f ? 180.0f : degrees;  // keep to (-180, 180]
}

void RudderPart::SetPolynomialCoefficients(Polynomial& polynomial, float m, float k) {
  polynomial[0] = m;
  polynomial[1] = k;
}

float RudderPart::CalculatePolynomialValue(const Polynomial& polynomial, float xValue) {
  return polynomial[0] + polynomial[1] * xValue;
}

}  // namespace sw
