// The bar over a damaged object: hidden while whole, shown on damage with the health part cut at
// once and the damage part following it down, hidden again once it has caught up.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "flight/DamageableObject.h"
#include "level/HealthBar.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace sw {
namespace {

class HealthBarTest : public test::LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Scene& scene = Engine::Get().ResetScene("Level2-3");
    SceneObject* tower = scene.CreateObject("Tower");
    target = tower->AddComponent<DamageableObject>();
    SceneObject* barObject = scene.CreateObject("Bar", &tower->GetTransform());
    barObject->GetTransform().SetLocalPosition(Vec3(0, 3, 0));
    background = scene.CreateObject("Background", &barObject->GetTransform());
    background->GetTransform().SetLocalScale(Vec3(2, 0.2f, 0.05f));
    health = scene.CreateObject("Health", &background->GetTransform());
    incoming = scene.CreateObject("Incoming", &background->GetTransform());
    bar = barObject->AddComponent<HealthBar>();
    bar->redBackgroundBar = background;
    bar->currentHealthBar = health;
    bar->incomingDamageBar = incoming;
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / 0.02f); ++i) Engine::Get().Frame(0.02f);
  }
  DamageableObject* target = nullptr;
  HealthBar* bar = nullptr;
  SceneObject *background = nullptr, *health = nullptr, *incoming = nullptr;
};

TEST_F(HealthBarTest, AWholeObjectShowsNoBarAndADamagedOneShowsItsLossUntilTheBarCatchesUp) {
  Seconds(0.1f);
  EXPECT_FALSE(bar->IsShowing());
  target->Damage(40, Vec3(0));
  Seconds(0.1f);
  EXPECT_TRUE(bar->IsShowing());
  EXPECT_NEAR(health->GetTransform().LocalScale().x, 0.6f, 1e-4f);  // cut at once
  EXPECT_GT(incoming->GetTransform().LocalScale().x, 0.9f);         // follows after a moment
  Seconds(2);
  EXPECT_NEAR(incoming->GetTransform().LocalScale().x, 0.6f, 1e-4f);
  EXPECT_TRUE(bar->IsShowing());
  Seconds(1.6f);
  EXPECT_FALSE(bar->IsShowing());
  // The bar stays upright over its object whatever the object does.
  EXPECT_NEAR(glm::length(bar->GetTransform().Position() - Vec3(0, 3, 0)), 0, 1e-4f);
}

TEST_F(HealthBarTest, ASecondHitWhileTheFirstIsStillShowingCutsTheBarAgainAndTheDamageFollowsToTheEnd) {
  Seconds(0.1f);
  target->Damage(40, Vec3(0));
  Seconds(0.1f);
  target->Damage(20, Vec3(0));
  Seconds(0.1f);
  EXPECT_NEAR(health->GetTransform().LocalScale().x, 0.4f, 1e-4f);
  EXPECT_GT(incoming->GetTransform().LocalScale().x, 0.6f);
  Seconds(2);
  EXPECT_NEAR(incoming->GetTransform().LocalScale().x, 0.4f, 1e-4f);
  Seconds(2);
  EXPECT_FALSE(bar->IsShowing());
}

}  // namespace
}  // namespace sw
