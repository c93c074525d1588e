// Balance markers speed: gathering a 100-part plane's balance and laying out its markers, as the
// workshop does every frame the markers show.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "BenchPlanes.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flight/PlaneBalance.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "workshop/BalanceMarkers.h"

namespace sw {
namespace {

using bench::BenchWorld;
using bench::HundredPartPlane;
using bench::Id;
using bench::MakeTempFolder;

// Only the arithmetic, on parts already gathered.
void BM_BalanceComputeHundredParts(benchmark::State& state) {
  BenchWorld world;
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(HundredPartPlane());
  std::vector<BalancePart> parts;
  PlaneBalance::Gather(*root, parts);
  PlaneBalance balance;
  for (auto _ : state) {
    PlaneBalance::Compute(parts, balance);
    benchmark::DoNotOptimize(balance.staticMargin);
  }
  state.counters["parts"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_BalanceComputeHundredParts)->Unit(benchmark::kMicrosecond);

// Reading the parts' places and records from the scene.
void BM_BalanceGatherHundredParts(benchmark::State& state) {
  BenchWorld world;
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(HundredPartPlane());
  std::vector<BalancePart> parts;
  for (auto _ : state) {
    PlaneBalance::Gather(*root, parts);
    benchmark::DoNotOptimize(parts.data());
  }
}
BENCHMARK(BM_BalanceGatherHundredParts)->Unit(benchmark::kMicrosecond);

// One update of the markers: gather from the scene, compute, and lay out every ring and line.
void BM_BalanceMarkersUpdateHundredParts(benchmark::State& state) {
  BenchWorld world;
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(HundredPartPlane());
  Scene& scene = Engine::Get().ActiveScene();
  auto* markers = scene.CreateObject("Markers")->AddComponent<BalanceMarkers>();
  const Vec3 eye(0.5f, 0.8f, -2.4f);
  markers->Refresh(root, eye);
  for (auto _ : state) {
    markers->Refresh(root, eye);
    benchmark::DoNotOptimize(markers->Balance().staticMargin);
  }
  state.counters["thrustLines"] = static_cast<double>(markers->Balance().thrustLines.size());
}
BENCHMARK(BM_BalanceMarkersUpdateHundredParts)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
