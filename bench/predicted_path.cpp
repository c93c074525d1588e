// The workshop's predicted path: eight seconds of flight of a copy of the plane, run in a scene of
// its own, beside the same flight flown in the running scene as skywright-sim fly flies it (the
// floor: what the prediction adds is its own scene, services and clock).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "BenchPlanes.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>

#include "flight/ActivePlaneManager.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Record.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/ui/Toggle.h"
#include "shared/EventAggregator.h"
#include "workshop/FlightPrediction.h"
#include "workshop/PredictedFlightPath.h"

namespace sw {
namespace {

using bench::MakeTempFolder;

struct BenchWorld {
  std::string data = MakeTempFolder();
  std::string resources = std::string(SW_RESOURCE_DIR) + "/../tests/data";
  BenchWorld() {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(resources);
    PersistentDirectory::Set(data);
    PreferenceStore::Reopen(data + "/preferences.sqlite");
    Engine::Get().SetFixedStepMode(true);
    Time::SetFixedDeltaTime(FlightPrediction::kStep);
    Engine::Get().ResetScene("Workshop");
  }
  ~BenchWorld() {
    Engine::Get().ResetScene();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  }
  PlaneTreeJsonFormat Plane(std::size_t parts) const {
    PlaneTreeJsonFormat plane =
        ReadRecord<PlaneTreeJsonFormat>(fs::ReadText(resources + "/FlightPlanes/FlightHundred.json"));
    if (parts >= plane.PlaneParts.size()) return plane;
    // The first records of a plane file are a plane of their own: parents come before children.
    plane.PlaneParts.resize(parts);
    std::unordered_set<std::string> kept;
    for (const PlanePartData& p : plane.PlaneParts) kept.insert(p.PartID);
    const auto gone = [&kept](const auto& r) { return !kept.count(r.PartID); };
    std::erase_if(plane.StructuralParts, gone);
    std::erase_if(plane.LiftParts, gone);
    std::erase_if(plane.RudderParts, gone);
    std::erase_if(plane.ThrustParts, gone);
    return plane;
  }
};

const Vec2 kThrow(24.6f, 4.34f);

void BM_PredictedPath(benchmark::State& state) {
  BenchWorld world;
  const PlaneTreeJsonFormat plane = world.Plane(static_cast<std::size_t>(state.range(0)));
  FlightPrediction run;
  for (auto _ : state) {
    run.Start(plane, kThrow);
    while (!run.Advance(std::chrono::microseconds(1000))) {
    }
    benchmark::DoNotOptimize(run.Distance());
  }
  state.counters["parts"] = static_cast<double>(plane.PlaneParts.size());
}
BENCHMARK(BM_PredictedPath)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

// The floor: the same plane built, thrown and flown for the same steps in the running scene.
void BM_FlightInTheRunningScene(benchmark::State& state) {
  BenchWorld world;
  const PlaneTreeJsonFormat plane = world.Plane(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Engine::Get().ResetScene("Flight");
    SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane);
    ActivePlaneManager& manager = ActivePlaneManager::Instance();
    manager.SetActivePlane(root);
    Engine::Get().Frame(0);
    manager.SimulatePhysics(true, kThrow, root, true);
    EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root);
    for (int step = 0; step < FlightPrediction::kSteps; ++step) Engine::Get().Frame(0);
    benchmark::DoNotOptimize(root->GetTransform().Position());
  }
}
BENCHMARK(BM_FlightInTheRunningScene)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

// What the player waits for: in the workshop with the Balance toggle on, a 100-part plane of
// shipped parts is changed, and frames run (each its own fixed step, the whole workshop drawn into
// no window) until the first dots of its new path show ("frames to first dots") and until the
// whole path does ("frames to whole path"). At 60 frames a second each frame is 16.7 ms of the
// player's time whatever the machine: the floor is one frame, the change shown in the frame it is
// taken ("first dots ms at 60 fps" beside 16.7).
void BM_FirstPathInTheWorkshop(benchmark::State& state) {
  bench::PrepareLevelGame();
  Engine::Get().LoadSceneNow("Workshop");
  bench::LevelFrame();
  const PlaneTreeJsonFormat plane = bench::PaperBodiesWithWings(50, "Hundred");
  PlaneTreePersistence::Instance().SavePlane(plane);
  PlaneTreePersistence::Instance().LoadSavedPlane("Hundred", true);
  PredictedFlightPath* path = Engine::Get().ActiveScene().FindComponent<PredictedFlightPath>();
  if (!path) {
    state.SkipWithError("the workshop has no predicted path");
    return;
  }
  if (Toggle* toggle = path->toggle.Get()) toggle->SetIsOn(true);
  for (int i = 0; i < 500 && path->Prediction().Running(); ++i) bench::LevelFrame();
  double first = 0, whole = 0;
  for (auto _ : state) {
    EventAggregator::Instance().PlaneModifiedEvent.Invoke();
    int n = 0;
    do {
      bench::LevelFrame();
      ++n;
    } while (path->LaidPoints() == 0 && n < 2000);
    first += n;
    while (path->Prediction().Running() && n < 2000) {
      bench::LevelFrame();
      ++n;
    }
    whole += n;
  }
  using C = benchmark::Counter;
  state.counters["frames to first dots"] = C(first, C::kAvgIterations);
  state.counters["frames to whole path"] = C(whole, C::kAvgIterations);
  state.counters["first dots ms at 60 fps"] = C(first * 1000.0 / 60, C::kAvgIterations);
  state.counters["floor ms"] = 1000.0 / 60;
  state.counters["ratio"] = C(first, C::kAvgIterations);  // frames: 1 is the floor
  Engine::Get().Reset();
}
BENCHMARK(BM_FirstPathInTheWorkshop)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
