// What the ghost of the best run costs a level frame: Level1-3 (Windmill Run) with the Biplane
// flying its recorded run, frame by frame from the level's start to the end of the flight, with
// the best run's ghost (flown again out of sight in a copy of the level, shown beside the plane)
// and without it (no best run), beside each other. Bound: the ghost adds at most 0.1 ms a frame.
// Also the one-off cost of building the copy of the level when the level starts.
#include <benchmark/benchmark.h>

#include "BenchPlanes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "flight/LastPlaneTracker.h"
#include "level/FlightRecord.h"
#include "level/FlightRecorder.h"
#include "level/GhostFlight.h"
#include "level/GhostRun.h"
#include "level/LevelIntro.h"
#include "level/LevelPlay.h"
#include "level/RunFeed.h"
#include "level/ShootLaunchControl.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

constexpr const char* kLevel = "Level1-3";
constexpr const char* kAside = "/Replays/Level1-3.best.aside";

using Clock = std::chrono::steady_clock;

// The best run: the Biplane thrown and flown with full throttle, as a player would.
FlightRecord BestRun() {
  bench::PrepareLevelGame();
  LevelPlayOptions options;
  options.level = kLevel;
  options.plane = bench::ShippedPlane("Biplane");
  options.toss = LevelThrow{20, 0.8f};
  options.axes = {{"HorizontalStick2", 1}};
  options.seconds = 30;
  options.waitForDialog = false;
  LevelPlay::Run(options);
  return FlightRecord::ReadFile(FlightRecorder::BestRunPath(kLevel));
}

struct Flight {
  std::vector<double> micros;  // each frame's, from the level's first frame to the end of the flight
  std::vector<bool> flying;    // whether the ghost was still being flown out of sight in that frame
  bool ghostShown = false;
};

// The level from its start, the plane let go as the run let it go and flown with its axes; every
// frame after the load timed.
Flight Fly(const FlightRecord& run, bool ghost) {
  const std::string best = FlightRecorder::BestRunPath(kLevel);
  const std::string aside = PersistentDirectory::Path() + kAside;
  if (!ghost && fs::Exists(best)) fs::Rename(best, aside);
  if (ghost && fs::Exists(aside)) fs::Rename(aside, best);
  LastPlaneTracker::LastPlane() = LastPlaneState(run.plane);
  LevelIntro::LastPlayedLevel() = kLevel;
  Engine::Get().LoadSceneNow(kLevel);
  for (const std::string& axis : run.axes) VirtualAxes::Set(axis, 0);
  Flight f;
  const auto timed = [&f] {
    const auto start = Clock::now();
    bench::LevelFrame();
    f.micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    const GhostFlight* g = Engine::Get().ActiveScene().FindComponent<GhostFlight>();
    f.flying.push_back(g && g->Ghost().Running());
  };
  bench::LevelFrame();  // the load's own frame: the copy of the level is built here
  Scene& scene = Engine::Get().ActiveScene();
  const Handle<ShootLaunchControl> launch(scene.FindComponent<ShootLaunchControl>());
  const Handle<FlightRecorder> recorder(scene.FindComponent<FlightRecorder>());
  if (!launch || !recorder) return f;
  while (recorder.Get() && recorder->SceneSteps() + 1 < run.launchStep) timed();
  launch.Get()->Invoke("BenchRelease", 0,
                       [&run, launch, recorder] { RunFeed::Release(run, launch.Get(), recorder.Get()); });
  timed();
  std::vector<float> values(run.axes.size(), 0.f);
  std::size_t next = 0;
  while (recorder.Get() && !recorder->Finished() && recorder->FlightSteps() < run.flightSteps) {
    for (; next < run.changes.size() && run.changes[next].step <= recorder->FlightSteps(); ++next)
      values[run.changes[next].axis] = run.changes[next].value;
    for (std::size_t i = 0; i < values.size(); ++i) VirtualAxes::Set(run.axes[i], values[i]);
    timed();
    if (const GhostFlight* g = scene.FindComponent<GhostFlight>(); g && !g->Shown().empty())
      f.ghostShown = true;
  }
  return f;
}

// Microseconds a frame over the frames where `pick` holds.
template <class Pick>
double Mean(const std::vector<double>& micros, Pick pick) {
  double sum = 0;
  int n = 0;
  for (std::size_t i = 0; i < micros.size(); ++i)
    if (pick(i)) {
      sum += micros[i];
      ++n;
    }
  return n ? sum / n : 0;
}

void BM_GhostLevelFrame(benchmark::State& state) {
  const FlightRecord run = BestRun();
  // Frame by frame, the same frames with and without, each frame's cheapest of the rounds (what a
  // busy machine adds is left out): all of them, those in which the ghost was still being flown
  // out of sight (its dearest part), and those after.
  std::vector<double> with, without;
  std::vector<bool> flying;
  bool shown = true;
  for (auto _ : state) {
    const Flight w = Fly(run, true);
    const Flight o = Fly(run, false);
    shown = shown && w.ghostShown && !o.ghostShown && w.micros.size() == o.micros.size();
    if (!shown) break;
    if (with.empty()) {
      with = w.micros;
      without = o.micros;
      flying = w.flying;
      continue;
    }
    if (w.micros.size() != with.size()) {
      shown = false;
      break;
    }
    for (std::size_t i = 0; i < with.size(); ++i) {
      with[i] = std::min(with[i], w.micros[i]);
      without[i] = std::min(without[i], o.micros[i]);
      flying[i] = flying[i] || w.flying[i];
    }
  }
  if (!shown || with.empty()) {
    state.SkipWithError("the ghost was not shown with a best run, or shown without one");
    return;
  }
  const auto all = [](std::size_t) { return true; };
  const auto flown = [&flying](std::size_t i) { return static_cast<bool>(flying[i]); };
  const auto after = [&flying](std::size_t i) { return !flying[i]; };
  const std::size_t frames = with.size();
  const std::size_t flownFrames = static_cast<std::size_t>(std::count(flying.begin(), flying.end(), true));
  const double w = Mean(with, all), o = Mean(without, all);
  const double fw = Mean(with, flown), fo = Mean(without, flown);
  const double aw = Mean(with, after), ao = Mean(without, after);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames_ghost_flown"] = static_cast<double>(flownFrames);
  state.counters["frame_with_ghost_us"] = w;
  state.counters["frame_without_ghost_us"] = o;
  state.counters["ghost_us"] = w - o;
  state.counters["ghost_while_flown_us"] = fw - fo;
  state.counters["ghost_once_flown_us"] = aw - ao;
  state.counters["bound_ghost_us"] = 100;
  const auto line = [](const char* what, std::size_t n, double a, double b) {
    std::printf(
        "ghost %s (%zu frames): %.1f us a frame with, %.1f us without (floor), %.1f us added (bound 100), "
        "ratio %.2f\n",
        what, n, a, b, a - b, a / b);
  };
  line("over the whole flight", frames, w, o);
  line("while it is flown out of sight", flownFrames, fw, fo);
  line("once its track is complete", frames - flownFrames, aw, ao);
  Engine::Get().Reset();
}
BENCHMARK(BM_GhostLevelFrame)->Iterations(6)->Unit(benchmark::kMillisecond);

// Building the copy of the level with the run's plane when a level with a best run starts: done
// once, inside the level's own loading frame.
void BM_GhostStart(benchmark::State& state) {
  const FlightRecord run = BestRun();
  Engine::Get().ResetScene("Player");
  for (auto _ : state) {
    GhostRun ghost;
    benchmark::DoNotOptimize(ghost.Start(run));
  }
  Engine::Get().Reset();
}
BENCHMARK(BM_GhostStart)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
