// The flight formulas against numbers worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "flight/AerodynamicForces.h"
#include "flight/PlaneRootPhysics.h"

namespace sw::aero {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

TEST(LiftCoefficient, RisesWithTheAngleStallsAndVanishes) {
  const struct {
    float cl0, alpha, expected;
  } cases[] = {
      {0, 0, 0},
      {0.2f, 0, 0.2f},
      {0, 10, 1.0966227f},       // 10 × 0.10966227
      {0.2f, -10, -0.8966227f},  // 0.2 − 1.0966227
      {0, 15, 1.644934f},        // the peak, end of the straight part
      {0, 20, 1.0966227f},       // 1.644934 × (1 − 5/15)
      {0, -20, -1.0966227f},
      {0.3f, 20, 1.2966227f},    // (0.3 + 1.644934) × 2/3
      {0.3f, -20, -0.8966227f},  // (0.3 − 1.644934) × 2/3
      {0, 30, 0},                // fully stalled
      {0, 31, 0},
      {0.5f, -45, 0},
      {0.2f, kNaN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "CL0 " << c.cl0 << " at " << c.alpha << "°");
    EXPECT_NEAR(LiftCoefficient(c.cl0, c.alpha), c.expected, 2e-6f);
    EXPECT_EQ(PlaneRootPhysics::CalculateLiftCoefficient(c.cl0, c.alpha), LiftCoefficient(c.cl0, c.alpha));
  }
}

TEST(Atan2Degrees, AgreesWithTheLibraryEverywhere) {
  float worst = 0;
  for (int i = 0; i < 3600; ++i) {
    const double a = (i - 1800) * 0.1 * 3.14159265358979 / 180 + 1e-4;
    for (const float r : {1e-3f, 1.0f, 37.5f}) {
      const float x = static_cast<float>(std::cos(a)) * r, y = static_cast<float>(std::sin(a)) * r;
      worst = std::max(
          worst, std::fabs(Atan2Degrees(y, x) - static_cast<float>(std::atan2(y, x) * 57.29577951308232)));
    }
  }
  EXPECT_LT(worst, 3e-5f);  // degrees
  EXPECT_EQ(Atan2Degrees(0, 5), 0);
  EXPECT_EQ(Atan2Degrees(0, 0), 0);
  EXPECT_FLOAT_EQ(Atan2Degrees(1, 0), 90);
  EXPECT_FLOAT_EQ(Atan2Degrees(0, -1), 180);
  EXPECT_FLOAT_EQ(Atan2Degrees(-1, -1), -135);
  EXPECT_TRUE(std::isnan(Atan2Degrees(kNaN, 1)));
}

TEST(InducedDragCoefficient, FallsWithSpanAndIsZeroForADegenerateWing) {
  // CL² ÷ ((span² ÷ area) × π × e): CL 1, span 2, area 1, e 0.8 → 1 ÷ (4π × 0.8).
  EXPECT_NEAR(LiftInducedDragCoefficient(1, 2, 1, 0.8f), 1 / (4 * 3.14159265f * 0.8f), 1e-7f);
  EXPECT_NEAR(PlaneRootPhysics::CalculateLiftInducedDragCoefficient(0.5f, 4, 2, 1), 0.25f / (8 * 3.14159265f),
              1e-7f);
  const struct {
    float span, area, efficiency;
  } degenerate[] = {{0, 1, 0.8f},  {2, 0, 0.8f},    {2, 1, 0},      {2, -1, 0.8f},
                    {2, 1, -0.5f}, {kInf, 1, 0.8f}, {2, kNaN, 0.8f}};
  for (const auto& d : degenerate) {
    SCOPED_TRACE(testing::Message() << "span " << d.span << " area " << d.area << " e " << d.efficiency);
    EXPECT_EQ(LiftInducedDragCoefficient(1, d.span, d.area, d.efficiency), 0);
    EXPECT_EQ(InducedDragDenominator(d.span, d.area, d.efficiency), 0);
  }
}

TEST(DragForce, PushesWithTheWindAlongEachAxisAndIsClamped) {
  const Vec2 x(1, 0), y(0, 1);
  // Air at 10 along −x on a part of areas 1 and 2: ½ × 1.225 × 0.35 × 1 × 100 = 21.4375 along −x.
  Vec2 f = DragForce(Vec2(-10, 0), x, y, 1, 2, 1000);
  EXPECT_NEAR(f.x, -21.4375f, 1e-4f);
  EXPECT_EQ(f.y, 0);
  // Along y: ½ × 1.225 × 1.1 × 2 × 9 = 12.1275 along +y.
  f = DragForce(Vec2(0, 3), x, y, 1, 2, 1000);
  EXPECT_EQ(f.x, 0);
  EXPECT_NEAR(f.y, 12.1275f, 1e-4f);
  // A turned part splits the wind along its own axes.
  const Vec2 tx(0.6f, 0.8f), ty(-0.8f, 0.6f);
  f = DragForce(Vec2(-10, 0), tx, ty, 1, 2, 1000);
  const float sx = -6, sy = 8;  // a·X, a·Y
  const Vec2 expected =
      tx * (-0.5f * 1.225f * 0.35f * 1 * sx * sx) + ty * (0.5f * 1.225f * 1.1f * 2 * sy * sy);
  EXPECT_NEAR(f.x, expected.x, 1e-3f);
  EXPECT_NEAR(f.y, expected.y, 1e-3f);
  // Above 1000 along x it is applied as 1000; 1000 along both axes makes √2 × 1000.
  f = DragForce(Vec2(-500, 0), x, y, 1, 1, 1000);
  EXPECT_EQ(f, Vec2(-1000, 0));
  f = DragForce(Vec2(-500, -500), x, y, 1, 1, 1000);
  EXPECT_NEAR(glm::length(f), std::sqrt(2.0f) * 1000, 1e-2f);
}

TEST(DragForce, NeverMakesANumberFromNothing) {
  const Vec2 x(1, 0), y(0, 1);
  EXPECT_EQ(DragForce(Vec2(0), x, y, 1, 1, 1000), Vec2(0));                   // resting part
  EXPECT_EQ(DragForce(Vec2(-10, 4), x, y, -1, -3, 1000), Vec2(0));            // negative areas
  EXPECT_EQ(DragForce(Vec2(-10, 4), Vec2(0), Vec2(0), 1, 1, 1000), Vec2(0));  // degenerate axes
  EXPECT_TRUE(Finite(DragForce(Vec2(-1e30f, 1e30f), x, y, 1, 1, 1000)));      // overflowing wind
  EXPECT_EQ(glm::length(DragForce(Vec2(-1e30f, 0), x, y, 1, 1, 1000)), 1000.0f);
}

TEST(WingForces, LiftAtZeroAngleComesOnlyFromTheProfile) {
  const Vec2 x(1, 0);
  const float denominator = InducedDragDenominator(2, 1, 0.8f);
  // Flying forward at 10 with no angle: no lift without a profile...
  WingForces w = LiftAndInducedDrag(Vec2(-10, 0), x, 0, -0.0f, 1, denominator, 1000);
  EXPECT_TRUE(w.forward);
  EXPECT_EQ(w.lift, Vec2(0));
  EXPECT_EQ(w.inducedDrag, Vec2(0));
  // ...and ½ × 1.225 × 0.2 × 100 × 1 = 12.25 upwards with CL0 = 0.2, with its induced drag
  // ½ × 1.225 × (0.04 ÷ (4π × 0.8)) × 100 along the wind.
  w = LiftAndInducedDrag(Vec2(-10, 0), x, 0.2f, -0.0f, 1, denominator, 1000);
  EXPECT_NEAR(w.lift.x, 0, 1e-6f);
  EXPECT_NEAR(w.lift.y, 12.25f, 1e-4f);
  EXPECT_NEAR(w.inducedDrag.x, -0.5f * 1.225f * 0.04f / (4 * 3.14159265f * 0.8f) * 100, 1e-5f);
  EXPECT_NEAR(w.inducedDrag.y, 0, 1e-6f);
}

TEST(WingForces, AngleOfAttackRudderAndStall) {
  const float denominator = InducedDragDenominator(2, 1, 0.8f);
  const float q = 0.5f * 1.225f * 100 * 1;  // dynamic pressure × area at 10
  // Nose up by 10° in level flight: θ = −10°, α = 10°, CL = 1.0966227.
  const Vec2 noseUp(std::cos(10 * kDegToRad), std::sin(10 * kDegToRad));
  WingForces w = LiftAndInducedDrag(Vec2(-10, 0), noseUp, 0, -0.0f, 1, denominator, 1000);
  EXPECT_NEAR(w.lift.y, q * 1.0966227f, 1e-2f);
  // A rudder adding 5° takes it to 15°, the peak.
  w = LiftAndInducedDrag(Vec2(-10, 0), noseUp, 0, 5, 1, denominator, 1000);
  EXPECT_NEAR(w.lift.y, q * 1.644934f, 1e-2f);
  // At 20° the wing is stalling: back to 1.0966227.
  const Vec2 steep(std::cos(20 * kDegToRad), std::sin(20 * kDegToRad));
  w = LiftAndInducedDrag(Vec2(-10, 0), steep, 0, -0.0f, 1, denominator, 1000);
  EXPECT_NEAR(w.lift.y, q * 1.0966227f, 1e-2f);
  // Past 30° nothing.
  const Vec2 stalled(std::cos(31 * kDegToRad), std::sin(31 * kDegToRad));
  w = LiftAndInducedDrag(Vec2(-10, 0), stalled, 0.2f, -0.0f, 1, denominator, 1000);
  EXPECT_EQ(w.lift, Vec2(0));
  EXPECT_EQ(w.inducedDrag, Vec2(0));
  // Nose down: negative lift points down.
  w = LiftAndInducedDrag(Vec2(-10, 0), Vec2(noseUp.x, -noseUp.y), 0, -0.0f, 1, denominator, 1000);
  EXPECT_NEAR(w.lift.y, -q * 1.0966227f, 1e-2f);
}

TEST(WingForces, BackwardsFlightLiftsAQuarter) {
  const float denominator = InducedDragDenominator(2, 1, 0.8f);
  // Moving along −x (wind along +x): the chord is −X, the angle 0, so a quarter of CL0's lift.
  const WingForces w = LiftAndInducedDrag(Vec2(10, 0), Vec2(1, 0), 0.2f, -0.0f, 1, denominator, 1000);
  EXPECT_FALSE(w.forward);
  EXPECT_NEAR(w.lift.y, 12.25f * 0.25f, 1e-4f);
  EXPECT_NEAR(w.inducedDrag.x, 0.5f * 1.225f * (0.05f * 0.05f) / denominator * 100, 1e-6f);
}

TEST(WingForces, ClampedAndSafeForDegenerateWingsAndStillAir) {
  const float denominator = InducedDragDenominator(2, 1, 0.8f);
  WingForces w = LiftAndInducedDrag(Vec2(-300, 0), Vec2(1, 0), 0.5f, -0.0f, 1, denominator, 1000);
  EXPECT_NEAR(w.lift.y, 1000, 1e-3f);
  EXPECT_EQ(w.lift.x, 0);
  // Still air (a plane at rest or frozen): no direction, no force, no NaN.
  w = LiftAndInducedDrag(Vec2(0), Vec2(1, 0), 0.5f, 10, 1, denominator, 1000);
  EXPECT_EQ(w.lift, Vec2(0));
  EXPECT_EQ(w.inducedDrag, Vec2(0));
  const struct { float area, denominator; } degenerate[] = {{0, 1}, {-1, 1}, {1, 0}, {kNaN, 1}, {1, kNaN}};
  for (const auto& d : degenerate) {
    SCOPED_TRACE(testing::Message() << "area " << d.area << " denominator " << d.denominator);
    w = LiftAndInducedDrag(Vec2(-10, 3), Vec2(1, 0), 0.5f, 0, d.area, d.denominator, 1000);
    EXPECT_EQ(w.lift, Vec2(0));
    EXPECT_EQ(w.inducedDrag, Vec2(0));
  }
  w = LiftAndInducedDrag(Vec2(kInf, 0), Vec2(1, 0), 0.5f, 0, 1, denominator, 1000);
  EXPECT_TRUE(Finite(w.lift) && Finite(w.inducedDrag));
}

}  // namespace
}  // namespace sw::aero
