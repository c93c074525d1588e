#pragma once
// The kind component of a thruster: throttle from its control axis, fuel, and the thrust force
// the plane root applies along the thruster's x axis at ThrustCenter.
//
//   force = falloff × throttle × ThrustForce × (LocalScale.x × LocalScale.y × LocalScale.z)
//   falloff = 1 − b⁶,  b = clamp01(forward speed ÷ FalloffVelocity)
// Thrust is full when standing or flying backwards and reaches zero at FalloffVelocity.
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneObject.h"
#include "platform/input/VirtualAxes.h"
#include "shared/PlaneRecords.h"

namespace sw {

class PartAcceleration;
class PlanePart;

// ThrustCenter coordinates that mark the centre as not yet measured: the largest finite float.
inline constexpr float kThrustCenterUnset = std::numeric_limits<float>::max();

class ThrustPart : public Component {
 public:
  SW_COMPONENT(ThrustPart)

  int fuelConsumption = 10;  // fuel per second at full throttle
  // Owned. Until SetData, ThrustCenter is (kThrustCenterUnset, kThrustCenterUnset).
  ThrustPartData data{{}, 0, {kThrustCenterUnset, kThrustCenterUnset}, 0, 0};
  float currentThrustForce = 0;       // force units, as SetThrust last computed it
  float currentThrustPercentage = 0;  // throttle 0..1
  float currentFuel = 0;              // fuel left; MaxFuel when full
  Handle<PlanePart> planePart;
  Handle<PartAcceleration> partAcceleration;  // on the same object, or none

  void Reflect(FieldVisitor& v) override { v("fuelConsumption", fuelConsumption); }
  void Awake() override;
  // Reads its bound control and burns fuel once per physics step, after the step (the next step
  // pushes with it), whatever number of steps a frame runs.
  void AfterFixedStep() override;

  // Replaces the record and fills the tank (currentFuel = MaxFuel).
  void SetData(ThrustPartData newData);
  // Throttle `percentage` (clamped to 0..1) and the force that gives now.
  void SetThrust(float percentage);
  float GetCurrentThrustForce() const { return currentThrustForce; }
  float GetCurrentThrustPercentage() const { return currentThrustPercentage; }
  // currentFuel = min(MaxFuel, currentFuel + amount) (refuel pickups).
  void IncreaseFuel(float amount);
  // Burns the fuel of one frame: frame time × throttle × fuelConsumption.
  void ReduceFuel();
  // Measures ThrustCenter from marker child 2 if it was never measured, and returns the record.
  const ThrustPartData& GetLatestData();
  // 1 − b⁶ (above); 1 without a PartAcceleration. A FalloffVelocity of 0 or less means any forward
  // speed at all already stops the thrust.
  float CalculateFalloffMultiplier();
  // LocalScale.x × LocalScale.y × LocalScale.z of the part's record; 1 without a PlanePart.
  float CalculateScaleMultiplier();

 private:
  AxisReader axis_;
  TransformChain chain_;  // this part up to the scene root, for its heading every frame
  PlanePart* GetPlanePart();
};

}  // namespace sw
