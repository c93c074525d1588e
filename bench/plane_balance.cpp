// Balance markers speed: gathering a 100-part plane's balance and laying out its markers, as the
// workshop does every frame the markers show.
#include <benchmark/benchmark.h>
#include <unistd.h>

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

std::string MakeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skywright-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  return pattern;
}

std::string Id(int n) {
  const std::string tail = std::to_string(n);
  return "00000000-0000-4000-8000-" + std::string(12 - tail.size(), '0') + tail;
}

// A 100-part plane: a tree three wide, each part an ordinary catalogue part with every field set.
PlaneTreeJsonFormat HundredPartPlane() {
  const char* templates[] = {"TestBody", "TestWing", "TestThruster", "TestRudder"};
  PlaneTreeJsonFormat plane;
  for (int i = 0; i < 100; ++i) {
    PlanePartData p;
    p.TemplateName = i == 0 ? "TestBody" : templates[i % 4];
    p.Cost = 12.5f + static_cast<float>(i);
    p.PartID = Id(i);
    p.AreaCrossSectionX = 0.21f;
    p.AreaCrossSectionY = 1.37f;
    p.SurfaceArea = 3.3f;
    p.WeightPerArea = 0.41f;
    p.Durability = 100;
    p.Strength = 250;
    p.ImpactStrength = 30;
    p.UIAxisName = i % 4 == 3 ? "VerticalStick1" : "";
    p.LocalScale = {1.1f, 0.9f, 1.0f};
    if (i > 0) {
      p.ParentID = Id((i - 1) / 3);
      p.LocalPosition = {0.31f * static_cast<float>(i % 3) - 0.3f, 0.07f * static_cast<float>(i % 5)};
      p.LocalRotation = 7.25f * static_cast<float>(i % 9);
    }
    p.DragCenter = {0.02f, -0.01f};
    plane.PlaneParts.push_back(p);
    switch (p.TemplateName[4]) {
      case 'W':
        plane.LiftParts.push_back({p.PartID, 2.1f, 0.85f, 0.25f, {0.27f, 0}});
        break;
      case 'T':
        plane.ThrustParts.push_back({p.PartID, 40, {-0.3f, 0.1f}, 30, 25});
        break;
      case 'R':
        plane.RudderParts.push_back({p.PartID, 9});
        break;
      default:
        plane.StructuralParts.push_back({p.PartID});
    }
  }
  plane.PlanePresentationData.PlaneName = "Hundred";
  return plane;
}

struct BenchWorld {
  std::string data = MakeTempFolder();
  BenchWorld() {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(std::string(SW_RESOURCE_DIR) + "/../tests/data");
    PersistentDirectory::Set(data);
    PreferenceStore::Reopen(data + "/preferences.sqlite");
    Engine::Get().ResetScene("bench");
  }
  ~BenchWorld() {
    Engine::Get().ResetScene();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  }
};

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
