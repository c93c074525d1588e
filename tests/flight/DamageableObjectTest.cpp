// Damageable scenery and damage zones.
#include <vector>

#include "FlightTestSupport.h"
#include "flight/DamageZone.h"
#include "flight/DamageableObject.h"
#include "platform/render/ParticleSystem.h"

namespace sw::test {
namespace {

using DamageableObjectTest = FlightFixture;

// Scenery loses health through DoDamage, announces each hit and its death by events, and is
// removed shortly after, while its particle effects are detached first so that they can outlive
// it. A DamageZone applies the same kind of typed damage to plane parts entering its trigger box,
// and can hang a timed effect on its target. Material and damage type together decide how much of
// a hit counts. The tests step time with RunFrames at 0.02 s a frame, so removal and effect
// lifetimes are checked by counting frames.
TEST_F(DamageableObjectTest, DiesOnceAndIsRemovedAMomentLater) {
  SceneObject* crate = scene().CreateObject("Crate");
  crate->GetTransform().SetPosition(Vec3(4, 1, 0));
  auto* target = crate->AddComponent<DamageableObject>();
  target->materialType = MaterialType::Wood;
  SceneObject* spark = scene().CreateObject("Spark", &crate->GetTransform());
  auto* sparks = spark->AddComponent<ParticleSystem>();
  sparks->playOnAwake = false;
  target->impactParticles = {Handle<ParticleSystem>(sparks)};
  RunFrames(1);  // it starts: the effect is set free of the crate
  EXPECT_EQ(spark->Parent(), nullptr);

  int destroyed = 0;
  std::vector<float> hits;
  target->DestroyedEvent.AddListener([&] { ++destroyed; });
  target->tookDamageEvent.AddListener([&](float damage, Vec3) { hits.push_back(damage); });
  target->DoDamage(60, DamageType::Impact, Vec3(4, 2, 0));
  EXPECT_EQ(target->Health(), 40);
  EXPECT_TRUE(sparks->IsEmitting());
  EXPECT_EQ(spark->GetTransform().Position(), Vec3(4, 2, 0));
  target->DoDamage(60, DamageType::Electric, Vec3(0));  // wood does not conduct: nothing
  EXPECT_EQ(hits.size(), 1u);
  // Health goes 100, 40, −20: it is not held at zero. The death event fires inside this call,
  // before any frame has run.
  target->DoDamage(60);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(target->Health(), -20);
  // Handles are taken because the raw pointers dangle once the objects are removed; a handle turns
  // false instead.
  const Handle<SceneObject> gone(crate);
  const Handle<SceneObject> effect(spark);
  RunFrames(1);  // 0.02 s: past the 0.01 s
  EXPECT_FALSE(gone);
  EXPECT_TRUE(effect);  // its effects live on for 5 s
  // 260 frames are 5.2 s, just past the effect's 5 s.
  RunFrames(260);
  EXPECT_FALSE(effect);
}

TEST_F(DamageableObjectTest, FurtherHitsBeforeRemovalAnnounceTheDeathAgain) {
  auto* target = scene().CreateObject("Drone")->AddComponent<DamageableObject>();
  target->materialType = MaterialType::Steel;
  int destroyed = 0;
  target->DestroyedEvent.AddListener([&] { ++destroyed; });
  // 100 × 1.5 takes the health from 100 to −50. No frame runs before the next hit, so the object
  // is still there to be hit, and listeners must cope with hearing of the same death twice.
  target->DoDamage(100, DamageType::Explosion, Vec3(0));  // × 1.5
  target->DoDamage(1, DamageType::Impact, Vec3(0));
  EXPECT_EQ(destroyed, 2);
}

TEST_F(DamageableObjectTest, AZoneHurtsEachPartOnceAsItEnters) {
  scene().GetSystem<PhysicsWorld>().SetGravity(Vec3(0));
  SceneObject* zoneObject = scene().CreateObject("Flames");
  zoneObject->GetTransform().SetPosition(Vec3(3, 0, 0));
  zoneObject->AddComponent<BoxCollider>()->SetSize(Vec3(1, 4, 4));
  auto* zone = zoneObject->AddComponent<DamageZone>();
  zone->damage = 0.05f;
  zone->damageType = DamageType::Fire;  // × 200 on paper wings, × 2 on the wooden body
  PlaneTreeJsonFormat plane = Glider();
  plane.PlaneParts.resize(2);  // body and main wing
  // The lift, rudder and thrust records are cut along with the parts, leaving one wing and nothing
  // that steers or pushes.
  plane.LiftParts.resize(1);
  plane.LiftParts[0].LiftCoefficientAtZeroAoA = 0;  // straight through, no pitching
  plane.RudderParts.clear();
  plane.ThrustParts.clear();
  SceneObject* root = Build(plane);
  // Nothing in this test sets the flag; the zone turns its collider into a trigger, so parts pass
  // through instead of bouncing off.
  EXPECT_TRUE(zoneObject->GetComponent<BoxCollider>()->IsTrigger());
  Launch(root, Vec2(12, 0));
  RunFrames(40);                                       // through the zone and out
  EXPECT_GT(root->GetTransform().Position().x, 4.1f);  // every part out again
  // The body loses 0.05 × 2 = 0.1 and the wing 0.05 × 200 = 10, each from 100. Crossing the box
  // takes several frames, so damage repeated per frame would give lower values.
  EXPECT_FLOAT_EQ(PartObject(root, Id(1))->GetComponent<PlanePart>()->data.Durability, 99.9f);
  EXPECT_FLOAT_EQ(PartObject(root, Id(2))->GetComponent<PlanePart>()->data.Durability, 90);
}

TEST_F(DamageableObjectTest, TheZonesEffectRidesOnTheTargetForAWhile) {
  auto* zone = scene().CreateObject("Zone")->AddComponent<DamageZone>();
  zone->damageEffect = "Templates/Effects/FlightSparks";
  zone->effectDuration = 0.1f;
  zone->effectScale = Vec3(2, 2, 2);
  SceneObject* target = scene().CreateObject("Target");
  target->GetTransform().SetPosition(Vec3(1, 2, 0));
  target->GetTransform().SetLocalScale(Vec3(4, 4, 4));  // a scaled-up part
  zone->CreateFXOnTarget(*target);
  ASSERT_EQ(target->GetTransform().ChildCount(), 1u);
  SceneObject& effect = target->GetTransform().GetChild(0)->Object();
  // A world scale of 2 under a parent scaled by 4 means a local scale of 0.5.
  EXPECT_EQ(effect.GetTransform().Position(), Vec3(1, 2, 0));
  // Scaled before it was attached: its size in the world is the zone's, not the part's times it.
  EXPECT_EQ(effect.GetTransform().LossyScale(), Vec3(2, 2, 2));
  EXPECT_EQ(effect.GetComponent<ParticleSystem>()->simulationSpace, SimulationSpace::Local);
  // Six frames are 0.12 s, past the 0.1 s set above.
  RunFrames(6);
  EXPECT_EQ(target->GetTransform().ChildCount(), 0u);
  zone->damageEffect.clear();
  zone->CreateFXOnTarget(*target);
  EXPECT_EQ(target->GetTransform().ChildCount(), 0u);
}

}  // namespace
}  // namespace sw::test
