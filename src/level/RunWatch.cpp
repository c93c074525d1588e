#include "level/RunWatch.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "level/FlightRecorder.h"
#include "level/LevelExit.h"
#include "level/LevelIntro.h"
#include "level/RestartLevelButtonLogic.h"
#include "level/ShootLaunchControl.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "shared/RunWatchRequest.h"

namespace sw {

SW_REGISTER_COMPONENT(RunWatch)

namespace {
constexpr float kWatchStep = 0.02f;  // s, the level's fixed step, as the run was flown

// What the game was before the watch began, kept across its restarts and put back when it ends.
struct BeforeWatch {
  bool taken = false;
  bool fixedStepMode = false;
  float fixedDeltaTime = kWatchStep;
  std::optional<LastPlaneState> lastPlane;
};
BeforeWatch& Before() {
  static BeforeWatch before;
  return before;
}
// A moment to go to in the level loaded again for it: an earlier one than the watch showed.
struct SeekAcross {
  std::string level;
  RunKind kind = RunKind::Best;
  std::uint32_t step = 0;
  bool paused = false;
};
std::optional<SeekAcross>& PendingSeek() {
  static std::optional<SeekAcross> pending;
  return pending;
}
Handle<RunWatch>& CurrentWatch() {
  static Handle<RunWatch> current;
  return current;
}
void ShowObject(SceneObject* o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
}  // namespace

void RunWatch::Reflect(FieldVisitor& v) {
  v("bar", bar);
  v("titleText", titleText);
  v("timeText", timeText);
  v("scrubber", scrubber);
  v("pauseButton", pauseButton);
  v("pauseText", pauseText);
  v("restartButton", restartButton);
  v("backButton", backButton);
  v("problemPanel", problemPanel);
  v("problemText", problemText);
  v("controlsPath", controlsPath);
  v("endWatchButton", endWatchButton);
}

void RunWatch::Reset() {
  Before() = BeforeWatch{};
  PendingSeek().reset();
  CurrentWatch() = Handle<RunWatch>();
  RunWatchRequest::Reset();
}

RunWatch* RunWatch::Current() {
  return CurrentWatch().Get();
}

std::string RunWatch::TimeLabel(std::uint32_t shownSteps, std::uint32_t totalSteps, float stepSeconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f s / %.1f s", static_cast<double>(shownSteps) * stepSeconds,
                static_cast<double>(totalSteps) * stepSeconds);
  return text;
}

void RunWatch::Awake() {
  Scene* scene = GetScene();
  if (!scene) return;
  std::optional<RunWatchRequest::Request> request = RunWatchRequest::Take(scene->Name());
  if (!request) {
    PendingSeek().reset();
    return;  // a level played as usual
  }
  request_ = *request;
  // The level is watched from its first frame on: exactly one fixed step per frame, as the run
  // was flown, and the recorder counts from the same first step.
  BeforeWatch& before = Before();
  Engine& engine = Engine::Get();
  if (!before.taken) {
    before.taken = true;
    before.fixedStepMode = engine.FixedStepMode();
    before.fixedDeltaTime = Time::FixedDeltaTime();
    before.lastPlane = LastPlaneTracker::LastPlane();
  }
  engine.SetFixedStepMode(true);
  Time::SetFixedDeltaTime(kWatchStep);
  Time::SetTimeScale(1);
  RunWatchRequest::SetWatching(true);
  watching_ = true;
  CurrentWatch() = Handle<RunWatch>(this);
  LevelIntro::LastPlayedLevel() = scene->Name();  // the intro skips itself, as on a restart
  try {
    const std::string path = RunWatchRequest::RunPath(request_.level, request_.kind);
    FlightRecord run = FlightRecord::ReadFile(path);
    if (run.level != scene->Name())
      throw FlightRecordError("the run was flown in '" + run.level + "', not in this level");
    run_ = std::move(run);
    feed_ = std::make_unique<RunFeed>(*run_);
    if (const std::optional<SeekAcross>& seek = PendingSeek();
        seek && seek->level == request_.level && seek->kind == request_.kind) {
      seekTo_ = std::min(seek->step, run_->flightSteps);
      paused_ = seek->paused;
    }
  } catch (const std::exception& e) {
    problem_ = std::string("This run cannot be shown: ") + e.what();
    Log::Warning(problem_);
  }
}

void RunWatch::Start() {
  if (Button* b = endWatchButton.Get()) {
    ShowObject(&b->Object(), false);
    Listen(b->onClick, [this] { WatchBestRun(); });
  }
  if (!watching_) {
    ShowObject(bar.Get(), false);
    Listen(EventAggregator::Instance().LevelEndedEvent, [this](bool) { levelEnded_ = true; });
    return;
  }
  ShowObject(bar.Get(), true);
  if (!controlsPath.empty()) ShowObject(GetScene()->Find(controlsPath, true), false);
  if (Button* b = pauseButton.Get()) Listen(b->onClick, [this] { TogglePause(); });
  if (Button* b = restartButton.Get()) Listen(b->onClick, [this] { RestartWatch(); });
  if (Button* b = backButton.Get()) Listen(b->onClick, [this] { Back(); });
  // The flight ends when the run ends, not when the plane stops: no restart offer.
  if (RestartLevelButtonLogic* restart = GetScene()->FindComponent<RestartLevelButtonLogic>())
    restart->SetEnabled(false);
  if (Text* title = titleText.Get()) {
    title->text = std::string(RunWatchRequest::KindLabel(request_.kind)) + " run";
  }
  if (Slider* s = scrubber.Get()) {
    s->minValue = 0;
    s->maxValue = run_ ? static_cast<float>(run_->flightSteps) : 0.f;
    s->wholeNumbers = true;
    s->SetValueWithoutNotify(0);
    s->interactable = run_.has_value();
    Listen(s->onValueChanged, [this](float) { scrubMoved_ = true; });
  }
  if (!problem_.empty())
    ShowProblem(problem_);
  else
    SetPaused(paused_);
  PendingSeek().reset();
}

SceneObject* RunWatch::SpawnWatchedPlane(Vec2 spawnPosition) {
  RunWatch* watch = Current();
  if (!watch || !watch->run_) return nullptr;
  try {
    PlaneTreePersistence& store = PlaneTreePersistence::Instance();
    store.planePartIDMapping.clear();
    SceneObject* root = store.CreatePlaneFromJsonFormat(watch->run_->plane, "the run's plane");
    ActivePlaneManager& manager = ActivePlaneManager::Instance();
    manager.DeleteActivePlane();
    manager.SetActivePlane(root, watch->run_->plane.PlanePresentationData);
    root->GetTransform().SetPositionAndRotation(Vec3(spawnPosition, 0), QuatFromZ(0));
    return root;
  } catch (const std::exception& e) {
    watch->ShowProblem(std::string("This run's plane cannot be built: ") + e.what());
    watch->run_.reset();
    watch->feed_.reset();
    return nullptr;
  }
}

void RunWatch::ShowProblem(const std::string& problem) {
  problem_ = problem;
  Log::Warning(problem);
  if (Text* t = problemText.Get()) t->text = problem;
  ShowObject(problemPanel.Get(), true);
  if (Button* b = pauseButton.Get()) b->interactable = false;
  if (Button* b = restartButton.Get()) b->interactable = false;
  if (Slider* s = scrubber.Get()) s->interactable = false;
  seekTo_.reset();
  SetPaused(true);
}

void RunWatch::FixedUpdate() {
  // The axes of this step, before anything of the plane reads them in the step or the frame.
  if (!run_ || !released_ || ended_) return;
  feed_->FeedStep(fedSteps_);
  ++fedSteps_;
}

void RunWatch::Update() {
  if (watching_ && !run_) {
    // A run that cannot be shown: the level stands, and the player's plane is not thrown either.
    if (ShootLaunchControl* launch = GetScene()->FindComponent<ShootLaunchControl>();
        launch && launch->Enabled())
      launch->SetEnabled(false);
    return;
  }
  if (!run_) {
    // A level played as usual: "Watch" stands beside the end dialog while the level has a run.
    if (Button* b = endWatchButton.Get()) {
      bool shown = false;
      if (!RunWatchRequest::Watching()) {
        // The level's end dialog, or the restart panel of a flight that stopped or left the area.
        const ConfirmationDialog* dialog = levelEnded_ ? ConfirmationDialog::Instance() : nullptr;
        const RestartLevelButtonLogic* restart = GetScene()->FindComponent<RestartLevelButtonLogic>();
        const GuiHider* panel = restart ? restart->hider.Get() : nullptr;
        const bool ended = (dialog && dialog->IsOpen()) ||
                           (restart && restart->LastEndReason() != RestartLevelButtonLogic::EndReason::None &&
                            panel && panel->IsShowing());
        shown = ended && RunWatchRequest::HasRun(GetScene()->Name(), RunKind::Best);
      }
      ShowObject(&b->Object(), shown);
    }
    return;
  }
  if (!recorder_.Get() || !launch_.Get()) {
    if (ShootLaunchControl* launch = GetScene()->FindComponent<ShootLaunchControl>()) {
      launch_ = Handle<ShootLaunchControl>(launch);
      // The throw is the run's: no touch picks the plane up.
      launch->SetEnabled(false);
      if (FlightRecorder* recorder = launch->Object().GetComponent<FlightRecorder>()) {
        recorder_ = Handle<FlightRecorder>(recorder);
        recorder->ExpectReplay(run_->flightSteps);
      }
    }
  }
  FlightRecorder* recorder = recorder_.Get();
  if (!recorder || !launch_.Get()) {
    if (problem_.empty()) ShowProblem("This level has no launch point to fly the run from.");
    return;
  }
  if (released_ || releaseAsked_ || !problem_.empty()) return;
  if (recorder->SceneSteps() > run_->launchStep)
    return ShowProblem("This run lets the plane go before the level is ready.");
  if (recorder->SceneSteps() != run_->launchStep) return;
  // Let go where the throw let go: after this frame's fixed step and updates, with the routines.
  releaseAsked_ = true;
  Invoke("WatchRelease", 0, [this] {
    ShootLaunchControl* launch = launch_.Get();
    FlightRecorder* r = recorder_.Get();
    if (!run_ || !launch || !r) return;
    const std::string failure = RunFeed::Release(*run_, *launch, *r);
    if (!failure.empty()) return ShowProblem("This run cannot be shown: " + failure);
    released_ = true;
  });
}

void RunWatch::LateUpdate() {
  if (!run_) return;
  if (released_ && !ended_) {
    const FlightRecorder* recorder = recorder_.Get();
    if ((recorder && recorder->Finished()) || fedSteps_ >= run_->flightSteps) {
      ended_ = true;
      if (recorder && recorder->Finished() && recorder->Finished()->hash != run_->hash)
        Log::Warning("The watched run ended away from where it was flown to (" + recorder->Finished()->hash +
                     ", recorded " + run_->hash + ")");
      SetPaused(true);
    }
  }
  // Let go of the scrubber (or tapped on it, touches being taken after the updates): the watch
  // goes where it was left.
  if (Slider* s = scrubber.Get(); s && scrubMoved_ && !s->IsPressed()) {
    scrubMoved_ = false;
    SeekTo(static_cast<std::uint32_t>(std::max(s->value, 0.f)));
  }
  ContinueSeek();
  // While the knob is held the time follows it; else the knob follows the flight.
  Slider* s = scrubber.Get();
  const bool held = s && s->IsPressed();
  const std::uint32_t shown = held ? static_cast<std::uint32_t>(std::max(s->value, 0.f)) : fedSteps_;
  if (Text* t = timeText.Get()) t->text = TimeLabel(shown, run_->flightSteps, kWatchStep);
  if (s && !held) s->SetValueWithoutNotify(static_cast<float>(fedSteps_));
}

void RunWatch::ContinueSeek() {
  if (!seekTo_) return;
  Engine& engine = Engine::Get();
  if (fedSteps_ >= *seekTo_ || ended_ || !problem_.empty() || restarting_) {
    seekTo_.reset();
    engine.AskUndrawnFrames(0);
    SetPaused(paused_ || ended_);
    return;
  }
  // Every frame up to the step, asked again in each (the frames before the release too).
  const std::uint32_t toRelease = released_ ? 0 : run_->launchStep + 2;
  engine.AskUndrawnFrames(
      static_cast<int>(std::min<std::uint32_t>(*seekTo_ - fedSteps_ + toRelease, 1u << 20)));
}

void RunWatch::SeekTo(std::uint32_t step) {
  if (!run_ || !problem_.empty() || restarting_) return;
  step = std::min(step, run_->flightSteps);
  if (!ended_ && step >= fedSteps_) {
    // Later on: the frames run on from here.
    seekTo_ = step;
    SetPaused(paused_);
    ContinueSeek();
    return;
  }
  // Earlier: the level again, flown to the step. From the end the watch plays on from there.
  seekTo_.reset();
  PendingSeek() = SeekAcross{request_.level, request_.kind, step, paused_ && !ended_};
  RestartWatch();
  if (!restarting_) PendingSeek().reset();
}

void RunWatch::SetPaused(bool paused) {
  paused_ = paused;
  // A seek under way runs its frames paused or not; the pause holds once it is there.
  Time::SetTimeScale(paused && !seekTo_ ? 0.f : 1.f);
  ShowPauseText();
}

void RunWatch::ShowPauseText() {
  if (Text* t = pauseText.Get()) t->text = ended_ ? "Again" : (paused_ ? "Play" : "Pause");
}

void RunWatch::TogglePause() {
  if (!run_) return;
  if (ended_) return RestartWatch();
  SetPaused(!paused_);
}

void RunWatch::RestartWatch() {
  if (!watching_ || restarting_) return;
  restarting_ = true;
  RunWatchRequest::Ask(request_.level, request_.kind);
  if (!LevelExit::LoadLevel(request_.level)) {
    restarting_ = false;
    RunWatchRequest::Clear();
  }
}

void RunWatch::Back() {
  // Put back at once, and again as the level goes (in case leaving it changed anything).
  RestoreGame(false);
  LevelExit::ReturnToWorkshop();
}

void RunWatch::WatchBestRun() {
  Scene* scene = GetScene();
  if (!scene || RunWatchRequest::Watching() || !RunWatchRequest::HasRun(scene->Name(), RunKind::Best)) return;
  RunWatchRequest::Ask(scene->Name(), RunKind::Best);
  if (ConfirmationDialog* dialog = ConfirmationDialog::Instance()) dialog->ClosePanel();
  if (!LevelExit::LoadLevel(scene->Name())) RunWatchRequest::Clear();
}

void RunWatch::RestoreGame(bool forget) {
  if (CurrentWatch().Get() == this) CurrentWatch() = Handle<RunWatch>();
  if (feed_) feed_->ZeroAxes();
  RunWatchRequest::SetWatching(false);
  RunWatchRequest::Clear();
  BeforeWatch& before = Before();
  if (before.taken) {
    Engine::Get().SetFixedStepMode(before.fixedStepMode);
    Time::SetFixedDeltaTime(before.fixedDeltaTime);
    LastPlaneTracker::LastPlane() = before.lastPlane;
  }
  if (forget) before = BeforeWatch{};
  Time::SetTimeScale(1);
}

void RunWatch::OnDestroy() {
  if (!watching_) return;
  if (restarting_) {
    // The watch goes on in the level loaded again.
    if (feed_) feed_->ZeroAxes();
    RunWatchRequest::SetWatching(false);
    CurrentWatch() = Handle<RunWatch>();
    return;
  }
  RestoreGame(true);
}

}  // namespace sw
