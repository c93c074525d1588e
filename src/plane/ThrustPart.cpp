/*
 * Turns a thruster's bound control into throttle and force once per physics step and burns fuel
 * for it. SetData has to fill the tank first, because with no fuel AfterFixedStep zeroes the
 * thrust and ignores the control. SetThrust runs before ReduceFuel, so a step is charged for the
 * throttle it has just set. Without a bound axis the last throttle stands and goes on burning
 * fuel.
 */
#include "plane/ThrustPart.h"

#include <algorithm>
#include <cmath>

#include "plane/PartAcceleration.h"
#include "plane/PlaneLinks.h"
#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"

namespace sw {

SW_REGISTER_COMPONENT(ThrustPart)

void ThrustPart::Awake() {
  planePart = Handle<PlanePart>(GetComponent<PlanePart>());
  partAcceleration = Handle<PartAcceleration>(GetComponent<PartAcceleration>());
}

PlanePart* ThrustPart::GetPlanePart() {
  if (PlanePart* cached = planePart.Get()) return cached;
  PlanePart* found = GetComponent<PlanePart>();
  planePart = Handle<PlanePart>(found);
  return found;
}

void ThrustPart::SetData(ThrustPartData newData) {
  data = std::move(newData);
  currentFuel = data.MaxFuel;
}

void ThrustPart::AfterFixedStep() {
  // ReduceFuel can leave the tank slightly below zero, so anything at or under zero counts as
  // empty.
  if (currentFuel <= 0) {
    currentThrustForce = 0;
    currentThrustPercentage = 0;
    return;
  }
  if (PlanePart* part = GetPlanePart(); part && !part->data.UIAxisName.empty()) {
    float value = axis_.Read(part->data.UIAxisName);
    // On an inverted axis -1 gives full throttle and +1 gives none, since SetThrust clamps
    // negative values to 0.
    if (part->data.InvertAxis) value = -value;
    SetThrust(value);
  }
  const auto& simulated = PlaneLinks::Get().isActivePlaneSimulated;
  if (simulated && simulated()) ReduceFuel();
}

void ThrustPart::SetThrust(float percentage) {
  const float p = std::clamp(std::isfinite(percentage) ? percentage : 0.0f, 0.0f, 1.0f);
  currentThrustPercentage = p;
  currentThrustForce = CalculateFalloffMultiplier() * p * data.ThrustForce * CalculateScaleMultiplier();
}

void ThrustPart::IncreaseFuel(float amount) {
  if (!std::isfinite(amount)) return;
  currentFuel = std::min(data.MaxFuel, currentFuel + amount);
}

void ThrustPart::ReduceFuel() {
  currentFuel -= Time::DeltaTime() * currentThrustPercentage * static_cast<float>(fuelConsumption);
}

const ThrustPartData& ThrustPart::GetLatestData() {
  // Only x is tested. Without a marker (0, 0) is stored, which also counts as measured from then
  // on.
  if (data.ThrustCenter.x == kThrustCenterUnset) {
    const SceneObject* point = FindPartMarker(Object(), PartMarker::ThrustPoint);
    const Vec3 local = point ? point->GetTransform().LocalPosition() : Vec3(0);
    data.ThrustCenter = Vector2Serializable(local.x, local.y);
  }
  return data;
}

float ThrustPart::CalculateFalloffMultiplier() {
  PartAcceleration* measured = partAcceleration.Get();
  if (!measured) {
    measured = GetComponent<PartAcceleration>();
    partAcceleration = Handle<PartAcceleration>(measured);
  }
  if (!measured) return 1;
  const float forwardSpeed = glm::dot(measured->Velocity, GetTransform().Rotation(chain_) * Vec3(1, 0, 0));
  float b = 0;
  if (data.FalloffVelocity > 0)
    b = std::clamp(forwardSpeed / data.FalloffVelocity, 0.0f, 1.0f);
  else
    b = forwardSpeed > 0 ? 1.0f : 0.0f;
  // NaN passes through clamp unchanged; it counts as standing still here, which gives full thrust.
  if (!std::isfinite(b)) b = 0;
  // At half of FalloffVelocity b⁶ is about 0.016, leaving 98% of the thrust; at 90% it is about
  // 0.53, leaving 47%.
  const float b2 = b * b;
  return 1.0f - b2 * b2 * b2;
}

float ThrustPart::CalculateScaleMultiplier() {
  const PlanePart* part = GetPlanePart();
  if (!part) return 1;
  const auto& s = part->data.LocalScale;
  return s.x * s.y * s.z;
}

}  // namespace sw
