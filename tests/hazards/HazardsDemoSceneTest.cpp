// The hazards' show scene as it ships: it loads, and in a few seconds of play the cannon fires at
// the balloon it leads, the movers move, the wind blows its particles and the fence stands.
#include "HazardsTestSupport.h"
#include "flight/DamageableObject.h"
#include "hazards/Cannon.h"
#include "hazards/MoveOnPath.h"
#include "hazards/WindZone.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"

namespace sw::test {
namespace {

class HazardsDemoSceneTest : public HazardsFixture {
 protected:
  void SetUp() override {
    HazardsFixture::SetUp();
    Resources::SetRoot(SW_RESOURCE_DIR);
    Templates::ClearCache();
  }
};

TEST_F(HazardsDemoSceneTest, EveryHazardWorksInTheShippedScene) {
  Engine::Get().LoadSceneNow("HazardsDemo");
  RunFrames(1);
  const Vec3 balloonStart = scene().Find("Balloon")->GetTransform().Position();
  RunSeconds(4);
  const auto* cannon = scene().FindComponent<Cannon>();
  ASSERT_NE(cannon, nullptr);
  EXPECT_GE(cannon->ShotCount(), 2);
  EXPECT_EQ(HazardStats::Current().projectilesFired, cannon->ShotCount());
  EXPECT_LT(scene().Find("Balloon")->GetComponent<DamageableObject>()->Health(), 1e6f);  // led and hit
  EXPECT_GT(glm::distance(scene().Find("Balloon")->GetTransform().Position(), balloonStart), 5);
  EXPECT_NE(scene().Find("SwingingRock")->GetTransform().Position().x, -4);
  const SceneObject* fence = scene().Find("Fence (laid)");
  ASSERT_NE(fence, nullptr);
  EXPECT_EQ(fence->Children().size(), 37u);  // every 1.2 along 44
  const auto* zone = scene().FindComponent<WindZone>();
  ASSERT_NE(zone, nullptr);
  EXPECT_GT(glm::length(zone->currentWind), 1);
  EXPECT_GT(scene().Find("WindZone/Gusts")->GetComponent<ParticleSystem>()->ParticleCount(), 50u);
}

// The hazards a level places by template: a cannon that turns on the plane the player throws and
// fires at it, and a wind zone that blows.
TEST_F(HazardsDemoSceneTest, TheHazardTemplatesWorkWherePlaced) {
  NoGravity();
  SceneObject* cannon = scene().Instantiate(Templates::Get("Templates/Hazards/Cannon"));
  cannon->GetTransform().SetPosition(Vec3(-10, 0, 0));
  SceneObject* zone = scene().Instantiate(Templates::Get("Templates/Hazards/WindZone"));
  zone->GetTransform().SetPosition(Vec3(0, 6, 0));
  SceneObject* plane = scene().CreateObject("Plane");
  plane->GetTransform().SetPosition(Vec3(10, 5, 0));
  RunFrames(1);
  EventAggregator::Instance().PlaneLaunchedEvent.Invoke(plane);
  RunSeconds(3);
  EXPECT_GE(cannon->GetComponent<Cannon>()->ShotCount(), 1);
  const Transform* barrel = cannon->GetTransform().Find("Barrel");
  ASSERT_NE(barrel, nullptr);
  EXPECT_GT(glm::dot(barrel->Forward(), glm::normalize(Vec3(20, 3.7f, 0))), 0.95f);  // turned to the plane
  EXPECT_GT(glm::length(zone->GetComponent<WindZone>()->currentWind), 0.5f);
}

}  // namespace
}  // namespace sw::test
