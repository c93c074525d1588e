// A level's per-frame cost and its loading, on the shipped "First Flight" scene: a 30-part plane
// in flight with 20 pickups, 10 destructible targets and the flight interface; the load from the
// request (or from the tap on its button in the level selection) to the first frame; and how much
// faster than real time a headless play runs.
#include <benchmark/benchmark.h>

#include "BenchPlanes.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "flight/ActivePlaneManager.h"
#include "flight/DamageableObject.h"
#include "flight/LastPlaneTracker.h"
#include "level/LevelIntro.h"
#include "level/LevelPlay.h"
#include "level/LevelTargets.h"
#include "level/Pickups.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Record.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "shared/CatalogueRecords.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "ui/LevelGO.h"

namespace sw {
namespace {

constexpr const char* kLevel = "Level1-1";

using bench::Catalogue;
using bench::Id;

// 30 shipped parts: a row of paper bodies, each with a wing on its back, all under the first.
PlaneTreeJsonFormat ThirtyPartPlane() {
  return bench::PaperBodiesWithWings(15, "BenchThirty");
}

void PrepareGame() {
  bench::PrepareLevelGame();
}
void Frame() {
  bench::LevelFrame();
}

// The level with the 30-part plane as the player's plane, the intro already seen.
void LoadLevel() {
  const PlaneTreeJsonFormat plane = ThirtyPartPlane();
  PlaneTreePersistence::Instance().SavePlane(plane);
  LastPlaneTracker::LastPlane() = LastPlaneState(plane);
  LevelIntro::LastPlayedLevel() = kLevel;
  Engine::Get().LoadSceneNow(kLevel);
}

// One frame of the level in flight (one 0.02 s physics step): every component's update, the
// plane's per-part forces and the step, the camera follow, pickups turning, the interface.
// Bound: 1 ms, no allocation once flying.
void BM_LevelFrameThirtyPartPlaneInFlight(benchmark::State& state) {
  PrepareGame();
  LoadLevel();
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* extras = scene.CreateObject("BenchExtras");
  for (int i = 0; i < 20; ++i) {
    SceneObject* p = scene.CreateObject("Pickup", &extras->GetTransform());
    p->GetTransform().SetPosition(Vec3(-45.f + 4.5f * static_cast<float>(i), 28, 0));
    p->AddComponent<SphereCollider>()->SetRadius(1);
    p->AddComponent<RewardPickup>();
  }
  for (int i = 0; i < 10; ++i) {
    SceneObject* t = scene.CreateObject("Target", &extras->GetTransform());
    t->GetTransform().SetPosition(Vec3(-40.f + 9.f * static_cast<float>(i), 1, 6));
    t->AddComponent<BoxCollider>()->SetSize(Vec3(1));
    t->AddComponent<DamageableObject>();
    t->AddComponent<RewardDestructible>();
  }
  Frame();
  Frame();
  SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  if (!root) {
    state.SkipWithError("no plane in the level");
    return;
  }
  const auto relaunch = [root] {
    root->GetTransform().SetPositionAndRotation(Vec3(-32, 16, 0), Quat(1, 0, 0, 0));
    if (Rigidbody* body = root->GetComponent<Rigidbody>()) {
      body->SetVelocity(Vec3(14, 0, 0));
      body->SetAngularVelocity(Vec3(0));
    }
  };
  root->GetTransform().SetPosition(Vec3(-32, 16, 0));
  ActivePlaneManager::Instance().SimulatePhysics(true, Vec2(14, 0), root, true);
  EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root);
  for (int i = 0; i < 50; ++i) Frame();  // every lazy buffer filled
  if (!root->ActiveInHierarchy()) state.SkipWithError("the plane left the level");
  const long before = bench::Allocations();
  long frames = 0;
  for (auto _ : state) {
    const Vec3 p = root->GetTransform().Position();
    if (p.y < 3 || p.x > -8) {  // short of the end zone, which would take the plane away
      state.PauseTiming();
      relaunch();
      state.ResumeTiming();
    }
    Frame();
    ++frames;
  }
  if (!root->ActiveInHierarchy()) state.SkipWithError("the plane left the level");
  state.counters["allocationsPerFrame"] =
      frames ? static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames) : 0;
  Engine::Get().Reset();
}
BENCHMARK(BM_LevelFrameThirtyPartPlaneInFlight)->Unit(benchmark::kMicrosecond);

// From asking for the level to its first frame done. Bound: 100 ms.
void BM_LevelLoadToFirstFrame(benchmark::State& state) {
  PrepareGame();
  const PlaneTreeJsonFormat plane = ThirtyPartPlane();
  PlaneTreePersistence::Instance().SavePlane(plane);
  for (auto _ : state) {
    LastPlaneTracker::LastPlane() = LastPlaneState(plane);
    LevelIntro::LastPlayedLevel().clear();
    Engine::Get().LoadSceneNow(kLevel);
    Frame();
  }
  Engine::Get().Reset();
}
BENCHMARK(BM_LevelLoadToFirstFrame)->Unit(benchmark::kMillisecond);

// From the tap on the level's button in the workshop's level selection to the level's first frame
// done: the button's checks, the scene swap (the workshop torn down, the level built, the
// player's plane made) and the first frame. Bound: 100 ms, as for the load alone.
void BM_LevelSelectionToFirstFrame(benchmark::State& state) {
  PrepareGame();
  const PlaneTreeJsonFormat plane = ThirtyPartPlane();
  PlaneTreePersistence::Instance().SavePlane(plane);
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LastPlaneTracker::LastPlane() = LastPlaneState(plane);
    LevelIntro::LastPlayedLevel().clear();
    Engine::Get().LoadSceneNow("Workshop");
    Frame();
    Frame();
    LevelGO* button = nullptr;
    for (LevelGO* b : Engine::Get().ActiveScene().FindComponents<LevelGO>(true))
      if (b->Name == kLevel) button = b;
    if (!button) {
      state.SkipWithError("the workshop's level selection has no button for the level");
      break;
    }
    state.ResumeTiming();
    button->OnClick();
    for (int i = 0; i < 10 && Engine::Get().ActiveScene().Name() != kLevel; ++i, ++frames) Frame();
    Frame();  // the level's first frame
    ++frames;
    if (Engine::Get().ActiveScene().Name() != kLevel) {
      state.SkipWithError("the tap did not lead to the level");
      break;
    }
  }
  state.counters["framesToFirstLevelFrame"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  Engine::Get().Reset();
}
BENCHMARK(BM_LevelSelectionToFirstFrame)->Unit(benchmark::kMillisecond);

// A headless play of 60 seconds of the level (intro tap, a throw that lands and rests, the level
// running on to the end of its time): game seconds per wall second. Bound: 300 × real time.
void BM_PlaySixtySeconds(benchmark::State& state) {
  PrepareGame();
  LevelPlayOptions options;
  options.level = kLevel;
  options.plane = bench::ShippedPlane("Dart");
  options.seconds = 60;  // no throw: the level runs its whole minute
  double gameSeconds = 0;
  for (auto _ : state) {
    const double start = Time::GameTime();
    benchmark::DoNotOptimize(LevelPlay::Run(options));
    gameSeconds += Time::GameTime() - start;
  }
  state.counters["gameSecondsPerSecond"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  Engine::Get().Reset();
}
BENCHMARK(BM_PlaySixtySeconds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
