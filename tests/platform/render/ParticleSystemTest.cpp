// Particle emission, lifetimes and motion, stepped by hand.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/render/ParticleSystem.h"

namespace sw {
namespace {

// Drives particle systems with explicit time steps and compares counts, positions and velocities
// with values worked out by hand. Make supplies a quiet system with no rate, no spread and a long
// life, so each test turns on just what it studies. Particles then come from Play followed by
// steps, or at once from Emit, which needs no Play. One test goes through Engine frames instead,
// to show that a background scene leaves its particles alone.
class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Get().Reset(); }
  void TearDown() override { Engine::Get().Reset(); }

  // A system that does not play on waking, shaped to emit straight along +z from one point.
  ParticleSystem* Make(const char* name = "Particles") {
    // Configured before it is attached, because `playOnAwake` has to be false by the time the
    // component wakes.
    auto ps = std::make_unique<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->shapeAngle = 0;
    ps->shapeRadius = 0;
    ps->startLifetime = 10;
    // A fixed seed makes runs repeatable and gives any two systems from here the same random start
    // values.
    ps->randomSeed = 42;
    SceneObject* o = Engine::Get().ActiveScene().CreateObject(name);
    // The object takes ownership, so the returned pointer is good only while the scene keeps that
    // object.
    return static_cast<ParticleSystem*>(o->AttachComponent(std::move(ps)));
  }
  static void Run(ParticleSystem* ps, float seconds, float step = 0.02f) {
    // The small margin absorbs float error: steps that add up to a hair under `seconds` would
    // otherwise cause one extra step.
    for (float t = 0; t < seconds - 1e-4f; t += step) ps->Simulate(step);
  }
};

TEST_F(ParticleSystemTest, RateOverTimeEmitsThatManyPerSecond) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 25;
  EXPECT_FALSE(ps->IsEmitting());
  Run(ps, 1.0f);
  EXPECT_EQ(ps->ParticleCount(), 0u) << "not playing";
  ps->Play();
  Run(ps, 2.0f, 0.1f);
  // 25 a second for 2 s is 50. The 10 s lifetime means none has died, and the tolerance of 1
  // covers rounding of fractional emission.
  EXPECT_NEAR(static_cast<int>(ps->ParticleCount()), 50, 1);
}

// A scene run out of sight beside the running one (a ghost's copy of a level) is seen by no one:
// its frames leave its particles alone; the same system in a shown scene emits.
TEST_F(ParticleSystemTest, ABackgroundScenesFramesSimulateNoParticles) {
  Engine::Get().SetFixedStepMode(true);
  Scene& scene = Engine::Get().ActiveScene();
  ParticleSystem* ps = Make();
  ps->rateOverTime = 25;
  ps->Play();
  scene.SetBackground(true);
  // In fixed-step mode a frame advances by the fixed step whatever it is passed, so Frame(0) still
  // moves time on; the second loop relies on that to emit.
  for (int i = 0; i < 50; ++i) Engine::Get().Frame(0);
  EXPECT_EQ(ps->ParticleCount(), 0u);
  scene.SetBackground(false);
  for (int i = 0; i < 50; ++i) Engine::Get().Frame(0);
  EXPECT_GT(ps->ParticleCount(), 0u);
  Engine::Get().SetFixedStepMode(false);
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycle) {
  ParticleSystem* ps = Make();
  ps->duration = 1;
  // Each entry is a time within the cycle and a count. With a 1 s cycle the first fires at 0, 1
  // and 2 s, the second at 0.5 and 1.5 s.
  ps->bursts = {{0, 5}, {0.5f, 3}};
  ps->Play();
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->ParticleCount(), 5u) << "a burst at time 0 fires on the first step";
  Run(ps, 2.2f, 0.1f);  // up to 2.3 s: bursts at 0.5, 1.0, 1.5 and 2.0 as well
  EXPECT_EQ(ps->ParticleCount(), 5u + 3 + 5 + 3 + 5);

  ParticleSystem* once = Make("Once");
  once->looping = false;
  once->duration = 1;
  once->bursts = {{0, 4}};
  once->rateOverTime = 10;
  once->startLifetime = 1.5f;
  once->Play();
  Run(once, 1.2f, 0.1f);
  EXPECT_FALSE(once->IsEmitting()) << "emission ends after one cycle";
  EXPECT_TRUE(once->IsAlive());
  // Four from the burst and ten from one second of rate. The oldest is 1.2 s old, under its 1.5 s
  // lifetime, so none has died yet.
  EXPECT_NEAR(static_cast<int>(once->ParticleCount()), 4 + 10, 1);
  // The last particles are born at about 1.0 s and die at about 2.5 s, well before this run ends
  // at 3.2 s.
  Run(once, 2.0f, 0.1f);
  EXPECT_EQ(once->ParticleCount(), 0u);
  EXPECT_FALSE(once->IsAlive());
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetimeAndRespectTheCap) {
  ParticleSystem* ps = Make();
  ps->startLifetime = 1;
  ps->Emit(3);
  ps->Simulate(0.6f);
  EXPECT_EQ(ps->ParticleCount(), 3u);
  ps->Simulate(0.4f);
  EXPECT_EQ(ps->ParticleCount(), 0u) << "age reaching the lifetime ends it";

  ps->maxParticles = 7;
  // Asks for more than the cap: the surplus 13 are dropped, not queued.
  ps->Emit(20);
  EXPECT_EQ(ps->ParticleCount(), 7u);
  ps->Stop();
  EXPECT_EQ(ps->ParticleCount(), 7u) << "stopping lets particles live out";
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, ParticlesMoveWithSpeedGravityAndDrag) {
  ParticleSystem* ps = Make();
  ps->startSpeed = 2;
  ps->Emit(1);
  Run(ps, 0.5f);
  // 2 units a second for 0.5 s is 1 unit, along +z since the shape angle is 0.
  EXPECT_NEAR(ps->Particles()[0].position.z, 1.0f, 1e-4f);
  EXPECT_NEAR(ps->Particles()[0].position.y, 0.0f, 1e-6f);

  ParticleSystem* falling = Make("Falling");
  falling->startSpeed = 0;
  falling->gravityModifier = 1;
  falling->Emit(1);
  // The fine step matters: a first-order integrator is off by about g * t * step / 2, which is
  // 0.005 here but 0.098 at the default step, beyond the tolerance.
  Run(falling, 1.0f, 0.001f);
  // y = -g t² / 2 for t = 1 s, within the small-step integration error.
  EXPECT_NEAR(falling->Particles()[0].position.y, -9.81f / 2, 0.02f);

  ParticleSystem* slowed = Make("Slowed");
  slowed->startSpeed = 10;
  slowed->drag = 1;
  slowed->Emit(1);
  Run(slowed, 0.5f, 0.01f);
  // Drag 1 over 0.5 s leaves about e^-0.5 = 0.61 of the speed, so some 6.1 of 10, under the limit
  // of 6.5.
  EXPECT_LT(glm::length(slowed->Particles()[0].velocity), 10 * 0.65f);
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheEmitterWorldOnesStay) {
  ParticleSystem* local = Make("Local");
  ParticleSystem* world = Make("World");
  world->simulationSpace = SimulationSpace::World;
  for (ParticleSystem* ps : {local, world}) {
    ps->startSpeed = 0;
    ps->GetTransform().SetPosition({1, 0, 0});
    ps->Emit(1);
    // The emitter moves after the particle is born and before the step, which is what separates
    // the two spaces; with start speed 0 nothing else moves the particle.
    ps->GetTransform().SetPosition({5, 0, 0});
    ps->Simulate(0.1f);
  }
  EXPECT_EQ(local->WorldPosition(local->Particles()[0]), Vec3(5, 0, 0));
  EXPECT_EQ(world->WorldPosition(world->Particles()[0]), Vec3(1, 0, 0));

  // Emission follows the emitter's rotation: +z of an emitter turned 90° about y is world +x.
  ParticleSystem* turned = Make("Turned");
  turned->simulationSpace = SimulationSpace::World;
  turned->startSpeed = 1;
  turned->GetTransform().SetEulerAngles({0, 90, 0});
  turned->Emit(1);
  // Read straight after Emit, so this is the start velocity, already turned into world axes.
  EXPECT_NEAR(turned->Particles()[0].velocity.x, 1, 1e-5f);
}

TEST_F(ParticleSystemTest, ForceFieldsPushOnlyParticlesInsideTheirRadius) {
  SceneObject* fieldObject = Engine::Get().ActiveScene().CreateObject("Field");
  ParticleForceField* field = fieldObject->AddComponent<ParticleForceField>();
  field->radius = 3;
  field->force = {4, 0, 0};
  EXPECT_EQ(field->AccelerationAt({0, 2.9f, 0}), Vec3(4, 0, 0));
  EXPECT_EQ(field->AccelerationAt({0, 3.1f, 0}), Vec3(0));
  // The constant force is cleared so that the pull towards the centre is measured alone, then put
  // back for the systems below.
  field->force = Vec3(0);
  field->gravity = 2;
  EXPECT_NEAR(field->AccelerationAt({0, 1, 0}).y, -2, 1e-6f) << "pulled towards the centre";
  field->gravity = 0;
  field->force = {4, 0, 0};

  ParticleSystem* inside = Make("Inside");
  ParticleSystem* outside = Make("Outside");
  ParticleSystem* deaf = Make("Deaf");
  // Its particle is at the local origin but at (0, 10, 0) in the world, so this also checks that
  // the field is tested against world positions.
  outside->GetTransform().SetPosition({0, 10, 0});
  deaf->useForceFields = false;
  for (ParticleSystem* ps : {inside, outside, deaf}) {
    ps->startSpeed = 0;
    ps->Emit(1);
    ps->Simulate(0.5f);
  }
  // Acceleration 4 for 0.5 s gives a velocity of 2. `deaf` stands at the same spot and stays at
  // rest only because it opts out.
  EXPECT_NEAR(inside->Particles()[0].velocity.x, 2, 1e-5f);
  EXPECT_EQ(outside->Particles()[0].velocity, Vec3(0));
  EXPECT_EQ(deaf->Particles()[0].velocity, Vec3(0));
}

TEST_F(ParticleSystemTest, StartValuesComeFromTheirRangesAndTheSeed) {
  ParticleSystem* a = Make("A");
  ParticleSystem* b = Make("B");
  for (ParticleSystem* ps : {a, b}) {
    ps->startSize = MinMax(0.5f, 1.5f);
    ps->startLifetime = MinMax(2, 3);
    ps->shapeAngle = 30;
    ps->shapeRadius = 1;
    ps->Emit(50);
  }
  // Nothing has been simulated yet, so these are pure start values. Matching by index also
  // requires both systems to draw their random numbers in the same order.
  for (std::size_t i = 0; i < 50; ++i) {
    const Particle& p = a->Particles()[i];
    EXPECT_GE(p.startSize, 0.5f);
    EXPECT_LE(p.startSize, 1.5f);
    EXPECT_GE(p.lifetime, 2.0f);
    EXPECT_LE(p.lifetime, 3.0f);
    EXPECT_LE(glm::length(Vec2(p.position)), 1.0f + 1e-5f) << "on the cone's disc";
    EXPECT_EQ(p.position, b->Particles()[i].position) << "the same seed gives the same particles";
  }
}

TEST_F(ParticleSystemTest, ColourAndSizeChangeOverLifetime) {
  ParticleSystem* ps = Make();
  ps->startColor = {1, 0.5f, 0, 1};
  ps->colorOverLifetime = Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
  ps->startSize = 2;
  ps->endSizeMultiplier = 3;
  ps->startLifetime = 2;
  ps->Emit(1);
  // Half of the 2 s lifetime. The start colour is multiplied by the gradient, giving alpha 1 * 0.5
  // and green 0.5 * 1; the size factor is halfway from 1 to 3, so 2 * 2 = 4.
  ps->Simulate(1.0f);
  const Particle& p = ps->Particles()[0];
  EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 1e-5f);
  EXPECT_NEAR(ps->ColorOf(p).g, 0.5f, 1e-5f);
  EXPECT_NEAR(ps->SizeOf(p), 4.0f, 1e-5f);

  EffectGeometry g;
  ps->Emit(2);
  ps->BuildGeometry({1, 0, 0}, {0, 1, 0}, g);
  // Three particles now, the old one and two new, each a quad of 4 vertices and 6 indices.
  EXPECT_EQ(g.vertices.size(), 12u);
  EXPECT_EQ(g.indices.size(), 18u);
  // Corners 0 and 2 of the first quad are a full side apart along the given right vector. That
  // quad is the aged particle, as the new ones are still size 2.
  EXPECT_NEAR(g.vertices[2].position.x - g.vertices[0].position.x, 4.0f, 1e-5f) << "side = size";
}

TEST_F(ParticleSystemTest, ReadsItsFieldsFromASceneFile) {
  const Json object = ParseJson(R"({"name": "Smoke", "components": [{"type": "ParticleSystem",
      "startSpeed": [1, 2], "startSize": 0.4, "simulationSpace": 1,
      "bursts": [{"time": 0.5, "count": 12}], "playOnAwake": false}]})");
  auto tree = BuildObjectTree(object, "Smoke.json");
  auto* ps = tree->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->startSpeed, MinMax(1, 2));
  // A single number in the file becomes a range whose ends are equal, while a pair gives minimum
  // and maximum.
  EXPECT_EQ(ps->startSize, MinMax(0.4f));
  EXPECT_EQ(ps->simulationSpace, SimulationSpace::World);
  ASSERT_EQ(ps->bursts.size(), 1u);
  EXPECT_EQ(ps->bursts[0].count, 12);

  const Json bad =
      ParseJson(R"({"name": "Bad", "components": [{"type": "ParticleSystem", "startSpeed": [3, 1]}]})");
  try {
    BuildObjectTree(bad, "Bad.json");
    FAIL() << "max below min must be refused";
  } catch (const std::exception& e) {
    // The message must name the field, since a file can hold many ranges.
    EXPECT_NE(std::string(e.what()).find("startSpeed"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace sw
