// Undo in the workshop: one step back and forth on a 100-part plane, beside its floor, building
// the same plane from its records (what an undo cannot do without).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/PlaneTreeCostTracker.h"
#include "economy/WorkshopHistory.h"
#include "flight/ActivePlaneManager.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "shared/EventAggregator.h"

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

// The floor: the plane built from its records, and the old copy destroyed.
void BM_BuildHundredPartPlane(benchmark::State& state) {
  BenchWorld world;
  const PlaneTreeJsonFormat plane = HundredPartPlane();
  Scene& scene = Engine::Get().ActiveScene();
  for (auto _ : state) {
    SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane);
    benchmark::DoNotOptimize(root);
    state.PauseTiming();
    scene.Destroy(root);
    Engine::Get().Frame(0.02f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildHundredPartPlane)->Unit(benchmark::kMillisecond);

// One undo (or redo) of a part moved on a 100-part plane: the plane and its bill put back.
void BM_UndoOnHundredPartPlane(benchmark::State& state) {
  BenchWorld world;
  Scene& scene = Engine::Get().ActiveScene();
  PlaneTreeCostTracker::Instance();
  auto* history = scene.CreateObject("History")->AddComponent<WorkshopHistory>();
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(HundredPartPlane());
  ActivePlaneManager::Instance().SetActivePlane(root, HundredPartPlane().PlanePresentationData);
  Engine::Get().Frame(0.02f);
  // One step to take back: the last part moved.
  const auto parts = root->GetComponentsInChildren<PlanePart>(true);
  SceneObject& moved = parts.back()->Object();
  moved.GetTransform().SetLocalPosition(moved.GetTransform().LocalPosition() + Vec3(0.05f, 0, 0));
  EventAggregator::Instance().PartModifiedEvent.Invoke(&moved);
  Engine::Get().Frame(0.02f);
  bool back = true;
  for (auto _ : state) {
    const bool done = back ? history->Undo() : history->Redo();
    benchmark::DoNotOptimize(done);
    back = !back;
    state.PauseTiming();
    Engine::Get().Frame(0.02f);  // the old plane goes at the end of the frame
    state.ResumeTiming();
  }
  state.counters["steps"] = static_cast<double>(history->History().Size());
}
BENCHMARK(BM_UndoOnHundredPartPlane)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
