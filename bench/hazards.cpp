// The hazards of a busy level:
//   - BM_CannonsAiming/hazards: a frame with 50 cannons leading a moving target (their aim and
//     fire routines) and 200 projectiles in the air, no shot in the measured frames. /0 is the
//     same scene with the cannons' components switched off: the difference is the hazards' own
//     CPU per frame (budget 0.5 ms), allocations_per_frame counts heap allocations (budget 0).
//   - BM_CannonsFiring: the same level in its steady state, about 23 shots a second from 50
//     cannons with 200 projectiles alive. Spent shots are pooled (ProjectilePool): parked far
//     below the level with their bodies still registered in the physics world, and fired
//     again, so a shot makes nothing (projectiles_made 0; allocations_per_shot, budget 0), nor
//     does a shell that meets another at the target (the physics layer keeps its touching pairs
//     in sorted vectors that keep their storage).
//   - BM_WindZoneTenPlanes: one wind update of a zone with 10 flying planes inside (budget 2 µs).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "flight/ActivePlaneManager.h"
#include "flight/PlaneRootPhysics.h"
#include "hazards/AimAtPredictive.h"
#include "hazards/Cannon.h"
#include "hazards/MoveOnPath.h"
#include "hazards/Projectile.h"
#include "hazards/ProjectilePool.h"
#include "hazards/WindZone.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "shared/PlaneRecords.h"

namespace sw {
namespace {

constexpr int kCannons = 50;
constexpr int kProjectiles = 200;

void FreshScene() {
  static const bool once = [] {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(std::string(SW_RESOURCE_DIR) + "/../tests/data");
    return true;
  }();
  (void)once;
  Engine::Get().Reset();
  Engine::Get().SetFixedStepMode(true);
}

Scene& SceneNow() {
  return Engine::Get().ActiveScene();
}

// A target flying up and down a path ahead of a row of 50 cannons that lead it.
std::vector<Cannon*> CannonRow(float fireDelay) {
  Scene& scene = SceneNow();
  scene.GetSystem<PhysicsWorld>().SetGravity(Vec3(0, -9.81f, 0));
  SceneObject* low = scene.CreateObject("Low");
  low->GetTransform().SetPosition(Vec3(40, 5, 0));
  SceneObject* high = scene.CreateObject("High");
  high->GetTransform().SetPosition(Vec3(40, 60, 0));
  SceneObject* target = scene.CreateObject("Target");
  target->GetTransform().SetPosition(Vec3(40, 5, 0));
  auto* mover = target->AddComponent<MoveOnPath>();
  mover->points = {ObjectRef<SceneObject>(high), ObjectRef<SceneObject>(low)};
  mover->speed = 6;
  mover->ignoreRotation = true;
  std::vector<Cannon*> cannons;
  for (int i = 0; i < kCannons; ++i) {
    SceneObject* body = scene.CreateObject("Cannon");
    body->GetTransform().SetPosition(Vec3(-50 + 2 * i, 0, 0));
    SceneObject* muzzle = scene.CreateObject("Muzzle", &body->GetTransform());
    muzzle->GetTransform().SetLocalPosition(Vec3(0, 0, 1));
    auto* cannon = body->AddComponent<Cannon>();
    cannon->fireDelay = fireDelay;
    cannon->projectileTemplate = "Templates/Projectiles/HazardShell";
    cannon->firePoint.Set(muzzle);
    auto* aim = body->AddComponent<AimAtPredictive>();
    aim->projectileSpeed = 15;
    aim->accountForGravity = true;
    aim->aimTarget.Set(target);
    cannons.push_back(cannon);
  }
  return cannons;
}

// 200 shells in the air, spread out so that they touch nothing, living until they hit.
void ShellsInTheAir() {
  const SceneObject& shell = Templates::Get("Templates/Projectiles/HazardShell");
  for (int i = 0; i < kProjectiles; ++i) {
    auto tree = Scene::CloneLoose(shell);
    tree->GetComponent<Projectile>()->lifeTime = 0;
    tree->GetTransform().SetPosition(
        Vec3(3.0f * static_cast<float>(i % 20), 200 + 3.0f * static_cast<float>(i / 20), 0));
    SceneObject* o = SceneNow().Adopt(std::move(tree));
    o->GetComponent<Rigidbody>()->SetVelocity(Vec3(1, 0, 0));
  }
}

void BM_CannonsAiming(benchmark::State& state) {
  const bool hazards = state.range(0) != 0;
  FreshScene();
  std::vector<Cannon*> cannons = CannonRow(1e6f);  // aiming, ticking, never firing while measured
  ShellsInTheAir();
  if (!hazards)
    for (Cannon* c : cannons) {
      c->SetEnabled(false);
      c->Object().GetComponent<AimAtPredictive>()->SetEnabled(false);
    }
  for (int i = 0; i < 100; ++i) Engine::Get().Frame(0);
  const long before = bench::Allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    Engine::Get().Frame(0);
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
  Engine::Get().Reset();
}
BENCHMARK(BM_CannonsAiming)->ArgName("hazards")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CannonsFiring(benchmark::State& state) {
  FreshScene();
  std::vector<Cannon*> cannons = CannonRow(2);
  // Shells live 4 s: 25 shots a second keep about 100 of the cannons' own in the air, and the
  // 100 parked ones make up the 200.
  const SceneObject& shell = Templates::Get("Templates/Projectiles/HazardShell");
  for (int i = 0; i < kProjectiles / 2; ++i) {
    auto tree = Scene::CloneLoose(shell);
    tree->GetComponent<Projectile>()->lifeTime = 0;
    tree->GetTransform().SetPosition(
        Vec3(3.0f * static_cast<float>(i % 20), 200 + 3.0f * static_cast<float>(i / 20), 0));
    SceneNow().Adopt(std::move(tree));
  }
  // Cannons a little out of step, as a level's are, so that shots fall in most frames.
  for (std::size_t i = 0; i < cannons.size(); ++i) cannons[i]->fireDelay = 2 + 0.013f * static_cast<float>(i);
  for (int i = 0; i < 1500; ++i) Engine::Get().Frame(0);  // 30 s: the pool has all it needs
  int shotsBefore = 0;
  for (Cannon* c : cannons) shotsBefore += c->ShotCount();
  const int madeBefore = SceneNow().GetSystem<ProjectilePool>().MadeCount();
  const long before = bench::Allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    Engine::Get().Frame(0);
    ++frames;
  }
  int shots = -shotsBefore;
  for (Cannon* c : cannons) shots += c->ShotCount();
  const auto allocations = static_cast<double>(bench::Allocations() - before);
  state.counters["allocations_per_frame"] = allocations / static_cast<double>(frames);
  state.counters["allocations_per_shot"] = shots > 0 ? allocations / shots : 0;
  int flying = 0;
  for (const Projectile* p : SceneNow().FindComponents<Projectile>()) flying += p->IsParked() ? 0 : 1;
  state.counters["projectiles_alive"] = flying;
  state.counters["shots"] = shots;
  state.counters["projectiles_made"] = SceneNow().GetSystem<ProjectilePool>().MadeCount() - madeBefore;
  Engine::Get().Reset();
}
BENCHMARK(BM_CannonsFiring)->Unit(benchmark::kMicrosecond);

std::string Id(int n) {
  std::string tail = std::to_string(n);
  return "00000000-0000-4000-8000-" + std::string(12 - tail.size(), '0') + tail;
}

void BM_WindZoneTenPlanes(benchmark::State& state) {
  FreshScene();
  Scene& scene = SceneNow();
  SceneObject* zoneObject = scene.CreateObject("Wind");
  zoneObject->AddComponent<BoxCollider>()->SetSize(Vec3(100, 100, 10));
  auto* zone = zoneObject->AddComponent<WindZone>();
  for (int i = 0; i < 10; ++i) {
    PlaneTreeJsonFormat plane;
    PlanePartData body;
    body.TemplateName = "FlightBody";
    body.PartID = Id(i + 1);
    body.Durability = 100;
    body.Strength = 1e9f;
    body.AreaCrossSectionX = body.AreaCrossSectionY = 0.1f;
    body.SurfaceArea = 1;
    body.WeightPerArea = 0.5f;
    plane.PlaneParts = {body};
    plane.StructuralParts = {StructuralPartData{Id(i + 1)}};
    SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane, "bench");
    root->GetTransform().SetPosition(Vec3(5.0f * static_cast<float>(i), 0, 0));
    Engine::Get().Frame(0);
    ActivePlaneManager::Instance().SimulatePhysics(true, Vec2(0), root, false);
    root->GetComponent<PlaneRootPhysics>()->Simulate(false);
  }
  for (int i = 0; i < 3; ++i) Engine::Get().Frame(0);
  if (zone->PlanesInTrigger().size() != 10) state.SkipWithError("the planes are not all in the zone");
  double now = 0;
  const long before = bench::Allocations();
  std::int64_t updates = 0;
  for (auto _ : state) {
    zone->UpdateWind(now);
    now += 0.2;
    ++updates;
  }
  state.counters["allocations_per_update"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(updates);
  Engine::Get().Reset();
}
BENCHMARK(BM_WindZoneTenPlanes)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
