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

}  // namespace
}  // namespace sw::test
