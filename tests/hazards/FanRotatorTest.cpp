// A windmill's sails turn with their wind zone: still in a calm, at full speed in the strongest
// wind, whichever way it blows.
#include "HazardsTestSupport.h"
#include "hazards/FanRotator.h"
#include "hazards/WindZone.h"

namespace sw::test {
namespace {

class FanRotatorTest : public HazardsFixture {};

TEST_F(FanRotatorTest, TheSailsTurnWithTheStrengthOfTheWind) {
  SceneObject* zoneObject = scene().CreateObject("Wind");
  zoneObject->AddComponent<BoxCollider>()->SetSize(Vec3(10, 10, 10));
  auto* zone = zoneObject->AddComponent<WindZone>();
  zone->maxWindMeterPerSecond = 4;
  SceneObject* sails = scene().CreateObject("Sails");
  auto* fan = sails->AddComponent<FanRotator>();
  fan->windZone.Set(zone);
  fan->fullSpeed = 90;
  RunFrames(1);
  const struct {
    Vec3 wind;
    float degreesPerSecond;
  } cases[] = {{Vec3(0), 0}, {Vec3(0, 4, 0), 90}, {Vec3(0, -2, 0), 45}, {Vec3(3, 0, 0), 67.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degreesPerSecond);
    zone->WindChangedEvent.Invoke(c.wind);
    const Quat before = sails->GetTransform().LocalRotation();
    fan->Update();  // one frame of 0.02 s
    const float turned =
        glm::degrees(glm::angle(sails->GetTransform().LocalRotation() * glm::inverse(before)));
    EXPECT_NEAR(turned, c.degreesPerSecond * 0.02f, 1e-3f);
  }
}

}  // namespace
}  // namespace sw::test
