// The arithmetic of the throw: how far the plane is held, how hard it goes, the arrow and the
// read-out, for drags inside, on and beyond the toss circle.
#include <gtest/gtest.h>

#include <cmath>

#include "level/LaunchMath.h"

namespace sw {
namespace {

constexpr float kRadius = 3;
constexpr float kMaxVelocity = 100;

struct HoldCase {
  const char* name;
  Vec3 drag;
  float power;
  Vec3 offset;
  Vec3 velocity;
  const char* readOut;
};

TEST(LaunchMathTest, ADragBecomesTheHeldPlaceThePowerAndTheVelocity) {
  const HoldCase cases[] = {
      {"no drag", Vec3(0), 0, Vec3(0), Vec3(0), "0.00 m/s"},
      {"half the radius back", Vec3(-1.5f, 0, 0), 0.5f, Vec3(-1.5f, 0, 0), Vec3(50, 0, 0), "50.00 m/s"},
      {"the whole radius down", Vec3(0, -3, 0), 1, Vec3(0, -3, 0), Vec3(0, 100, 0), "100.00 m/s"},
      {"beyond the circle stays on its edge", Vec3(-6, -8, 0), 1, Vec3(-1.8f, -2.4f, 0), Vec3(60, 80, 0),
       "100.00 m/s"},
      {"depth is ignored", Vec3(-1.5f, 0, 7), 0.5f, Vec3(-1.5f, 0, 0), Vec3(50, 0, 0), "50.00 m/s"},
  };
  for (const HoldCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HeldThrow held = LaunchMath::Hold(c.drag, kRadius, kMaxVelocity);
    EXPECT_NEAR(held.power, c.power, 1e-5f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(held.offset[i], c.offset[i], 1e-4f);
      EXPECT_NEAR(held.velocity[i], c.velocity[i], 1e-3f);
    }
    EXPECT_EQ(LaunchMath::SpeedText(held.power, kMaxVelocity), c.readOut);
  }
}

TEST(LaunchMathTest, TheArrowRunsFromGreenThroughYellowTowardsRed) {
  Gradient alphas;
  alphas.keys = {{0, Color(1, 1, 1, 0.5f)}, {1, Color(1, 1, 1, 1)}};
  const Gradient g = LaunchMath::ArrowGradient(0.5f, alphas);
  ASSERT_EQ(g.keys.size(), 3u);
  EXPECT_EQ(g.keys[0].color, Color(0, 1, 0, 0.5f));
  EXPECT_EQ(g.keys[1].color, Color(1, 1, 0, 0.75f));
  EXPECT_EQ(g.keys[2].color, Color(1, 0.5f, 0, 1));
}

TEST(LaunchMathTest, TheHeldPlaneFacesItsThrowAndIsMirroredWhenThrownLeft) {
  // Dragged straight back (−x): the nose (local x) points along +x, up stays up.
  const Quat right = LaunchMath::HeldRotation(Vec3(-2, 0, 0), false);
  EXPECT_NEAR(glm::length(right * Vec3(1, 0, 0) - Vec3(1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(right * Vec3(0, 0, 1) - Vec3(0, 0, 1)), 0, 1e-5f);
  // Thrown to the left: forward (local z) is −z and the nose still points along the throw.
  const Quat left = LaunchMath::HeldRotation(Vec3(2, 0, 0), true);
  EXPECT_NEAR(glm::length(left * Vec3(0, 0, 1) - Vec3(0, 0, -1)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(left * Vec3(1, 0, 0) - Vec3(-1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(left * Vec3(0, 1, 0) - Vec3(0, 1, 0)), 0, 1e-5f);
}

TEST(LaunchMathTest, TheSlideBackStartsSlowSpeedsUpAndNeverStops) {
  // Released at the full radius with 100 units per second: 0.1 at the release point, the whole
  // speed at the launch point.
  EXPECT_FLOAT_EQ(LaunchMath::ReturnSpeed(3, 100, kRadius, kMaxVelocity), 0.1f);
  EXPECT_FLOAT_EQ(LaunchMath::ReturnSpeed(1.5f, 100, kRadius, kMaxVelocity), 50);
  EXPECT_FLOAT_EQ(LaunchMath::ReturnSpeed(0, 100, kRadius, kMaxVelocity), 100);
  // No speed at all still moves (the 0.1 floor), and gives a number.
  EXPECT_FLOAT_EQ(LaunchMath::ReturnSpeed(0, 0, kRadius, kMaxVelocity), 0.1f);
  EXPECT_TRUE(std::isfinite(LaunchMath::ReturnSpeed(0, 0, 0, 0)));
}

TEST(LaunchMathTest, AScriptedThrowDragsAwayFromItsDirection) {
  const Vec3 up30 = LaunchMath::DragOffsetFor(30, 0.5f, kRadius, false);
  EXPECT_NEAR(up30.x, -1.5f * std::cos(glm::radians(30.f)), 1e-5f);
  EXPECT_NEAR(up30.y, -1.5f * std::sin(glm::radians(30.f)), 1e-5f);
  const HeldThrow held = LaunchMath::Hold(up30, kRadius, kMaxVelocity);
  EXPECT_NEAR(glm::degrees(std::atan2(held.velocity.y, held.velocity.x)), 30, 1e-3f);
  const Vec3 left = LaunchMath::DragOffsetFor(0, 1, kRadius, true);
  EXPECT_NEAR(left.x, kRadius, 1e-5f);
}

}  // namespace
}  // namespace sw
