// The sound and effects of a plane in flight, and the depth-of-field pass.
//
// BM_PlaneEffectsInFlight: a 30-part plane (paper bodies with wings, a rubber-band propeller at
// full throttle) flying through "First Flight", every frame once with the shipped effects (sparks
// and smoke ready on every part, wing-tip streaks and trails, wind and strain sounds, exhaust,
// motor sound, spinning propeller) and once with them taken off the plane. effects_ms is the
// difference per frame (bound: 0.3 ms), allocationsPerFrame counts the frames with effects
// (bound: 0).
//
// BM_DepthOfField/0 and /1: the same level drawn at 1280 × 720 on the software renderer without
// and with the depth-of-field pass, waiting for the GPU each frame; the difference is the pass.
//
// BM_Shadows: the same level at 1280 × 720, each frame drawn twice, without shadows and with
// them (the sun's shadow map and its lookups), waiting for the GPU; shadows_ms is the difference
// per frame and ratio the frame with shadows over the frame without (its floor).
#include <benchmark/benchmark.h>

#include "BenchPlanes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AllocationCounter.h"
#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "level/LevelIntro.h"
#include "plane/PlanePart.h"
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
#include "platform/input/VirtualAxes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Gl.h"
#include "platform/render/PostProcessing.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "shared/CatalogueRecords.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "startup/FirstTimeLaunchSequence.h"

namespace sw {
namespace {

constexpr const char* kLevel = "Level1-1";

using bench::Catalogue;
using bench::Id;

// 14 paper bodies with a wing each under the first, and a rubber-band propeller on the nose.
PlaneTreeJsonFormat ThirtyPartPlane() {
  const ThrustPartButtonData prop =
      Catalogue<ThrustPartButtonData>(GlobalNames::ThrustButtonsRelativePath, "T_RubberProp");
  PlaneTreeJsonFormat plane = bench::PaperBodiesWithWings(14, "BenchEffects");
  for (int n = 28; n < 30; ++n) {
    PlanePartData p = prop.PlanePartButtonData.PlanePartData;
    p.PartID = Id(n);
    p.ParentID = Id(0);
    p.LocalPosition = Vec2(0.4f + 0.01f * static_cast<float>(n - 28), 0);
    p.UIAxisName = "HorizontalStick2";
    plane.PlaneParts.push_back(p);
    ThrustPartData t = prop.ThrustPartData;
    t.PartID = Id(n);
    plane.ThrustParts.push_back(t);
  }
  return plane;
}

void PrepareGame() {
  bench::PrepareLevelGame();
}
void Frame() {
  bench::LevelFrame();
}

// The level with the plane flying at full throttle, the intro already seen. Returns its root.
SceneObject* FlyingPlane() {
  const PlaneTreeJsonFormat plane = ThirtyPartPlane();
  PlaneTreePersistence::Instance().SavePlane(plane);
  LastPlaneTracker::LastPlane() = LastPlaneState(plane);
  LevelIntro::LastPlayedLevel() = kLevel;
  Engine::Get().LoadSceneNow(kLevel);
  Frame();
  Frame();
  SceneObject* root = ActivePlaneManager::Instance().GetActivePlane().root;
  if (!root) return nullptr;
  root->GetTransform().SetPosition(Vec3(-32, 16, 0));
  ActivePlaneManager::Instance().SimulatePhysics(true, Vec2(14, 0), root, true);
  EventAggregator::Instance().PlaneLaunchedEvent.Invoke(root);
  VirtualAxes::Set("HorizontalStick2", 1);
  return root;
}

void Relaunch(SceneObject* root) {
  root->GetTransform().SetPositionAndRotation(Vec3(-32, 16, 0), Quat(1, 0, 0, 0));
  if (Rigidbody* body = root->GetComponent<Rigidbody>()) {
    body->SetVelocity(Vec3(14, 0, 0));
    body->SetAngularVelocity(Vec3(0));
  }
}

// Microseconds per frame over `frames` frames of flight, relaunching out of the timing.
double TimeFrames(SceneObject* root, int frames, long* allocations) {
  double total = 0;
  const long before = bench::Allocations();
  long paused = 0;
  for (int i = 0; i < frames; ++i) {
    const Vec3 p = root->GetTransform().Position();
    if (p.y < 3 || p.x > -8) {
      const long a = bench::Allocations();
      Relaunch(root);
      paused += bench::Allocations() - a;
    }
    const auto start = std::chrono::steady_clock::now();
    Frame();
    total += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  if (allocations) *allocations = bench::Allocations() - before - paused;
  return total / frames;
}

void BM_PlaneEffectsInFlight(benchmark::State& state) {
  PrepareGame();
  SceneObject* root = FlyingPlane();
  if (!root) {
    state.SkipWithError("no plane in the level");
    return;
  }
  for (int i = 0; i < 60; ++i) Frame();  // effects started, buffers filled
  Handle<SceneObject> alive(root);
  int parts = 0;
  root->VisitSubtree([&](SceneObject& o) {
    parts += o.GetComponent<PlanePart>() ? 1 : 0;
    return true;
  });
  state.counters["parts"] = parts;
  double with = 0, without = 0;
  long allocations = 0;
  int rounds = 0;
  for (auto _ : state) {
    with += TimeFrames(root, 200, &allocations);
    ++rounds;
  }
  state.counters["allocationsPerFrame"] = static_cast<double>(allocations) / 200.0;
  if (!alive.Get()) {
    state.SkipWithError("the plane was destroyed in flight");
    return;
  }
  // Every effect off the plane: the effect children of each part (the propeller's spinner stays,
  // with nothing left to turn but its mesh).
  std::vector<SceneObject*> effects;
  root->VisitSubtree([&](SceneObject& o) {
    const std::string& name = o.Name();
    if (name == "FX" || name == "Airflow" || name == "Exhaust" || name == "Motor") effects.push_back(&o);
    return true;
  });
  for (SceneObject* o : effects) Engine::Get().ActiveScene().DestroyImmediate(o);
  for (int i = 0; i < 20; ++i) Frame();
  long allocationsWithout = 0;
  for (int r = 0; r < rounds; ++r) without += TimeFrames(root, 200, &allocationsWithout);
  state.counters["allocationsPerFrameWithoutEffects"] = static_cast<double>(allocationsWithout) / 200.0;
  state.counters["frame_with_ms"] = with / rounds / 1000;
  state.counters["frame_without_ms"] = without / rounds / 1000;
  state.counters["effects_ms"] = (with - without) / rounds / 1000;
  state.counters["bound_effects_ms"] = 0.3;
  Engine::Get().Reset();
}
BENCHMARK(BM_PlaneEffectsInFlight)->Iterations(5)->Unit(benchmark::kMillisecond);

// The level with its plane in flight, drawn into an offscreen window kept in `window`; none (and
// the benchmark skipped) without a GL context or a plane.
SceneObject* FlyingPlaneDrawn(benchmark::State& state, std::unique_ptr<Window>& window) {
  PrepareGame();
  std::string why;
  window = Window::TryOpenOffscreen(1280, 720, &why);
  if (!window) {
    state.SkipWithError(("no GL context: " + why).c_str());
    return nullptr;
  }
  SceneObject* root = FlyingPlane();
  if (!root) state.SkipWithError("no plane in the level");
  return root;
}

void BM_DepthOfField(benchmark::State& state) {
  std::unique_ptr<Window> window;
  SceneObject* root = FlyingPlaneDrawn(state, window);
  if (!root) return;
  const bool withBlur = state.range(0) != 0;
  for (int i = 0; i < 5; ++i) {
    Frame();
    PostProcessing::DepthOfField().enabled = withBlur;
    Renderer::Render(Engine::Get().ActiveScene());
    glFinish();
  }
  double drawn = 0;
  int frames = 0;
  for (auto _ : state) {
    const Vec3 p = root->GetTransform().Position();
    if (p.y < 3 || p.x > -8) Relaunch(root);
    Frame();
    PostProcessing::DepthOfField().enabled = withBlur;
    const auto start = std::chrono::steady_clock::now();
    Renderer::Render(Engine::Get().ActiveScene());
    glFinish();
    drawn += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  }
  state.counters["render_ms"] = drawn / frames;
  state.counters["depth_of_field"] = withBlur ? 1 : 0;
  Engine::Get().Reset();
}
BENCHMARK(BM_DepthOfField)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_Shadows(benchmark::State& state) {
  std::unique_ptr<Window> window;
  SceneObject* root = FlyingPlaneDrawn(state, window);
  if (!root) return;
  const auto draw = [](bool shadows) {
    PostProcessing::DepthOfField().enabled = false;
    PostProcessing::Shadows().enabled = shadows;
    const auto start = std::chrono::steady_clock::now();
    Renderer::Render(Engine::Get().ActiveScene());
    glFinish();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  for (int i = 0; i < 5; ++i) {
    Frame();
    draw(true);
    draw(false);
  }
  double with = 0, without = 0;
  int frames = 0;
  for (auto _ : state) {
    const Vec3 p = root->GetTransform().Position();
    if (p.y < 3 || p.x > -8) Relaunch(root);
    Frame();
    without += draw(false);
    with += draw(true);
    ++frames;
  }
  state.counters["frame_without_ms"] = without / frames;
  state.counters["frame_with_ms"] = with / frames;
  state.counters["shadows_ms"] = (with - without) / frames;
  state.counters["ratio"] = with / without;
  std::printf("shadows: %.2f ms with, %.2f ms without (floor), ratio %.2f\n", with / frames, without / frames,
              with / without);
  PostProcessing::Reset();
  Engine::Get().Reset();
}
BENCHMARK(BM_Shadows)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
