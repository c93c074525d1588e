// Where a plane's weight and lift sit, and what the balance makes of them.
#include <cmath>
#include <functional>
#include <vector>

#include "FlightTestSupport.h"
#include "flight/PlaneBalance.h"

namespace sw::test {
namespace {

// Checks the centres of mass and lift, the static margin and the verdict drawn from them. Most
// tests build BalancePart records by hand with Body and Wing and pass them to
// PlaneBalance::Compute, which needs no scene. The last one gathers the records from a built plane
// and compares the result with the mass properties the flight physics finds for the same plane.
BalancePart Body(float mass, float x, float halfLength = 0.5f) {
  BalancePart p;
  p.mass = mass;
  p.massCenter = p.origin = Vec2(x, 0);
  p.minX = x - halfLength;
  p.maxX = x + halfLength;
  p.hasExtent = true;
  return p;
}

// A wing is a light body, 0.1 in mass and 0.6 long, so it shifts the centre of mass a little and
// can stretch the plane's length.
BalancePart Wing(float x, float area, float liftAtZero = 0.2f) {
  BalancePart p = Body(0.1f, x, 0.3f);
  p.isWing = true;
  p.wingArea = area;
  p.liftCoefficientAtZero = liftAtZero;
  p.inducedDenominator = aero::InducedDragDenominator(2, area, 0.8f);
  return p;
}

// This overload hides the one for Vec2 in the enclosing namespace, so the calls inside must name
// test:: to reach it.
bool Finite(const PlaneBalance& b) {
  return test::Finite(b.centerOfMass) && test::Finite(b.centerOfLift) && std::isfinite(b.staticMargin) &&
         std::isfinite(b.length) && std::isfinite(b.mass);
}

TEST(PlaneBalanceTest, VerdictFollowsWhereTheWeightSits) {
  using Verdict = PlaneBalance::Verdict;
  // The margin is (centre of mass − centre of lift) / length, positive with the weight in front.
  // Weight ahead: 0.2 / 1.1 = 0.18 over a length of 2 gives 0.09, balanced. Far ahead: 0.77 + 0.5
  // over 2.7 gives 0.47, nose-heavy. Behind: −0.36 / 2 gives −0.18, tail-heavy.
  const struct {
    const char* name;
    std::vector<BalancePart> parts;
    Verdict verdict;
  } cases[] = {
      // Body of length 2 from −1 to 1; one wing at x = 0 (its lift centre at its origin).
      {"weight ahead of the wing", {Body(1, 0.2f, 1), Wing(0, 1)}, Verdict::Balanced},
      {"weight far ahead", {Body(1, 0.9f, 1), Wing(-0.5f, 1)}, Verdict::NoseHeavy},
      {"weight behind the wing", {Body(1, -0.4f, 1), Wing(0, 1)}, Verdict::TailHeavy},
      {"no wings", {Body(1, 0, 1)}, Verdict::NoLift},
      {"a wing that lifts nothing", {Body(1, 0, 1), Wing(0, 0)}, Verdict::NoLift},
      {"two wings cancelling",
       {Body(1, 0, 1), Wing(0.5f, 1, 0.5f), Wing(-0.5f, 1, -0.5f - 2 * 0.43864908f)},
       Verdict::NoLift},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlaneBalance b = PlaneBalance::Compute(c.parts);
    EXPECT_EQ(b.verdict, c.verdict) << b.Summary();
    EXPECT_TRUE(Finite(b));
    // Without net lift there is no lift-weighted centre to divide out, so the centre of mass
    // stands in for it and the margin is 0.
    if (c.verdict == Verdict::NoLift) {
      EXPECT_EQ(b.centerOfLift, b.centerOfMass);
      EXPECT_EQ(b.staticMargin, 0);
    }
  }
}

TEST(PlaneBalanceTest, CentreOfLiftIsLiftWeighted) {
  // Equal wings at −1 and +1, the rear one with three times the area: the centre is at −0.5, and
  // the margin is measured over the whole length (−1.3 … 1.3).
  const std::vector<BalancePart> parts = {Body(0, 0, 0.1f), Wing(1, 1), Wing(-1, 3)};
  // (1 × 1 + 3 × −1) / 4 = −0.5: with equal coefficients the areas are the weights.
  const PlaneBalance b = PlaneBalance::Compute(parts);
  EXPECT_NEAR(b.centerOfLift.x, -0.5f, 1e-5f);
  EXPECT_NEAR(b.length, 2.6f, 1e-5f);
  // Centre of mass: 0.1 at each wing, none in the body.
  EXPECT_NEAR(b.centerOfMass.x, 0, 1e-6f);
  // Positive, as the centre of mass at 0 lies ahead of the lift.
  EXPECT_NEAR(b.staticMargin, 0.5f / 2.6f, 1e-5f);
}

TEST(PlaneBalanceTest, DegenerateInputsStayFinite) {
  // The position and size stay valid while the mass and the lift coefficient are NaN. Paired with
  // a sound body below, it shows that one bad record does not spoil the sums.
  BalancePart nan = Wing(0, 1);
  nan.mass = std::nanf("");
  nan.liftCoefficientAtZero = std::nanf("");
  BalancePart point = Body(1, 0, 0);
  // With neither a size nor a neighbour, the plane has no length to divide the margin by.
  point.hasExtent = false;
  const struct {
    const char* name;
    std::vector<BalancePart> parts;
  } cases[] = {
      {"nothing", {}},
      {"one massless part", {Body(0, 3)}},
      {"massless wing", {[] {
         BalancePart w = Wing(1, 1);
         w.mass = 0;
         return w;
       }()}},
      {"one part of no size", {point}},
      {"not-a-number records", {nan, Body(1, 0)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlaneBalance b = PlaneBalance::Compute(c.parts);
    EXPECT_TRUE(Finite(b));
  }
}

TEST(PlaneBalanceTest, ThrustLinesFollowTheThrusters) {
  BalancePart t = Body(1, 0.5f);
  t.isThruster = true;
  t.axisX = Vec2(0, 1);  // turned to push upwards
  t.axisY = Vec2(-1, 0);
  // Given in the thruster's own axes: −0.2 along axisX, which points up, lands at (0.5, −0.2).
  t.thrustCenter = Vec2(-0.2f, 0);
  PlaneBalance b;
  PlaneBalance::Compute(std::vector<BalancePart>{t, t}, b);
  ASSERT_EQ(b.thrustLines.size(), 2u);
  EXPECT_NEAR(b.thrustLines[0].point.x, 0.5f, 1e-6f);
  EXPECT_NEAR(b.thrustLines[0].point.y, -0.2f, 1e-6f);
  EXPECT_EQ(b.thrustLines[0].direction, Vec2(0, 1));
  // The same result object is used again, so Compute has to empty the old lines and not append to
  // them.
  PlaneBalance::Compute(std::vector<BalancePart>{}, b);
  EXPECT_TRUE(b.thrustLines.empty());
}

using PlaneBalanceSceneTest = FlightFixture;

TEST_F(PlaneBalanceSceneTest, GatheredPlaneAgreesWithTheFlight) {
  const struct {
    const char* name;
    std::function<void(PlaneTreeJsonFormat&)> change;
  } cases[] = {
      {"glider", [](PlaneTreeJsonFormat&) {}},
      {"body alone",
       [](PlaneTreeJsonFormat& p) {
         // The body is the first part. The records for lift, rudder and thrust go too, so that
         // none refers to a part that was removed.
         p.PlaneParts.resize(1);
         p.LiftParts.clear();
         p.RudderParts.clear();
         p.ThrustParts.clear();
       }},
      {"no mass",
       [](PlaneTreeJsonFormat& p) {
         // Weight comes from the surface area, so this makes the plane massless while its thruster
         // still gets a line.
         for (auto& part : p.PlaneParts) part.SurfaceArea = 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty scene, without the plane of the case before.
    Engine::Get().ResetScene("Balance");
    PlaneTreeJsonFormat plane = Glider();
    c.change(plane);
    SceneObject* root = Build(plane);
    std::vector<BalancePart> parts;
    PlaneBalance::Gather(*root, parts);
    EXPECT_EQ(parts.size(), plane.PlaneParts.size());
    const PlaneBalance b = PlaneBalance::Compute(parts);
    EXPECT_TRUE(Finite(b));
    const PlaneMassProperties& body = Launch(root, Vec2(0)).MassProperties();
    // Both sides must agree even without mass, where each needs a fallback for the centre.
    EXPECT_NEAR(b.centerOfMass.x, body.centerOfMass.x, 1e-5f);
    EXPECT_NEAR(b.centerOfMass.y, body.centerOfMass.y, 1e-5f);
    EXPECT_EQ(b.thrustLines.size(), plane.ThrustParts.size());
  }
}

}  // namespace
}  // namespace sw::test
