// The workshop's per-frame work with a 100-part plane in the scene: the camera's touch handling
// (one finger panning while a ghost is held: two obstacle rays and one sphere cast) and the
// placement rules of a held wing ghost (its two check boxes overlapped against the plane).
#include <benchmark/benchmark.h>

#include "BenchPlanes.h"

#include <string>

#include "flight/ActivePlaneManager.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Record.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "shared/CatalogueRecords.h"
#include "shared/GlobalNames.h"
#include "workshop/CameraTouchControl.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/PartCreationControl.h"
#include "workshop/PartPlacer.h"
#include "workshop/UtilsInput.h"

namespace sw {
namespace {

using bench::Catalogue;
using bench::Id;

// 100 shipped parts: a grid of bodies, each with a wing on its back and every fourth with a
// propeller at its nose, all under the first body.
PlaneTreeJsonFormat HundredPartPlane() {
  const PlanePartData body =
      Catalogue<StructuralPartButtonData>(GlobalNames::StructuralButtonsRelativePath, "S_PaperBody")
          .PlanePartButtonData.PlanePartData;
  const LiftPartButtonData wing =
      Catalogue<LiftPartButtonData>(GlobalNames::LiftButtonsRelativePath, "L_PaperWing");
  const ThrustPartButtonData prop =
      Catalogue<ThrustPartButtonData>(GlobalNames::ThrustButtonsRelativePath, "T_RubberProp");
  PlaneTreeJsonFormat plane;
  int n = 0;
  const auto add = [&](PlanePartData p, int parent, Vec2 at) {
    p.PartID = Id(n++);
    p.ParentID = parent < 0 ? "" : Id(parent);
    p.LocalPosition = parent < 0 ? Vec2(0) : at;
    plane.PlaneParts.push_back(p);
    return n - 1;
  };
  for (int cell = 0; n < 100; ++cell) {
    const Vec2 at(1.6f * static_cast<float>(cell % 6), 0.6f * static_cast<float>(cell / 6));
    const int b = add(body, cell == 0 ? -1 : 0, at);
    plane.StructuralParts.push_back({Id(b)});
    if (n < 100) {
      const int w = add(wing.PlanePartButtonData.PlanePartData, b, {0, 0.085f});
      LiftPartData l = wing.LiftPartData;
      l.PartID = Id(w);
      plane.LiftParts.push_back(l);
    }
    if (n < 100 && cell % 4 == 0) {
      const int t = add(prop.PlanePartButtonData.PlanePartData, b, {0.75f, 0});
      ThrustPartData d = prop.ThrustPartData;
      d.PartID = Id(t);
      plane.ThrustParts.push_back(d);
    }
  }
  return plane;
}

class Workshop {
 public:
  Workshop() {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(SW_RESOURCE_DIR);
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(true);
    Screen::SetSize(1280, 720);
    Input::Get().Reset();
    Input::Get().SetScreenSize(1280, 720);
    Scene& scene = Engine::Get().ActiveScene();
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 0.3f, -4});
    cam->AddComponent<Camera>();
    camera = cam->AddComponent<CameraTouchControl>();
    placer = scene.CreateObject("PartPlacer")->AddComponent<PartPlacer>();
    root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(HundredPartPlane(), "bench plane");
    ActivePlaneManager::Instance().SetActivePlane(root);
    Frame();
    const LiftPartButtonData wing =
        Catalogue<LiftPartButtonData>(GlobalNames::LiftButtonsRelativePath, "L_TailPlane");
    ghost = placer->CreateInstantiationGhost(wing.LiftPartData, wing.PlanePartButtonData.PlanePartData);
    ghost->GetTransform().SetPosition({1.6f, -0.15f, 0});  // under the second body: placeable
    CurrentTouchMode::Instance().SetTouchMode(TouchMode::PartPlacing, nullptr);
    Frame();
  }
  ~Workshop() {
    Engine::Get().Reset();
    Input::Get().Reset();
  }
  void Frame() {
    Input::Get().NewFrame(Time::UnscaledTime());
    Engine::Get().Frame(0);
  }

  CameraTouchControl* camera = nullptr;
  PartPlacer* placer = nullptr;
  SceneObject* root = nullptr;
  SceneObject* ghost = nullptr;
};

// One finger dragging on empty space: the ghost test (a sphere cast), the pan and both obstacle
// rays. Bound: 20 µs.
void BM_CameraFrameWithHundredPartPlane(benchmark::State& state) {
  Workshop w;
  Input::Get().FingerDown(0, {1100, 120});
  w.Frame();
  Input::Get().FingerMove(0, {1104, 122});
  Input::Get().NewFrame(Time::UnscaledTime());  // touch 0 is now moving
  for (auto _ : state) {
    w.camera->SetOffset(Vec2(0, 0));
    w.camera->LateUpdate();
  }
}
BENCHMARK(BM_CameraFrameWithHundredPartPlane)->Unit(benchmark::kMicrosecond);

// The held wing ghost's test of where it stands. Bound: 100 µs.
void BM_CreationControlFrameWithHundredPartPlane(benchmark::State& state) {
  Workshop w;
  auto* control = w.ghost->GetComponent<PartCreationControl>();
  for (auto _ : state) {
    control->LateUpdate();
    benchmark::DoNotOptimize(control->InstantiationAllowed());
  }
  state.counters["allowed"] = control->InstantiationAllowed() ? 1 : 0;
}
BENCHMARK(BM_CreationControlFrameWithHundredPartPlane)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
