// The tutorials' cost in the workshop tutorial scene: a step change (the step sound, the text,
// every button of the table hidden, one shown, the highlight moved onto it) against its bound of
// 0.2 ms, and a frame of waiting (the highlight following its widget), which must allocate
// nothing. The floor beside the step change is the bare work of its widgets: the text assigned
// and the table's objects switched off and one on.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Scene.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Text.h"
#include "startup/FirstTimeLaunchSequence.h"
#include "tutorials/WorkshopTutorial.h"

namespace sw {
namespace {

constexpr double kStepBoundMs = 0.2;
constexpr const char* kText =
    "When placing a new part you can adjust dimensions with the scale sliders. Try it out! Part proportions "
    "will "
    "affect flight properties, weight and durability.";
constexpr ButtonType kTable[] = {ButtonType::StructuralTab,     ButtonType::LiftTab,
                                 ButtonType::RudderTab,         ButtonType::ThrustTab,
                                 ButtonType::RepairButton,      ButtonType::PurchasePlaneButton,
                                 ButtonType::SellPartButton,    ButtonType::ConfirmButton,
                                 ButtonType::CancelButton,      ButtonType::ConfirmPurchaseButton,
                                 ButtonType::PartScalingPanel,  ButtonType::ModifyPartButton,
                                 ButtonType::SelectLevelButton, ButtonType::PlanesTab};

class TutorialScene {
 public:
  TutorialScene() {
    Log::SetEchoToStderr(false);
    Resources::SetRoot(SW_RESOURCE_DIR);
    std::string pattern = (std::filesystem::temp_directory_path() / "skywright-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    PersistentDirectory::Set(folder_);
    PreferenceStore::Reopen(fs::Join(folder_, "preferences.sqlite"));
    Engine::Get().Reset();
    Engine::Get().SetFixedStepMode(true);
    Screen::SetSize(1280, 720);
    Input::Get().Reset();
    FirstTimeLaunchSequence::LaunchReset();
    Engine::Get().LoadSceneNow("WorkshopTutorial");
    for (int i = 0; i < 3; ++i) Frame();
    tutorial = Engine::Get().ActiveScene().FindComponent<WorkshopTutorial>(true);
  }
  ~TutorialScene() {
    Engine::Get().Reset();
    PreferenceStore::Reopen(fs::Join(folder_, "closed.sqlite"));
    PersistentDirectory::Set("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  void Frame() {
    Input::Get().NewFrame(Time::UnscaledTime());
    Engine::Get().Frame(0);
  }
  std::string folder_;
  WorkshopTutorial* tutorial = nullptr;
};

void BM_TutorialStepChange(benchmark::State& state) {
  TutorialScene s;
  WorkshopTutorial& t = *s.tutorial;
  for (auto _ : state) {
    t.BeginStep("ScaleStructStep", kText);
    t.DisableAllButtons();
    t.ShowButton(ButtonType::ConfirmButton, true);
    t.HighlightUIPoint(t.ButtonObject(ButtonType::ConfirmButton));
  }
  state.counters["bound_ms"] = kStepBoundMs;
}
BENCHMARK(BM_TutorialStepChange)->Unit(benchmark::kMicrosecond);

void BM_FloorStepWidgets(benchmark::State& state) {
  TutorialScene s;
  WorkshopTutorial& t = *s.tutorial;
  Text* text = t.instructionTextBox.Get();
  for (auto _ : state) {
    text->text.assign(kText);
    for (ButtonType b : kTable)
      if (SceneObject* o = t.ButtonObject(b)) o->SetActive(false);
    if (SceneObject* o = t.ButtonObject(ButtonType::ConfirmButton)) o->SetActive(true);
  }
}
BENCHMARK(BM_FloorStepWidgets)->Unit(benchmark::kMicrosecond);

// The tutorial's own part of a frame while it waits with the highlight on a widget.
void BM_TutorialWaitingFrame(benchmark::State& state) {
  TutorialScene s;
  WorkshopTutorial& t = *s.tutorial;
  t.HighlightUIPoint(t.ButtonObject(ButtonType::StructuralTab));
  t.LateUpdate();
  const long before = bench::Allocations();
  std::int64_t frames = 0;
  for (auto _ : state) {
    t.LateUpdate();
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_TutorialWaitingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sw

BENCHMARK_MAIN();
