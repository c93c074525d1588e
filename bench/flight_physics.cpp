// Flight physics of planes built from the test part templates (tests/data):
//   - BM_FlightForces/N: PlaneRootPhysics' force computation and break check of one step for a
//     plane of N parts (budget: 40 ns per part; no heap allocation in a step without breaks);
//   - BM_WholeStep100: a whole frame of one physics step of a 100-part plane in flight: forces,
//     the part components and Bullet (budget: 50 µs);
//   - BM_SimFly100Parts60s: what `skywright-sim fly` does for 60 s of game time with a 100-part
//     plane: build, launch, 3000 steps (budget: at least 500 times faster than real time).
// Counters: s_per_part (printed with its SI prefix, e.g. 25n), allocations_per_step, x_real_time.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "flight/ActivePlaneManager.h"
#include "flight/PlaneRootPhysics.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"
#include "shared/PlaneRecords.h"

namespace sw {
namespace {

std::string Id(int n) {
  std::string tail = std::to_string(n);
  return "00000000-0000-4000-8000-" + std::string(12 - tail.size(), '0') + tail;
}

PlanePartData Part(const std::string& templateName, int id, int parent, Vector2Serializable position) {
  PlanePartData p;
  p.TemplateName = templateName;
  p.Cost = 10;
  p.PartID = Id(id);
  p.AreaCrossSectionX = 0.05f;
  p.AreaCrossSectionY = 0.2f;
  p.SurfaceArea = 0.5f;
  p.WeightPerArea = 0.2f;
  p.Durability = 100;
  p.Strength = 1e9f;  // nothing breaks: steady steps
  p.ImpactStrength = 1e9f;
  p.LocalPosition = position;
  p.ParentID = parent > 0 ? Id(parent) : "";
  return p;
}

// A plane of `count` parts: a body root and chains of five below it (body, wing, rudder on that
// wing, wing, thruster), each part sits 0.3 along x from its parent, chains fanned out in y.
PlaneTreeJsonFormat PlaneOfParts(int count) {
  PlaneTreeJsonFormat plane;
  plane.PlaneParts.push_back(Part("FlightBody", 1, 0, {}));
  plane.StructuralParts.push_back(StructuralPartData{Id(1)});
  int parent = 1;
  for (int id = 2; id <= count; ++id) {
    const int slot = (id - 2) % 5;
    if (slot == 0) parent = 1;
    const int chain = (id - 2) / 5;
    const Vector2Serializable position =
        slot == 0 ? Vector2Serializable(0.1f, 0.05f * static_cast<float>(chain % 20) - 0.5f)
                  : Vector2Serializable(0.3f, 0.01f);
    static const char* kTemplates[] = {"FlightBody", "FlightWing", "FlightRudder", "FlightWing",
                                       "FlightThruster"};
    PlanePartData p = Part(kTemplates[slot], id, parent, position);
    if (slot == 1 || slot == 3) {
      p.AreaCrossSectionY = 0.4f;
      plane.LiftParts.push_back(LiftPartData{Id(id), 1.5f, 0.8f, 0.1f, {0.02f, 0}});
    } else if (slot == 2) {
      p.UIAxisName = "VerticalStick1";
      plane.RudderParts.push_back(RudderPartData{Id(id), 8});
    } else if (slot == 4) {
      p.UIAxisName = "HorizontalStick2";
      plane.ThrustParts.push_back(ThrustPartData{Id(id), 2, {-0.2f, 0}, 1e6f, 40});
    } else {
      plane.StructuralParts.push_back(StructuralPartData{Id(id)});
    }
    plane.PlaneParts.push_back(p);
    parent = id;
  }
  plane.PlanePresentationData.PlaneName = "Bench";
  return plane;
}

// A headless scene in fixed-step mode with the test templates as resources.
void FreshScene() {
  static const bool once = [] {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(std::string(SW_RESOURCE_DIR) + "/../tests/data");
    return true;
  }();
  (void)once;
  Engine::Get().Reset();
  Engine::Get().SetFixedStepMode(true);
  VirtualAxes::Reset();
  VirtualAxes::Set("HorizontalStick2", 0.5f);
  VirtualAxes::Set("VerticalStick1", 0.25f);
}

// Builds the plane as skywright-sim fly does, launches it and lets it fly a few steps.
PlaneRootPhysics& LaunchedPlane(int count, int warmupSteps) {
  FreshScene();
  SceneObject* root =
      PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(PlaneOfParts(count), "bench");
  ActivePlaneManager& manager = ActivePlaneManager::Instance();
  manager.SetActivePlane(root);
  Engine::Get().Frame(0);
  manager.SimulatePhysics(true, Vec2(15, 2), root, true);
  for (int i = 0; i < warmupSteps; ++i) Engine::Get().Frame(0);
  return *root->GetComponent<PlaneRootPhysics>();
}

void BM_FlightForces(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PlaneRootPhysics& physics = LaunchedPlane(count, 5);
  Transform& root = physics.GetTransform();
  const Vec3 at = root.LocalPosition();
  long allocations = 0;
  for (auto _ : state) {
    root.SetLocalPosition(at);  // as after a physics step: the plane has moved
    const long before = bench::Allocations();
    physics.ApplyFlightForces();
    allocations += bench::Allocations() - before;
  }
  if (physics.planeParts.size() != static_cast<std::size_t>(count)) state.SkipWithError("a part broke off");
  state.counters["s_per_part"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_step"] =
      static_cast<double>(allocations) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  Engine::Get().Reset();
}
BENCHMARK(BM_FlightForces)->Arg(10)->Arg(100)->Arg(1000);

void BM_WholeStep100(benchmark::State& state) {
  PlaneRootPhysics& physics = LaunchedPlane(100, 5);
  long allocations = 0;
  for (auto _ : state) {
    const long before = bench::Allocations();
    Engine::Get().Frame(0);
    allocations += bench::Allocations() - before;
  }
  if (physics.planeParts.size() != 100) state.SkipWithError("a part broke off");
  state.counters["allocations_per_step"] =
      static_cast<double>(allocations) /
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  Engine::Get().Reset();
}
BENCHMARK(BM_WholeStep100)->Unit(benchmark::kMicrosecond);

void BM_SimFly100Parts60s(benchmark::State& state) {
  constexpr int kSteps = 3000;  // 60 s at 0.02 s
  for (auto _ : state) {
    PlaneRootPhysics& physics = LaunchedPlane(100, kSteps);
    benchmark::DoNotOptimize(physics.LastStep().position);
  }
  state.counters["x_real_time"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Engine::Get().Reset();
}
BENCHMARK(BM_SimFly100Parts60s)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
