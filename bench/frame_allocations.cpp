// Heap allocations of steady frames of the game's real screens: the MainMenu with its plane on
// show, and the Workshop with a 30-part plane built (the target: none). Each frame is the game's
// own work (input, the scene's frame with its UI layout and touch routing); no GL.
// Counters: allocations_per_frame over the whole frame; layout_allocations_per_frame and
// ui_share, the allocations and the share of the frame's time of UiSystem::Layout alone (the
// widgets' layout, run once more on its own after each frame).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "AllocationCounter.h"
#include "flight/ActivePlaneManager.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiSystem.h"
#include "shared/PlaneFileValidation.h"

namespace sw {
namespace {

constexpr float kDt = 1.0f / 60;  // s per frame

void PrepareGame() {
  static std::string folder = [] {
    std::string pattern = "/tmp/skywright-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) std::perror("mkdtemp");
    return pattern;
  }();
  Log::SetEchoToStderr(false);
  PersistentDirectory::Set(folder);
  PreferenceStore::Reopen(folder + "/preferences.sqlite");
  AudioDevice::OpenSilent();
  Screen::SetSize(1280, 720);
  Engine::Get().Reset();
  Input::Get().Reset();
  Input::Get().SetScreenSize(1280, 720);
}

// The first 30 parts of bench/data/Hundred.json (the Biplane's parts repeated; parents come
// before their children there, so the first 30 are a whole plane).
PlaneTreeJsonFormat ThirtyPartPlane() {
  const std::string path = std::string(SW_RESOURCE_DIR) + "/../bench/data/Hundred.json";
  PlaneTreeJsonFormat plane = ReadPlaneFile(fs::ReadText(path), "Hundred.json");
  plane.PlaneParts.resize(30);
  std::unordered_set<std::string> kept;
  for (const PlanePartData& p : plane.PlaneParts) kept.insert(p.PartID);
  const auto keep = [&](auto& list) {
    std::erase_if(list, [&](const auto& e) { return !kept.count(e.PartID); });
  };
  keep(plane.LiftParts);
  keep(plane.ThrustParts);
  keep(plane.RudderParts);
  keep(plane.StructuralParts);
  return plane;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void CountFrames(benchmark::State& state) {
  Scene& scene = Engine::Get().ActiveScene();
  double now = 0;
  const auto frame = [&] {
    now += kDt;
    Input::Get().NewFrame(now);
    Engine::Get().Frame(kDt);
  };
  for (int i = 0; i < 10; ++i) frame();  // starts, first layouts, delayed calls of the opening
  long allocations = 0;
  long layoutAllocations = 0;
  double frameTime = 0;
  double layoutTime = 0;
  for (auto _ : state) {
    const long before = bench::Allocations();
    const double start = Now();
    frame();
    const double middle = Now();
    const long afterFrame = bench::Allocations();
    UiSystem::Of(scene).Layout();
    layoutTime += Now() - middle;
    frameTime += middle - start;
    allocations += afterFrame - before;
    layoutAllocations += bench::Allocations() - afterFrame;
  }
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  state.counters["allocations_per_frame"] = static_cast<double>(allocations) / frames;
  state.counters["layout_allocations_per_frame"] = static_cast<double>(layoutAllocations) / frames;
  state.counters["ui_share"] = frameTime > 0 ? layoutTime / frameTime : 0;
}

void BM_FrameAllocations_MainMenu(benchmark::State& state) {
  PrepareGame();
  Engine::Get().LoadSceneNow("MainMenu");
  CountFrames(state);
  Engine::Get().Reset();
}
BENCHMARK(BM_FrameAllocations_MainMenu)->Name("BM_FrameAllocations/MainMenu")->Unit(benchmark::kMicrosecond);

void BM_FrameAllocations_Workshop(benchmark::State& state) {
  PrepareGame();
  Engine::Get().LoadSceneNow("Workshop");
  SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(ThirtyPartPlane(), "");
  ActivePlaneManager::Instance().SetActivePlane(root);
  CountFrames(state);
  Engine::Get().Reset();
}
BENCHMARK(BM_FrameAllocations_Workshop)
    ->Name("BM_FrameAllocations/Workshop30Parts")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
