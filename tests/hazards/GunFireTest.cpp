// A plane's gun fires real projectiles that hurt what they hit.
#include <filesystem>

#include "flight/DamageableObject.h"
#include "flight/FlightTestSupport.h"
#include "hazards/Projectile.h"
#include "plane/GunPart.h"
#include "platform/input/VirtualAxes.h"
#include "shared/EventAggregator.h"

namespace sw::test {
namespace {

class GunFireTest : public FlightFixture {
 protected:
  // Body (root) → gun at (0.5, 0) on "AButton", one shot in it.
  SceneObject* ArmedPlane() {
    PlaneTreeJsonFormat plane;
    plane.PlaneParts = {FlightPart("FlightBody", Id(1)), FlightPart("FlightGun", Id(2), Id(1), {0.5f, 0})};
    plane.PlaneParts[1].UIAxisName = "AButton";
    plane.StructuralParts = {StructuralPartData{Id(1)}, StructuralPartData{Id(2)}};
    SceneObject* root = Build(plane);
    gun = PartObject(root, Id(2))->GetComponent<GunPart>();
    gun->ammo = 1;
    return root;
  }
  DamageableObject* Crate(float x) {
    SceneObject* crate = scene().CreateObject("Crate");
    crate->GetTransform().SetPosition(Vec3(x, 0, 0));
    crate->AddComponent<BoxCollider>()->SetSize(Vec3(2, 6, 6));
    auto* target = crate->AddComponent<DamageableObject>();
    target->materialType = MaterialType::Wood;  // impact × 1
    return target;
  }
  Projectile* FindProjectile() { return scene().FindComponent<Projectile>(); }
  GunPart* gun = nullptr;
};

TEST_F(GunFireTest, TheShotLeavesTheMuzzleWithThePlanesVelocityAdded) {
  scene().GetSystem<PhysicsWorld>().SetGravity(Vec3(0));
  SceneObject* root = ArmedPlane();
  Launch(root, Vec2(10, 0));
  VirtualAxes::Set("AButton", 1);
  RunFrames(10);
  EXPECT_EQ(FindProjectile(), nullptr);  // not before the launch is announced
  EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root);
  Vec3 rootVelocity(0);
  gun->FiredEvent.AddListener([&] { rootVelocity = root->GetComponent<Rigidbody>()->Velocity(); });
  RunFrames(1);
  Projectile* shot = FindProjectile();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(gun->ammo, 0);
  EXPECT_EQ(shot->Shooter(), root);
  const Rigidbody* body = shot->Object().GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_GT(rootVelocity.x, 5);
  EXPECT_NEAR(body->Velocity().x, rootVelocity.x + 40, 1e-4f);  // root velocity + x axis × muzzle speed
  EXPECT_NEAR(body->Velocity().y, rootVelocity.y, 1e-4f);
  EXPECT_EQ(shot->ProjectileDamage(), 30);
}

// A replayed flight fires on the steps the flight fired on, however long the game had run
// before: a cooldown of whole steps ends on the same step at game time 0 and late in a session.
TEST_F(GunFireTest, TheCooldownEndsOnTheSameStepHoweverLongTheGameHasRun) {
  scene().GetSystem<PhysicsWorld>().SetGravity(Vec3(0));
  std::vector<std::vector<int>> shotFrames;
  for (const double start : {1.0, 10.3, 100.7}) {
    SCOPED_TRACE(start);
    Time::Mutable().time = start;
    Time::Mutable().fixedTime = start;
    SceneObject* root = ArmedPlane();
    gun->ammo = 100;
    gun->fireCooldown = 0.2f;  // ten steps
    Launch(root, Vec2(10, 0));
    EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root);
    int frame = 0;
    std::vector<int> frames;
    const Subscription shot = gun->FiredEvent.Subscribe([&] { frames.push_back(frame); });
    VirtualAxes::Set("AButton", 1);
    for (; frame < 60; ++frame) RunFrames(1);
    VirtualAxes::Set("AButton", 0);
    shotFrames.push_back(frames);
    EXPECT_EQ(frames.size(), 6u);  // at once, then every eleventh step: strictly more than the cooldown
    scene().Destroy(root);
    RunFrames(1);
  }
  EXPECT_EQ(shotFrames[1], shotFrames[0]);
  EXPECT_EQ(shotFrames[2], shotFrames[0]);
}

TEST_F(GunFireTest, TheProjectileHurtsWhatItHitsWithItsOwnOrTheGunsDamage) {
  scene().GetSystem<PhysicsWorld>().SetGravity(Vec3(0));
  const struct {
    bool overrideDamage;
    float health;
  } cases[] = {{false, 70}, {true, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.overrideDamage);
    DamageableObject* target = Crate(8);
    SceneObject* root = ArmedPlane();
    gun->overrideDmg = c.overrideDamage;
    gun->overrideDamage = 55;
    Launch(root, Vec2(5, 0));
    EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root);
    VirtualAxes::Set("AButton", 1);
    RunFrames(30);
    EXPECT_EQ(target->Health(), c.health);
    EXPECT_EQ(FindProjectile(), nullptr);  // spent on impact
    VirtualAxes::Set("AButton", 0);
    scene().DestroyImmediate(root);
    scene().DestroyImmediate(&target->Object());
  }
}

TEST_F(GunFireTest, AnUnfiredShotDisappearsAfterItsLifetime) {
  scene().GetSystem<PhysicsWorld>().SetGravity(Vec3(0));
  SceneObject* root = ArmedPlane();
  Launch(root, Vec2(0));
  EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root);
  VirtualAxes::Set("AButton", 1);
  RunFrames(10);
  ASSERT_NE(FindProjectile(), nullptr);
  RunFrames(160);  // 3 s of life
  EXPECT_EQ(FindProjectile(), nullptr);
}

// The guns the game ships: every one shoots a projectile that hurts what it hits and is gone after
// a lifetime (a shot without one would fly on for ever).
TEST(ShippedGuns, ShootProjectilesThatHurtAndEnd) {
  int guns = 0;
  const std::string resources = SW_RESOURCE_DIR;
  for (const auto& entry : std::filesystem::directory_iterator(resources + "/Templates/PlaneParts")) {
    const Json part = Json::parse(fs::ReadText(entry.path().string()));
    for (const Json& component : part.value("components", Json::array())) {
      if (component.value("type", "") != "GunPart") continue;
      ++guns;
      SCOPED_TRACE(entry.path().filename().string());
      const std::string shot = component.value("projectileTemplate", "");
      ASSERT_FALSE(shot.empty());
      const Json projectile = Json::parse(fs::ReadText(resources + "/" + shot + ".json"));
      const Json* carrier = nullptr;
      for (const Json& c : projectile["components"])
        if (c.value("type", "") == "Projectile") carrier = &c;
      ASSERT_NE(carrier, nullptr) << shot << " carries no damage";
      EXPECT_GT(carrier->value("damage", 0.0f), 0);
      EXPECT_GT(carrier->value("lifeTime", 0.0f), 0);
    }
  }
  EXPECT_GT(guns, 0);
}

}  // namespace
}  // namespace sw::test
