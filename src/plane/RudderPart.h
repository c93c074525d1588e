#pragma once
// The kind component of a rudder: a control surface that hangs on a wing, turns about its pivot
// (marker child 0) and adds to that wing's angle of attack.
//
// Its rest deflection is the angle at which it was placed relative to the wing; the bound control
// axis moves it between -maxAngle and +maxAngle, through the rest angle at axis 0:
//   axis x >= 0:  angle = m+ + k+·x   with (m+, k+) = (d, maxAngle - d)
//   axis x <  0:  angle = m- + k-·x   with (m-, k-) = (d, maxAngle + d)
// where d is the rest angle, so -1 gives -maxAngle, 0 gives d and +1 gives +maxAngle.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflect.h"
#include "platform/input/VirtualAxes.h"
#include "shared/PlaneRecords.h"

namespace sw {

class LiftPart;
class PlanePart;

class RudderPart : public Component {
 public:
  SW_COMPONENT(RudderPart)

  // Coefficients (m, k) of the line m + k·x that maps an axis value x to a deflection in degrees.
  using Polynomial = std::array<float, 2>;

  Vec3 rotationPointLocal{0};            // marker child 0 in the rudder's coordinates: the pivot
  Handle<LiftPart> connectedToLiftPart;  // the nearest wing on this object or an ancestor
  RudderPartData data;                   // owned; an empty record until SetData
  float currentRotationPercentage = 0;   // current deflection ÷ maxAngle, -1..1
  float maxAngle = 30;                   // degrees either side of the wing; typical 30
  Polynomial axisPositiveValuePolynomial{0, 30};
  Polynomial axisNegativeValuePolynomial{0, 30};
  Handle<PlanePart> planePart;

  void Reflect(FieldVisitor& v) override { v("maxAngle", maxAngle); }
  void OnEnable() override;
  void Start() override;
  // Follows its bound control once per physics step, after the step: the next step flies with it,
  // whatever number of steps a frame runs.
  void AfterFixedStep() override;

  void SetData(RudderPartData newData) { data = std::move(newData); }
  const RudderPartData& GetLatestData() const { return data; }

  // Follows a control axis value (clamped to -1..1) through the two lines above.
  void SetRudderRotation(float axisValue);
  // Makes `percentage` × maxAngle (percentage clamped to -1..1) the rest deflection, sets the two
  // lines through it and turns the rudder there.
  void SetRudderDefaultRotation(float percentage);
  // currentRotationPercentage × MaxAngleOfAttackModification: degrees added to the wing's angle of
  // attack.
  float GetCurrentAngleOfAttackModification() const;
  // Turns the rudder about the world z axis through its pivot until its angle to the wing is
  // `angle` degrees. Does nothing without a wing, or when the rudder is already there (to a
  // ten-thousandth of a degree), so a rudder at rest keeps its placement bit for bit.
  void SetRudderAbsoluteRotationLocal(float angle, Vec3 pivotLocal);
  // Takes the rudder's present angle to its wing, clamped to ±maxAngle, as its rest deflection.
  void SetDefaultRudderModificationFromLocalRotation();

  // The signed angle in degrees, in (-180, 180], that turns `to` onto `from`: positive when `from`
  // lies counter-clockwise of `to` (a rudder turned counter-clockwise from its wing has a
  // positive angle). Both vectors should have unit length; zero vectors give 0.
  static float CalculateSignedAngle(Vec2 from, Vec2 to);
  static void SetPolynomialCoefficients(Polynomial& polynomial, float m, float k);
  static float CalculatePolynomialValue(const Polynomial& polynomial, float xValue);

  // The rudder's angle to its wing now, degrees; 0 without a wing.
  float CurrentAngleToWing() const;

 private:
  // Finds the part, the wing and the pivot; true when a wing was found.
  bool FindConnections();

  AxisReader axis_;
  // The angle this rudder was last brought to, on which wing, and its own placement then.
  struct Settled {
    bool valid = false;
    float angle = 0;
    ObjectId wing;
    Quat rotation{1, 0, 0, 0};
    Vec3 position{0};
    Vec3 wingScale{1};  // a wing stretched unevenly would tilt the rudder's axis
  };
  Settled settled_;
};

}  // namespace sw
