// Projectiles: what a hit does (damage, push, effects), when a projectile goes, and what the
// hazard counters record.
#include "HazardsTestSupport.h"
#include "flight/DamageCalculator.h"
#include "flight/DamageableObject.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"

namespace sw::test {
namespace {

class ProjectileTest : public HazardsFixture {
 protected:
  DamageableObject* Crate(Vec3 position, float mass = 0) {
    SceneObject* crate = Box("Crate", position, Vec3(1, 1, 1), mass);
    auto* target = crate->AddComponent<DamageableObject>();
    target->materialType = MaterialType::Wood;  // impact and explosion × 1
    return target;
  }
  ParticleSystem* Effect(const std::string& name) {
    auto* effect = scene().CreateObject(name)->AddComponent<ParticleSystem>();
    effect->playOnAwake = false;
    return effect;
  }
};

TEST_F(ProjectileTest, FlyingIntoATargetHurtsItAndEndsTheShot) {
  NoGravity();
  DamageableObject* crate = Crate(Vec3(5, 0, 0));
  Projectile* shot = Shell(Vec3(0), [](Projectile& p) { p.damageType = DamageType::Impact; });
  const Handle<Projectile> handle(shot);
  shot->Object().GetComponent<Rigidbody>()->SetVelocity(Vec3(20, 0, 0));
  RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(crate->Health(), 80);
  EXPECT_FALSE(handle);
}

// A bouncing projectile damages on every hit but plays its effects at most once per fxCooldown.
TEST_F(ProjectileTest, RepeatedHitsDamageEachTimeButEffectsCoolDown) {
  const struct {
    float secondsBetweenHits;
    int effectPlays;
  } cases[] = {{0.2f, 1}, {0.6f, 2}, {1.2f, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsBetweenHits);
    DamageableObject* crate = Crate(Vec3(0, 10, 0));
    ParticleSystem* sparks = Effect("Sparks");
    Projectile* shot = Shell(Vec3(0), [&](Projectile& p) {
      p.destroyOnCollision = false;
      p.damageType = DamageType::Impact;
      p.lifeTime = 0;
      p.impactParticles = {ObjectRef<ParticleSystem>(sparks)};
    });
    for (int hit = 0; hit < 3; ++hit) {
      shot->Hit(crate->Object(), nullptr, Vec3(1, 2, 0));
      RunSeconds(c.secondsBetweenHits);
    }
    EXPECT_EQ(shot->HitCount(), 3);
    EXPECT_FLOAT_EQ(crate->Health(), 40);
    // cool-down 1 s: hits 0.2 s apart play once; 0.6 s apart at 0 and 1.2; 1.2 s apart every time
    EXPECT_EQ(shot->EffectPlays(), c.effectPlays);
    EXPECT_EQ(sparks->GetTransform().Position(), Vec3(1, 2, 0));
    scene().DestroyImmediate(&shot->Object());
    scene().DestroyImmediate(&crate->Object());
  }
}

// Fire never pushes; an explosion pushes the body it hit and nothing else near it.
TEST_F(ProjectileTest, OnlyAnExplosionPushesAndOnlyTheBodyHit) {
  NoGravity();
  const struct {
    DamageType type;
    bool pushed;
  } cases[] = {{DamageType::Fire, false}, {DamageType::Explosion, true}, {DamageType::Impact, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    DamageableObject* hit = Crate(Vec3(1, 0, 0), 1);
    DamageableObject* near = Crate(Vec3(0, 1, 0), 1);
    Projectile* shot = Shell(Vec3(0), [&](Projectile& p) { p.damageType = c.type; });
    shot->Hit(hit->Object(), hit->Object().GetComponent<Rigidbody>(), Vec3(0.5f, 0, 0));
    RunFrames(1);
    const Vec3 pushed = hit->Object().GetComponent<Rigidbody>()->Velocity();
    EXPECT_EQ(pushed.x > 0.1f, c.pushed) << pushed.x;
    EXPECT_FLOAT_EQ(near->Object().GetComponent<Rigidbody>()->Velocity().y, 0);
    scene().DestroyImmediate(&hit->Object());
    scene().DestroyImmediate(&near->Object());
  }
}

TEST_F(ProjectileTest, LifetimeEndsAShotAndZeroMeansUntilItHits) {
  NoGravity();
  const struct {
    float lifeTime;
    bool aliveAfterTenSeconds;
  } cases[] = {{1, false}, {0, true}, {-3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lifeTime);
    const Handle<Projectile> shot(Shell(Vec3(0), [&](Projectile& p) { p.lifeTime = c.lifeTime; }));
    RunSeconds(0.9f);
    EXPECT_TRUE(shot);
    RunSeconds(9.1f);
    EXPECT_EQ(static_cast<bool>(shot), c.aliveAfterTenSeconds);
    if (Projectile* p = shot.Get()) scene().DestroyImmediate(&p->Object());
  }
}

// The scheduled removals of a shot — its lifetime, its effects' 5 s — find nothing to harm when
// what they would remove is already gone.
TEST_F(ProjectileTest, StaleScheduledRemovalsDoNothing) {
  DamageableObject* crate = Crate(Vec3(0, 10, 0));
  ParticleSystem* sparks = Effect("Sparks");
  const Handle<SceneObject> sparksObject(&sparks->Object());
  Projectile* shot = Shell(Vec3(0), [&](Projectile& p) {
    p.lifeTime = 0.5f;
    p.impactParticles = {ObjectRef<ParticleSystem>(sparks)};
  });
  const Handle<Projectile> handle(shot);
  shot->Hit(crate->Object(), nullptr, Vec3(0));  // KillMe: itself now, the sparks in 5 s
  shot->KillMe();                                // twice in a frame: nothing more
  RunFrames(1);
  EXPECT_FALSE(handle);
  EXPECT_TRUE(sparksObject);
  scene().DestroyImmediate(sparksObject.Get());  // gone before its removal is due
  SceneObject* bystander = scene().CreateObject("Bystander");
  const Handle<SceneObject> bystanderHandle(bystander);
  RunSeconds(6);  // the lifetime's call and the effect removal come and go
  EXPECT_TRUE(bystanderHandle);
  EXPECT_FLOAT_EQ(crate->Health(), 80);  // hurt once, not again by the stale lifetime
}

TEST_F(ProjectileTest, TriggersAreHitOnlyWhenAsked) {
  NoGravity();
  for (const bool hitTrigger : {false, true}) {
    SCOPED_TRACE(hitTrigger);
    DamageableObject* balloon = Crate(Vec3(4, 0, 0));
    balloon->Object().GetComponent<BoxCollider>()->SetIsTrigger(true);
    Projectile* shot = Shell(Vec3(0), [&](Projectile& p) {
      p.hitTrigger = hitTrigger;
      p.damageType = DamageType::Impact;
    });
    shot->Object().GetComponent<Rigidbody>()->SetVelocity(Vec3(20, 0, 0));
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(balloon->Health(), hitTrigger ? 80 : 100);
    if (Projectile* left = scene().FindComponent<Projectile>()) scene().DestroyImmediate(&left->Object());
    scene().DestroyImmediate(&balloon->Object());
  }
}

// Hits on a plane's parts count as hits taken, with the durability they cost after the part's
// material; hits on scenery do not; a plane's own shots never hit it.
TEST_F(ProjectileTest, HitsOnPlanePartsAreCounted) {
  SceneObject* root = Build(Glider());
  SceneObject* wing = PartObject(root, Id(2));  // paper
  Projectile* shot = Shell(Vec3(0, 20, 0), [](Projectile& p) {
    p.destroyOnCollision = false;
    p.damageType = DamageType::Impact;
  });
  shot->Hit(*wing, nullptr, Vec3(0));
  shot->Hit(Crate(Vec3(0, 5, 0))->Object(), nullptr, Vec3(0));
  const float paperImpact = DamageCalculator::GetDamageMultiplier(DamageType::Impact, MaterialType::Paper);
  EXPECT_EQ(HazardStats::Current().hitsTaken, 1);
  EXPECT_FLOAT_EQ(HazardStats::Current().damageTaken, 20 * paperImpact);
  EXPECT_FLOAT_EQ(wing->GetComponent<PlanePart>()->Health(), 100 - 20 * paperImpact);
  Json report = Json::object();
  HazardStats::Current().WriteTo(report);
  EXPECT_EQ(report.dump(), R"({"hitsTaken":1,"damageTaken":30.0,"projectilesFired":0})");

  shot->SetShooter(root);
  Collision touch;
  touch.gameObject = Handle<SceneObject>(wing);
  touch.contacts.push_back(ContactPoint{});
  shot->OnCollisionEnter(touch);
  EXPECT_EQ(HazardStats::Current().hitsTaken, 1);
}

}  // namespace
}  // namespace sw::test

namespace sw::test {
namespace {

// Impact effects made with the shot (children of its template) are let go when it is created,
// so they play where it hit after the shot itself is gone.
TEST_F(ProjectileTest, ImpactEffectsOutliveTheShot) {
  SceneObject* shell = scene().Instantiate(Templates::Get("Templates/Projectiles/SparkingShell"));
  auto* shot = shell->GetComponent<Projectile>();
  ASSERT_EQ(shot->impactParticles.size(), 1u);
  ParticleSystem* sparks = shot->impactParticles[0].Get();
  ASSERT_NE(sparks, nullptr);
  EXPECT_EQ(sparks->Object().Parent(), nullptr);
  EXPECT_NE(&sparks->Object(), scene().Find("SparkingShell(Clone)/Sparks"));
  const Handle<ParticleSystem> handle(sparks);
  shot->Hit(Crate(Vec3(0, 5, 0))->Object(), nullptr, Vec3(3, 4, 0));
  RunFrames(2);
  ASSERT_TRUE(handle);
  EXPECT_EQ(handle->ParticleCount(), 10u);
  EXPECT_EQ(handle->GetTransform().Position(), Vec3(3, 4, 0));
  RunSeconds(5.1f);
  EXPECT_FALSE(handle);  // removed 5 s after the shot
}

}  // namespace
}  // namespace sw::test
