// The main menu's costs: the game's own CPU work for one frame of the menu with its premade plane
// on show (scene, UI layout and touch routing, a hit test, the widgets' ImGui draw lists; no GL),
// hit-testing one touch against 500 buttons, and a whole headless frame at 1280 × 720 on the
// software renderer through SDL's offscreen driver (skipped when no GL context can be had).
#include <benchmark/benchmark.h>
#include <imgui.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Storage.h"
#include "platform/input/Input.h"
#include "platform/render/EventPump.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFont.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRuntime.h"
#include "platform/ui/UiSystem.h"
#include "ui/MenuPlaneShowcase.h"

namespace sw {
namespace {

constexpr int kWidth = 1280;  // px, a phone held landscape
constexpr int kHeight = 720;
constexpr float kDt = 1.0f / 60;  // s per frame

// A throw-away persistent folder (preferences), silent sound and a 1280 × 720 screen.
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
  Screen::SetSize(kWidth, kHeight);
  Engine::Get().Reset();
  Input::Get().Reset();
}

// Builds this frame's ImGui draw lists for the scene's widgets, as the overlay pass does before
// handing them to GL; the number of vertices.
int BuildDrawLists(Scene& scene) {
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(kWidth, kHeight);
  io.DeltaTime = kDt;
  ImGui::NewFrame();
  UiPainter painter(*ImGui::GetBackgroundDrawList());
  UiSystem::Of(scene).Draw(painter);
  ImGui::Render();
  return ImGui::GetDrawData()->TotalVtxCount;
}

// One menu frame of the game's own work: input, the scene's frame (components, UI layout and
// touch routing), the hit test a touch asks for, and the widgets' draw lists.
void BM_MenuFrameCpu(benchmark::State& state) {
  PrepareGame();
  UiFont::Ensure();
  Engine::Get().LoadSceneNow("MainMenu");
  Scene& scene = Engine::Get().ActiveScene();
  double now = 0;
  int vertices = 0;
  bool hit = false;
  for (auto _ : state) {
    now += kDt;
    Input::Get().NewFrame(now);
    Engine::Get().Frame(kDt);
    hit = UiSystem::Of(scene).IsPointerOverUI(Vec2(230, 400));  // over the menu's buttons
    vertices = BuildDrawLists(scene);
    benchmark::DoNotOptimize(hit);
  }
  auto* showcase = scene.FindComponent<MenuPlaneShowcase>();
  state.counters["plane_on_show"] = showcase && showcase->ShownPlane() ? 1 : 0;
  state.counters["ui_vertices"] = vertices;
  state.counters["pointer_over_ui"] = hit;
  Engine::Get().Reset();
}
BENCHMARK(BM_MenuFrameCpu)->Unit(benchmark::kMicrosecond);

// A canvas of `n` buttons (image + button) in a grid of 40 × 40 canvas-unit cells filling the
// screen; the scene has run one frame.
void MakeButtonGrid(int n) {
  PrepareGame();
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  constexpr int kColumns = 32;
  for (int i = 0; i < n; ++i) {
    SceneObject* o = scene.CreateObject("Button" + std::to_string(i), &canvas->GetTransform());
    auto* r = o->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = Vec2(0);
    r->pivot = Vec2(0);
    r->anchoredPosition = Vec2(static_cast<float>(i % kColumns) * 40, static_cast<float>(i / kColumns) * 40);
    r->sizeDelta = Vec2(36, 36);
    o->AddComponent<Image>();
    o->AddComponent<Button>();
  }
  Input::Get().NewFrame(kDt);
  Engine::Get().Frame(kDt);
}

// Every widget under one touch (RaycastAll lays the canvas out first, as each hit test does).
void BM_RaycastAll(benchmark::State& state) {
  MakeButtonGrid(static_cast<int>(state.range(0)));
  UiSystem& ui = UiSystem::Of(Engine::Get().ActiveScene());
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = ui.RaycastAll(Vec2(618, 378)).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  Engine::Get().Reset();
}
BENCHMARK(BM_RaycastAll)->Arg(500)->Unit(benchmark::kMicrosecond);

// The game's question for a touch that is not on a widget: it must look at every one.
void BM_IsPointerOverUIMiss(benchmark::State& state) {
  MakeButtonGrid(static_cast<int>(state.range(0)));
  UiSystem& ui = UiSystem::Of(Engine::Get().ActiveScene());
  bool over = true;
  for (auto _ : state) {
    over = ui.IsPointerOverUI(Vec2(38, 38));  // in the gap between four buttons
    benchmark::DoNotOptimize(over);
  }
  state.counters["over"] = over;
  Engine::Get().Reset();
}
BENCHMARK(BM_IsPointerOverUIMiss)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same touch against 500 labelled buttons in 16 lists (vertical groups), as the shop's pages
// are: each hit test first checks whether anything the lists read has changed (nothing has).
void BM_RaycastAllInLists(benchmark::State& state) {
  PrepareGame();
  Scene& scene = Engine::Get().ActiveScene();
  SceneObject* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<RectTransform>();
  canvas->AddComponent<Canvas>();
  constexpr int kLists = 16;
  std::vector<SceneObject*> lists;
  for (int l = 0; l < kLists; ++l) {
    SceneObject* list = scene.CreateObject("List" + std::to_string(l), &canvas->GetTransform());
    auto* r = list->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = r->pivot = Vec2(0);
    r->anchoredPosition = Vec2(static_cast<float>(l) * 80, 0);
    r->sizeDelta = Vec2(76, 720);
    list->AddComponent<VerticalLayoutGroup>()->spacing = 4;
    lists.push_back(list);
  }
  for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
    SceneObject* o = scene.CreateObject("Button" + std::to_string(i), &lists[i % kLists]->GetTransform());
    o->AddComponent<RectTransform>()->sizeDelta = Vec2(76, 18);
    o->AddComponent<Image>();
    o->AddComponent<Button>();
    SceneObject* label = scene.CreateObject("Text", &o->GetTransform());
    label->AddComponent<RectTransform>()->StretchToParent();
    label->AddComponent<Text>()->text = "Part " + std::to_string(i);
  }
  Input::Get().NewFrame(kDt);
  Engine::Get().Frame(kDt);
  UiSystem& ui = UiSystem::Of(scene);
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = ui.RaycastAll(Vec2(618, 378)).size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["layouts"] = static_cast<double>(ui.LayoutRuns());
  Engine::Get().Reset();
}
BENCHMARK(BM_RaycastAllInLists)->Arg(500)->Unit(benchmark::kMicrosecond);

// A whole headless frame of the menu as the game runs it (events, input, engine frame, 3D pass,
// widgets, present) on the software renderer; the median and 95th percentile of the frames.
void BM_HeadlessMenuFrame(benchmark::State& state) {
  PrepareGame();
  std::string why;
  std::unique_ptr<Window> window = Window::TryOpenOffscreen(kWidth, kHeight, &why);
  if (!window) {
    state.SkipWithError(("no GL context: " + why).c_str());
    return;
  }
  Engine::Get().LoadSceneNow("MainMenu");
  std::vector<double> frames;
  {
    UiRuntime ui;
    for (int i = 0; i < 3; ++i) {  // first frames upload meshes, textures and the font atlas
      EventPump::Pump();
      ui.BeforeFrame();
      Engine::Get().Frame(kDt);
      Renderer::Render(Engine::Get().ActiveScene());
      Renderer::Present();
    }
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      EventPump::Pump();
      ui.BeforeFrame();
      Engine::Get().Frame(kDt);
      Renderer::Render(Engine::Get().ActiveScene());
      ui.AfterRender();
      Renderer::Present();
      frames.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    Engine::Get().Reset();
  }
  std::sort(frames.begin(), frames.end());
  auto at = [&frames](double q) {
    return frames[static_cast<std::size_t>(q * static_cast<double>(frames.size() - 1))];
  };
  state.counters["median_ms"] = at(0.5);
  state.counters["p95_ms"] = at(0.95);
  state.counters["draw_calls"] = Renderer::LastStats().drawCalls;
}
BENCHMARK(BM_HeadlessMenuFrame)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
