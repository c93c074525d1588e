// Recording a level flight:
//   - BM_RecordStep/0: one physics step of the flight recorder with no control changed (the
//     common step): the four game axes read and compared. Budget 50 ns per step, no allocation.
//   - BM_RecordStep/1: the same with the stick moved on every step (the axis written as the
//     on-screen stick writes it, and the change kept). Budget 50 ns per step; the change list
//     grows by doubling, so allocations_per_step stays near 0.
//   - BM_RecordStep/2: only the stick written on every step, without the recorder: the writer's
//     own cost, to subtract from /1.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "level/FlightRecorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/VirtualAxes.h"

namespace sw {
namespace {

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
