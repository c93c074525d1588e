// A scripted flight, pinned: any change to the flight model, the solver or the part code that
// moves the plane shows here even when every single formula still checks out.
#include <bit>
#include <cstdint>

#include "FlightTestSupport.h"
#include "flight/WindSource.h"
#include "platform/input/VirtualAxes.h"

namespace sw::test {
namespace {

struct FlightResult {
  Vec2 position{0};
  Vec2 velocity{0};
  float rotation = 0;
  float durabilitySum = 0;
  std::uint64_t trackHash = 1469598103934665603ull;  // FNV-1a over every step's pose bits
};

class FlightDeterminismTest : public FlightFixture {
 protected:
  // The glider thrown up at 30° into a head wind: full throttle for a second, then a third of it;
  // the stick pulled after two seconds and pushed hard after four; 16 s, down to the ground.
  FlightResult Fly() {
    Engine::Get().ResetScene("Determinism");
    VirtualAxes::Reset();
    Ground(-1);
    scene().CreateObject("Wind")->AddComponent<WindSource>()->SetWind(Vec2(-2, 0.5f));
    SceneObject* root = Build(Glider());
    root->GetTransform().SetRotation(QuatFromZ(30));
    Launch(root, Vec2(14, 4));
    FlightResult r;
    const auto mix = [&r](float value) {
      r.trackHash = (r.trackHash ^ std::bit_cast<std::uint32_t>(value)) * 1099511628211ull;
    };
    for (int step = 0; step < 800; ++step) {
      VirtualAxes::Set("HorizontalStick2", step < 50 ? 1.0f : 0.3f);
      VirtualAxes::Set("VerticalStick1", step < 100 ? 0.0f : step < 200 ? 0.8f : -1.0f);
      RunFrames(1);
      const Vec3 p = root->GetTransform().Position();
      mix(p.x);
      mix(p.y);
      mix(root->GetTransform().EulerAngles().z);
    }
    const Vec3 p = root->GetTransform().Position();
    const Vec3 v = root->GetComponent<Rigidbody>()->Velocity();
    r.position = Vec2(p.x, p.y);
    r.velocity = Vec2(v.x, v.y);
    r.rotation = WrapDegrees180(root->GetTransform().EulerAngles().z);
    root->VisitSubtree([&](SceneObject& o) {
      if (auto* part = o.GetComponent<PlanePart>()) r.durabilitySum += part->data.Durability;
      return true;
    });
    return r;
  }
};

TEST_F(FlightDeterminismTest, TheSameFlightTwiceIsTheSameBitForBit) {
  const FlightResult first = Fly();
  const FlightResult second = Fly();
  EXPECT_EQ(first.trackHash, second.trackHash);
  EXPECT_EQ(first.position, second.position);
  EXPECT_EQ(first.velocity, second.velocity);
  EXPECT_EQ(first.rotation, second.rotation);
}

TEST_F(FlightDeterminismTest, TheScriptedFlightEndsWhereItAlwaysHas) {
  const FlightResult r = Fly();
  EXPECT_NEAR(r.position.x, 29.1315269f, 1e-5f);
  EXPECT_NEAR(r.position.y, -0.831152081f, 1e-5f);
  EXPECT_NEAR(r.velocity.x, 2.49549818f, 1e-5f);
  EXPECT_NEAR(r.velocity.y, 0.0996327102f, 1e-5f);
  EXPECT_NEAR(r.rotation, 2.17511725f, 1e-4f);
  EXPECT_NEAR(r.durabilitySum, 479.519836f, 1e-3f);  // it touched down hard enough to dent
}

}  // namespace
}  // namespace sw::test
