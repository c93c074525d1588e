// Undo in the workshop: one step back and forth on a 100-part plane, beside its floor, building
// the same plane from its records (what an undo cannot do without).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "BenchPlanes.h"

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

using bench::BenchWorld;
using bench::HundredPartPlane;
using bench::Id;
using bench::MakeTempFolder;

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
