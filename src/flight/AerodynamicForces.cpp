/*
 * Computes the induced-drag coefficient from lift and wing shape, with zero standing for a
 * degenerate wing in both functions.
 */
#include "flight/AerodynamicForces.h"

#include <cmath>
#include <numbers>

namespace sw::aero {

float InducedDragDenominator(float wingSpan, float wingArea, float efficiencyFactor) {
  if (!(wingArea > 0)) return 0;
  // Span 10, area 20 and efficiency 0.8 give 5 × π × 0.8 ≈ 12.57, so a lift coefficient of 1 costs
  // about 0.08.
  const float denominator = wingSpan * wingSpan / wingArea * std::numbers::pi_v<float> * efficiencyFactor;
  return denominator > 0 && std::isfinite(denominator) ? denominator : 0;
}

float LiftInducedDragCoefficient(float liftCoefficient, float wingSpan, float wingArea,
                                 float efficiencyFactor) {
  const float denominator = InducedDragDenominator(wingSpan, wingArea, efficiencyFactor);
  if (!(denominator > 0)) return 0;
  const float coefficient = liftCoefficient * liftCoefficient / denominator;
  return std::isfinite(coefficient) ? coefficient : 0;
}

}  // namespace sw::aero
