// Recording and replaying a level flight:
//   - BM_ReplayRun: a recorded run of the third meadow (25 s of flight, a control change on nearly
//     every step) replayed as `skywright-sim replay` replays it, scene load included; x_real_time is
//     flight seconds per wall second (at least 1,000), x_floor its time over the floor's;
//   - BM_FloorBareFlightOfTheRun, its floor: the same plane's bare flight of the same steps and
//     controls in an empty scene, as `skywright-sim fly` flies it in process;
//   - BM_RecordStep/0: one physics step of the flight recorder with no control changed (the
//     common step): the four game axes read and compared. Budget 50 ns per step, no allocation.
//   - BM_RecordStep/1: the same with the stick moved on every step (the axis written as the
//     on-screen stick writes it, and the change kept). Budget 50 ns per step; the change list
//     grows by doubling, so allocations_per_step stays near 0.
//   - BM_RecordStep/2: only the stick written on every step, without the recorder: the writer's
//     own cost, to subtract from /1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "AllocationCounter.h"
#include "BenchPlanes.h"
#include "flight/ActivePlaneManager.h"
#include "level/FlightRecorder.h"
#include "level/LevelPlay.h"
#include "level/LevelReplay.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/VirtualAxes.h"
#include "platform/physics/Rigidbody.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

constexpr const char* kLevel = "Level1-3";
constexpr float kStep = 0.02f;

// The stick a player holds to circle the plane around `centre` at `radius`: the flight path
// is turned towards the circle's tangent, pulled in or out by the distance from it.
float CirclingStick(SceneObject& root, Vec2 centre, float radius) {
  const Rigidbody* body = root.GetComponent<Rigidbody>();
  if (!body) return 0;
  const Vec2 v(body->Velocity());
  const Vec2 out = Vec2(root.GetTransform().Position()) - centre;
  const float distance = glm::length(out);
  const Vec2 radial = distance > 0 ? out / distance : Vec2(1, 0);
  const Vec2 want = Vec2(-radial.y, radial.x) - radial * ((distance - radius) / radius);
  float error = std::atan2(want.y, want.x) - std::atan2(v.y, v.x);
  while (error > glm::pi<float>()) error -= 2 * glm::pi<float>();
  while (error < -glm::pi<float>()) error += 2 * glm::pi<float>();
  return std::clamp(1.5f * error, -1.f, 1.f);
}

// A long run of the third meadow, recorded as the game records one: the Biplane thrown, its motor
// full on, the stick moved on every step to circle it until it comes down (25 s of flight, 1,260
// steps, nearly every step a control change).
const FlightRecord& RecordedRun() {
  static const FlightRecord run = [] {
    bench::PrepareLevelGame();
    LevelPlayOptions options;
    options.level = kLevel;
    options.plane = bench::ShippedPlane("Biplane");
    options.toss = LevelThrow{30, 0.7f};
    options.seconds = 0;  // the throw only: the flight is flown below
    options.waitForDialog = false;
    options.keepRuns = false;
    LevelPlay::Run(options);
    const Handle<FlightRecorder> recorder(Engine::Get().ActiveScene().FindComponent<FlightRecorder>());
    const ActivePlaneManager* manager = ActivePlaneManager::Existing();
    SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
    if (!recorder.Get() || !root) std::abort();
    recorder.Get()->stopAfterSteps = 3000;
    const Handle<SceneObject> plane = root->GetHandle();
    const Vec3 start = root->GetTransform().Position();
    const Vec2 centre(start.x + 10, start.y + 20);
    while (recorder.Get() && !recorder.Get()->Finished()) {
      VirtualAxes::Set("HorizontalStick2", 1);
      VirtualAxes::Set("VerticalStick1", plane.Get() ? CirclingStick(*plane.Get(), centre, 15) : 0.f);
      bench::LevelFrame();
    }
    VirtualAxes::Set("HorizontalStick2", 0);
    VirtualAxes::Set("VerticalStick1", 0);
    if (!recorder.Get()) std::abort();
    FlightRecord r = *recorder.Get()->Finished();
    Engine::Get().Reset();
    return r;
  }();
  return run;
}

double& FloorNs() {
  static double ns = 0;
  return ns;
}

// The floor: the same plane's bare flight for the run's steps, as `skywright-sim fly` flies it
// in process: built in an empty scene, let go from the release with the release velocity, the
// recorded controls set step by step, one fixed step a frame; no level around it.
void BM_FloorBareFlightOfTheRun(benchmark::State& state) {
  const FlightRecord& run = RecordedRun();
  bench::PrepareLevelGame();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Engine::Get().ResetScene("Floor");
    SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(run.plane, "floor");
    root->GetTransform().SetPositionAndRotation(run.releasePosition, run.releaseRotation);
    ActivePlaneManager& manager = ActivePlaneManager::Instance();
    manager.SetActivePlane(root);
    bench::LevelFrame();
    manager.SimulatePhysics(true, run.releaseVelocity, root, false);
    std::size_t next = 0;
    for (std::uint32_t step = 0; step < run.flightSteps; ++step) {
      for (; next < run.changes.size() && run.changes[next].step <= step; ++next)
        VirtualAxes::Set(run.axes[run.changes[next].axis], run.changes[next].value);
      bench::LevelFrame();
    }
    benchmark::DoNotOptimize(root->GetTransform().Position());
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  FloorNs() = took.count() / static_cast<double>(state.iterations());
  state.counters["x_real_time"] = benchmark::Counter(
      run.flightSteps * static_cast<double>(kStep) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  for (const std::string& axis : run.axes) VirtualAxes::Set(axis, 0);
  Engine::Get().Reset();
}
BENCHMARK(BM_FloorBareFlightOfTheRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The recorded run replayed headless as `skywright-sim replay` does, in the real level scene
// (its load, the intro tap, the steps up to the release and the whole flight), in flight seconds
// per wall second: x_real_time, at least 1,000. x_floor: its time over the bare flight's.
void BM_ReplayRun(benchmark::State& state) {
  const FlightRecord& run = RecordedRun();
  bench::PrepareLevelGame();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const LevelReplayReport report = LevelReplay::Run(run);
    if (report.replayedHash != run.hash) {
      state.SkipWithError("the replay did not reach the recorded end");
      break;
    }
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  state.counters["x_real_time"] = benchmark::Counter(
      run.flightSteps * static_cast<double>(kStep) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["flight_s"] = run.flightSteps * static_cast<double>(kStep);
  if (FloorNs() > 0)
    state.counters["x_floor"] = took.count() / static_cast<double>(state.iterations()) / FloorNs();
  Engine::Get().Reset();
}
BENCHMARK(BM_ReplayRun)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecordStep(benchmark::State& state) {
  Log::SetEchoToStderr(false);
  Engine::Get().Reset();
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* plane = scene.CreateObject("Plane");
  FlightRecorder* recorder = scene.CreateObject("Launch")->AddComponent<FlightRecorder>();
  recorder->writeRunFiles = false;
  recorder->OnRelease(*plane, Vec3(20, 5, 0));
  const bool moving = state.range(0) != 0;
  float value = 0;
  const long before = bench::Allocations();
  for (auto _ : state) {
    if (moving) {
      value = value > 0.5f ? -0.5f : value + 0.001f;
      VirtualAxes::Set("VerticalStick1", value);
    }
    if (state.range(0) != 2) recorder->FixedUpdate();
  }
  state.counters["allocations_per_step"] = benchmark::Counter(
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations()));
  state.counters["budget_ns"] = 50;
  Engine::Get().Reset();
}
// A minute of flight (3000 steps) per run, as a recorder lives: its change list is reserved for
// that; longer runs would measure the list's growth into fresh memory instead.
BENCHMARK(BM_RecordStep)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(3000)
    ->Repetitions(50)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
