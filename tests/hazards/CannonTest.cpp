// Cannons: the fire rhythm, what a shot launches, and predictive aim that leads a moving target.
#include <cmath>
#include <limits>

#include "HazardsTestSupport.h"
#include "flight/DamageableObject.h"
#include "hazards/AimAtPredictive.h"
#include "hazards/Cannon.h"
#include "hazards/MoveOnPath.h"
#include "hazards/ProjectilePool.h"
#include "hazards/WindZone.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "shared/EventAggregator.h"

namespace sw::test {
namespace {

class CannonTest : public HazardsFixture {
 protected:
  // A cannon at `position` whose muzzle sits 1 unit ahead along its forward (z) axis, turned to
  // face +x, that starts firing when its first frame comes.
  Cannon* MakeCannon(Vec3 position, float fireDelay) {
    SceneObject* body = scene().CreateObject("Cannon");
    body->GetTransform().SetPosition(position);
    body->GetTransform().SetRotation(AimAtPredictive::LookRotation(Vec3(1, 0, 0), Quat(1, 0, 0, 0)));
    SceneObject* muzzle = scene().CreateObject("Muzzle", &body->GetTransform());
    muzzle->GetTransform().SetLocalPosition(Vec3(0, 0, 1));
    auto* cannon = body->AddComponent<Cannon>();
    cannon->fireDelay = fireDelay;
    cannon->projectileTemplate = "Templates/Projectiles/HazardShell";
    cannon->firePoint.Set(muzzle);
    return cannon;
  }
};

TEST_F(CannonTest, ShotsComeAtTheFirstTickAfterEachDelay) {
  NoGravity();
  const struct { float fireDelay; } cases[] = {{2}, {1}, {0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fireDelay);
    Cannon* cannon = MakeCannon(Vec3(0, 50, 0), c.fireDelay);
    RunFrames(1);  // starts firing
    const double start = Time::GameTime();
    std::vector<double> shots;
    int seen = 0;
    for (int frame = 0; frame < 600; ++frame) {  // 12 s
      RunFrames(1);
      if (cannon->ShotCount() != seen) {
        seen = cannon->ShotCount();
        shots.push_back(Time::GameTime());
      }
    }
    ASSERT_GE(shots.size(), 3u);
    double last = start;
    for (const double t : shots) {
      EXPECT_GE(t - last, c.fireDelay - 0.021) << t;  // a frame's resolution
      EXPECT_LE(t - last, c.fireDelay + Cannon::kTick + 0.021) << t;
      last = t;
    }
    EXPECT_EQ(HazardStats::Current().projectilesFired, cannon->ShotCount());
    HazardStats::Reset();
    scene().DestroyImmediate(&cannon->Object());
    for (Projectile* p : scene().FindComponents<Projectile>()) scene().DestroyImmediate(&p->Object());
  }
}

// A cannon gives itself away once before its first shot: its fire effects flash warningLead
// ahead (to the fire routine's tick), with no projectile; later shots come unannounced.
TEST_F(CannonTest, TheFirstShotIsTelegraphedByOneFlash) {
  NoGravity();
  const struct {
    float lead;
    int warnings;
  } cases[] = {{0.6f, 1}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lead);
    Cannon* cannon = MakeCannon(Vec3(0, 50, 0), 2);
    cannon->warningLead = c.lead;
    RunFrames(1);
    double warnedAt = -1, firstShotAt = -1;
    for (int frame = 0; frame < 400; ++frame) {  // 8 s: three shots
      RunFrames(1);
      if (warnedAt < 0 && cannon->WarningCount() > 0) {
        warnedAt = Time::GameTime();
        EXPECT_EQ(cannon->ShotCount(), 0);
        EXPECT_EQ(scene().FindComponent<Projectile>(), nullptr);  // a flash, not a shot
      }
      if (firstShotAt < 0 && cannon->ShotCount() > 0) firstShotAt = Time::GameTime();
    }
    EXPECT_GE(cannon->ShotCount(), 3);
    EXPECT_EQ(cannon->WarningCount(), c.warnings);
    if (c.warnings > 0) {
      EXPECT_NEAR(firstShotAt - warnedAt, c.lead, Cannon::kTick + 0.021);
    }
    HazardStats::Reset();
    scene().DestroyImmediate(&cannon->Object());
    for (Projectile* p : scene().FindComponents<Projectile>()) scene().DestroyImmediate(&p->Object());
  }
}

TEST_F(CannonTest, AShotLeavesTheMuzzleAlongItsForwardAxis) {
  NoGravity();
  Cannon* cannon = MakeCannon(Vec3(2, 3, 0), 2);
  cannon->loopFromStart = false;
  cannon->SetVelocity(12);
  SceneObject* shot = cannon->ShootOnce();
  ASSERT_NE(shot, nullptr);
  EXPECT_NEAR(glm::distance(shot->GetTransform().Position(), Vec3(3, 3, 0)), 0, 1e-5f);
  const Vec3 velocity = shot->GetComponent<Rigidbody>()->Velocity();
  EXPECT_NEAR(velocity.x, 12, 1e-4f);
  EXPECT_NEAR(velocity.y, 0, 1e-4f);
  EXPECT_EQ(shot->GetComponent<Projectile>()->Shooter(), &cannon->Object());
  RunSeconds(1);
  EXPECT_EQ(cannon->ShotCount(), 1);  // not firing on its own
}

// A cannon destroyed with its shots in the air: its routine stops, the shots still end on time.
TEST_F(CannonTest, ShotsOutliveTheirCannonHarmlessly) {
  NoGravity();
  Cannon* cannon = MakeCannon(Vec3(0), 0.1f);
  RunSeconds(1);
  Projectile* flying = scene().FindComponent<Projectile>();
  ASSERT_NE(flying, nullptr);
  const Handle<SceneObject> shot(&flying->Object());
  scene().Destroy(&cannon->Object());
  RunSeconds(5);
  ASSERT_TRUE(shot);  // spent and kept for the next shot, not destroyed
  for (const Projectile* p : scene().FindComponents<Projectile>(true)) EXPECT_TRUE(p->IsParked());
}

// Spent shots are fired again: the same objects, each starting over as a fresh shot. Between
// shots they wait parked — still switched on, their bodies registered, asleep far below the
// level where they neither fall nor hit anything.
TEST_F(CannonTest, SpentShotsAreParkedAndFiredAgain) {
  Cannon* cannon = MakeCannon(Vec3(0), 2);
  cannon->loopFromStart = false;
  SceneObject* first = cannon->ShootOnce();
  SceneObject* wall = Box("Wall", Vec3(0, 9, 0), Vec3(1));
  first->GetComponent<Projectile>()->Hit(*wall, nullptr, Vec3(0));
  RunFrames(1);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_TRUE(first->GetComponent<Projectile>()->IsParked());
  EXPECT_EQ(scene().GetSystem<ProjectilePool>().IdleCount("Templates/Projectiles/HazardShell"), 1u);
  RunSeconds(1);  // asleep, it stays where it was parked
  const Vec3 parked = first->GetTransform().Position();
  EXPECT_NEAR(parked.y, ProjectilePool::kParkDepth, 1e-3f);
  EXPECT_TRUE(first->GetComponent<Rigidbody>()->IsSleeping());
  RunSeconds(1);
  EXPECT_NEAR(glm::distance(first->GetTransform().Position(), parked), 0, 1e-4f);
  first->GetComponent<Projectile>()->Hit(*wall, nullptr, Vec3(0));  // parked: hits nothing
  EXPECT_EQ(first->GetComponent<Projectile>()->HitCount(), 0);
  NoGravity();
  SceneObject* second = cannon->ShootOnce();
  EXPECT_EQ(second, first);
  const auto* shot = second->GetComponent<Projectile>();
  EXPECT_TRUE(second->ActiveInHierarchy());
  EXPECT_EQ(shot->HitCount(), 0);
  EXPECT_EQ(shot->Shooter(), &cannon->Object());
  EXPECT_NEAR(glm::distance(second->GetTransform().Position(), Vec3(1, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(second->GetComponent<Rigidbody>()->Velocity().x, 15, 1e-4f);
  RunSeconds(4.1f);  // its lifetime runs again from the second shot
  EXPECT_TRUE(second->GetComponent<Projectile>()->IsParked());
}

TEST(AimPoint, LeadsTheTargetAndAllowsForTheDrop) {
  const Vec3 origin(0);
  const Vec3 target(30, 0, 0);  // 2 s of flight at 15
  const struct {
    const char* name;
    bool gravity;
    float aimAhead;
    bool constantHeight;
    Vec3 lastSeen;  // 0.5 s before
    Vec3 expected;
  } cases[] = {
      {"still, no gravity", false, 1, false, target, {30, 0, 0}},
      {"still, gravity 9.81", true, 1, false, target, {30, 19.62f, 0}},
      {"moving +x at 4", false, 1, false, {28, 0, 0}, {38, 0, 0}},
      {"half lead", false, 0.5f, false, {28, 0, 0}, {34, 0, 0}},
      {"climbing at 2", false, 1, false, {30, -1, 0}, {30, 4, 0}},
      {"held 3 above the cannon", true, 1, true, {30, -1, 0}, {30, 3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AimAtPredictive aim;
    aim.projectileSpeed = 15;
    aim.accountForGravity = c.gravity;
    aim.aimAheadFactor = c.aimAhead;
    aim.rotationPrediction.constantAimHeight = c.constantHeight;
    aim.rotationPrediction.aimHeight = 3;
    Vec3 out;
    ASSERT_TRUE(aim.AimPoint(origin, target, c.lastSeen, 0.5f, 9.81f, out));
    EXPECT_NEAR(out.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(out.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(out.z, c.expected.z, 1e-4f);
  }
}

// No time since the last check, or a projectile that does not fly: no aim point, and the cannon
// keeps the aim it has (no NaN rotation).
TEST_F(CannonTest, NoTimeOrNoSpeedKeepsTheAim) {
  const struct {
    float projectileSpeed;
    double secondCheck;  // game time of the second check; the first is at 1
  } cases[] = {{15, 1}, {0, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.projectileSpeed);
    SceneObject* target = scene().CreateObject("Target");
    target->GetTransform().SetPosition(Vec3(10, 0, 0));
    SceneObject* gun = scene().CreateObject("Gun");
    auto* aim = gun->AddComponent<AimAtPredictive>();
    aim->enabledFromStart = false;
    aim->aimTarget.Set(target);
    aim->projectileSpeed = 15;
    aim->AimStep(1);  // now facing +x
    const Quat aimed = gun->GetTransform().Rotation();
    EXPECT_NEAR(glm::dot(gun->GetTransform().Forward(), Vec3(1, 0, 0)), 1, 1e-5f);
    aim->projectileSpeed = c.projectileSpeed;
    target->GetTransform().SetPosition(Vec3(0, 10, 0));
    aim->AimStep(c.secondCheck);
    EXPECT_TRUE(IsFinite(gun->GetTransform().Rotation()));
    EXPECT_EQ(gun->GetTransform().Rotation(), aimed);
    scene().DestroyImmediate(gun);
    scene().DestroyImmediate(target);
  }
}

TEST_F(CannonTest, TheTurnSpeedSharesOutTheTurn) {
  SceneObject* target = scene().CreateObject("Target");
  target->GetTransform().SetPosition(Vec3(0, 0, 10));  // straight ahead of an unturned gun
  SceneObject* gun = scene().CreateObject("Gun");
  auto* aim = gun->AddComponent<AimAtPredictive>();
  aim->enabledFromStart = false;
  aim->aimTarget.Set(target);
  aim->rotationPrediction.speed = 5;  // dt 0.1 × 5: half of the turn per check
  aim->AimStep(1);                    // a first look from the origin: lands straight ahead
  target->GetTransform().SetPosition(Vec3(10, 0, 0));
  aim->aimAheadFactor = 0;
  aim->AimStep(1.1);
  const float angle =
      std::acos(std::clamp(glm::dot(gun->GetTransform().Forward(), Vec3(0, 0, 1)), -1.0f, 1.0f));
  EXPECT_NEAR(angle * kRadToDeg, 45, 0.5f);
}

// A level's cannon turns on the plane the player throws, which its scene file cannot name.
TEST_F(CannonTest, ALevelsCannonAimsAtTheLaunchedPlane) {
  for (const bool follow : {false, true}) {
    SceneObject* gun = scene().CreateObject("Gun");
    auto* aim = gun->AddComponent<AimAtPredictive>();
    aim->aimAtLaunchedPlane = follow;
    RunFrames(1);
    EXPECT_FALSE(aim->IsAiming());
    SceneObject* plane = scene().CreateObject("PlaneRoot");
    plane->GetTransform().SetPosition(Vec3(0, 0, 20));
    EventAggregator::Instance().PlaneLaunchedEvent.Invoke(plane);
    EXPECT_EQ(aim->IsAiming(), follow);
    EXPECT_EQ(aim->aimTarget.Object(), follow ? plane : nullptr);
    scene().DestroyImmediate(gun);
    scene().DestroyImmediate(plane);
  }
}

// The whole chain in flight: a cannon leading a target that crosses its line of fire hits it.
TEST_F(CannonTest, ALeadingCannonHitsACrossingTarget) {
  NoGravity();
  SceneObject* crate = Box("Crate", Vec3(20, -12, 0), Vec3(1.5f, 1.5f, 1.5f));
  auto* body = crate->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  auto* target = crate->AddComponent<DamageableObject>();
  target->materialType = MaterialType::Wood;
  SceneObject* end = scene().CreateObject("PathEnd");
  end->GetTransform().SetPosition(Vec3(20, 40, 0));
  auto* mover = crate->AddComponent<MoveOnPath>();
  mover->points = {ObjectRef<SceneObject>(end)};
  mover->speed = 4;
  mover->ignoreRotation = true;

  Cannon* cannon = MakeCannon(Vec3(0), 1);
  cannon->projectileVelocity = 15;
  auto* aim = cannon->Object().AddComponent<AimAtPredictive>();
  aim->projectileSpeed = 15;
  aim->aimTarget.Set(crate);
  RunSeconds(6);
  EXPECT_LT(target->Health(), 100);
  EXPECT_GE(cannon->ShotCount(), 1);
}

// What the hazards had done by the end of each physics step, written after theirs.
struct HazardStepLog : Component {
  SW_COMPONENT(HazardStepLog)
  struct Entry {
    int shots = 0;
    int warnings = 0;
    Quat barrel{1, 0, 0, 0};
    Vec3 mover{0};
    Vec3 wind{0};
    bool operator==(const Entry&) const = default;
  };
  Cannon* cannon = nullptr;
  SceneObject* barrel = nullptr;
  SceneObject* mover = nullptr;
  WindZone* zone = nullptr;
  std::vector<Entry> steps;
  void AfterFixedStep() override {
    steps.push_back({cannon->ShotCount(), cannon->WarningCount(), barrel->GetTransform().Rotation(),
                     mover->GetTransform().Position(), zone->currentWind});
  }
};

// A cannon leading a crate that a mover swings to and fro (its body drawn one step behind), and a
// wind zone on a short cycle, keep their time in physics steps: run in frames of 0 to 3 steps they
// do on every step exactly what they do run one step a frame.
TEST_F(CannonTest, HazardsDoTheSameOnEveryStepHoweverTheFramesFall) {
  NoGravity();
  const TimeState clock = Time::Mutable();
  const auto run = [&](bool oneStepAFrame) {
    Time::Mutable() = clock;
    SceneObject* crate = Box("Crate", Vec3(20, -6, 0), Vec3(1.5f, 1.5f, 1.5f));
    auto* body = crate->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    SceneObject* top = scene().CreateObject("Top");
    top->GetTransform().SetPosition(Vec3(20, 8, 0));
    SceneObject* bottom = scene().CreateObject("Bottom");
    bottom->GetTransform().SetPosition(Vec3(20, -6, 0));
    auto* mover = crate->AddComponent<MoveOnPath>();
    mover->points = {ObjectRef<SceneObject>(top), ObjectRef<SceneObject>(bottom)};
    mover->speed = 7;
    mover->ignoreRotation = true;
    Cannon* cannon = MakeCannon(Vec3(0), 0.5f);
    cannon->warningLead = 0.3f;
    SceneObject* barrel = scene().CreateObject("Barrel", &cannon->GetTransform());
    auto* aim = barrel->AddComponent<AimAtPredictive>();
    aim->aimTarget.Set(crate);
    aim->rotationPrediction.speed = 8;
    SceneObject* gust = scene().CreateObject("Gust");
    gust->AddComponent<BoxCollider>()->SetSize(Vec3(10, 10, 10));
    scene().CreateObject("Field", &gust->GetTransform())->AddComponent<ParticleForceField>();
    auto* zone = gust->AddComponent<WindZone>();
    zone->cycleTimeSeconds = 1.3f;
    auto* log = scene().CreateObject("Log")->AddComponent<HazardStepLog>();
    log->cannon = cannon;
    log->barrel = barrel;
    log->mover = crate;
    log->zone = zone;
    Engine& engine = Engine::Get();
    engine.SetFixedStepMode(oneStepAFrame);
    // Frame lengths running 1, 0, 3, 0, 2, 1 and 0 steps of 0.02 s.
    const float frames[] = {0.02f, 0.004f, 0.058f, 0.001f, 0.045f, 0.016f, 0.f};
    for (int i = 0; log->steps.size() < 200; ++i) engine.Frame(frames[i % std::size(frames)]);
    engine.SetFixedStepMode(true);
    std::vector<HazardStepLog::Entry> steps(log->steps.begin(), log->steps.begin() + 200);
    for (SceneObject* o : {crate, top, bottom, &cannon->Object(), gust, &log->Object()})
      scene().DestroyImmediate(o);
    for (Projectile* p : scene().FindComponents<Projectile>(true)) scene().DestroyImmediate(&p->Object());
    return steps;
  };
  const std::vector<HazardStepLog::Entry> oneStepAFrame = run(true);
  const std::vector<HazardStepLog::Entry> anyFrames = run(false);
  ASSERT_EQ(oneStepAFrame.size(), anyFrames.size());
  EXPECT_GE(oneStepAFrame.back().shots, 4);  // they did something worth comparing
  EXPECT_EQ(oneStepAFrame.back().warnings, 1);
  EXPECT_NE(oneStepAFrame.front().barrel, oneStepAFrame.back().barrel);
  EXPECT_NE(oneStepAFrame.front().mover, oneStepAFrame[50].mover);
  EXPECT_NE(oneStepAFrame[30].wind, oneStepAFrame[60].wind);
  for (std::size_t i = 0; i < oneStepAFrame.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(oneStepAFrame[i] == anyFrames[i])
        << "shots " << oneStepAFrame[i].shots << " vs " << anyFrames[i].shots << ", warnings "
        << oneStepAFrame[i].warnings << " vs " << anyFrames[i].warnings;
  }
}

}  // namespace
}  // namespace sw::test
