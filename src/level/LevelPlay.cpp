/*
 * Plays one attempt at a level by feeding scripted touches and axes to the engine frame by frame,
 * then reports how it ended. Run saves the plane, loads the scene, taps the intro away, drags and
 * releases the plane, then steps through the flight until an end event, an end reason or the step
 * limit. Event handlers fill the counters while frames run. WinFraction repeats Run over many
 * throws. Run changes engine-wide state such as the time step, input and axes, so attempts must
 * follow one another.
 */
#include "level/LevelPlay.h"

#include <cmath>
#include <fstream>
#include <stdexcept>

#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "level/FinishLevelTrigger.h"
#include "level/FlightRecorder.h"
#include "level/KillObjectives.h"
#include "level/LaunchMath.h"
#include "level/LevelIntro.h"
#include "level/RestartLevelButtonLogic.h"
#include "level/ShootLaunchControl.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "shared/HazardStats.h"

namespace sw {
namespace {

constexpr float kStep = 0.02f;
constexpr std::int64_t kFinger = 1;
constexpr int kDragFrames = 10;     // the finger's way out from the launch point
constexpr int kHoldFrames = 3;      // held still at the end before letting go
constexpr int kIntroFrames = 3000;  // the intro must end by then (it ends on a tap at once)
constexpr int kReturnFrames = 500;  // the released plane must pass the launch point by then
constexpr double kDialogWait = 12;  // seconds after the level's end for its dialog to show
const char* kDefaultPlaneName = "FlightTest";

// One frame as the game runs it: this frame's touches, then the engine's frame.
void Frame() {
  Input& input = Input::Get();
  input.SetScreenSize(Screen::Width(), Screen::Height());
  input.NewFrame(Time::UnscaledTime());
  Engine::Get().Frame(0);
}

Vec2 ScreenOf(Vec3 world) {
  const Camera* camera = Camera::Main();
  if (!camera) throw std::runtime_error("the level has no main camera");
  return Vec2(camera->WorldToScreenPoint(world));
}

int PartCount(SceneObject* root) {
  return root ? static_cast<int>(root->GetComponentsInChildren<PlanePart>(true).size()) : 0;
}

}  // namespace

Json LevelPlayReport::ToJson() const {
  Json j = Json::object();
  j["level"] = level;
  j["outcome"] = outcome;
  j["seconds"] = ToJsonValue(seconds);
  j["pickups"] = pickups;
  j["requiredPickups"] = requiredPickups;
  j["kills"] = kills;
  j["reward"] = ToJsonValue(reward);
  j["moneyBefore"] = ToJsonValue(moneyBefore);
  j["moneyAfter"] = ToJsonValue(moneyAfter);
  j["partsLost"] = partsLost;
  j["distance"] = ToJsonValue(distance);
  j["hitsTaken"] = hitsTaken;
  j["damageTaken"] = ToJsonValue(damageTaken);
  j["projectilesFired"] = projectilesFired;
  return j;
}

LevelPlayReport LevelPlay::Run(const LevelPlayOptions& options) {
  Engine& engine = Engine::Get();
  // Checked before anything is saved or reset, so a wrong name leaves the saved planes and the
  // clock settings untouched.
  if (!engine.CanLoadScene(options.level))
    throw std::runtime_error("there is no level scene named '" + options.level + "'");
  engine.SetFixedStepMode(true);
  Time::SetFixedDeltaTime(kStep);
  Time::SetTimeScale(1);
  Input::Get().Reset();

  // The plane is the player's last purchased one: its file among the saved planes.
  PlaneTreeJsonFormat plane = options.plane;
  if (plane.PlanePresentationData.PlaneName.empty())
    plane.PlanePresentationData.PlaneName = kDefaultPlaneName;
  PlaneTreePersistence::Instance().SavePlane(plane);
  // Set before the scene loads, because LevelIntro::Start asks LastPlaneTracker for the plane to
  // spawn.
  LastPlaneTracker::LastPlane() = LastPlaneState(plane);
  // Without this a second Run of the same level would look like a restart, and the intro would end
  // without waiting for the tap.
  LevelIntro::LastPlayedLevel().clear();
  engine.LoadSceneNow(options.level);

  LevelPlayReport report;
  report.level = options.level;
  report.moneyBefore = PlayerDataPersistence::Instance().GetPlayerMoney();

  EventAggregator& bus = EventAggregator::Instance();
  std::optional<bool> ended;
  // The handlers write to locals of Run, so the subscriptions must not outlive the call. They are
  // made before the first frame so that events from the level's start are counted too.
  Subscription onPickup = bus.RewardPickedUpEvent.Subscribe([&](bool required) {
    ++report.pickups;
    if (required) ++report.requiredPickups;
  });
  Subscription onKill = bus.EnemyKilledEvent.Subscribe([&](bool, float) { ++report.kills; });
  Subscription onEnd = bus.LevelEndedEvent.Subscribe([&](bool won) {
    // The first result stands; a later end event does not turn a win into a loss.
    if (!ended) ended = won;
  });

  std::ofstream trace;
  if (!options.tracePath.empty()) {
    trace.open(options.tracePath, std::ios::binary | std::ios::trunc);
    if (!trace) throw std::runtime_error("trace file '" + options.tracePath + "' cannot be written");
  }

  Frame();  // everything starts; the intro pans
  Scene& scene = engine.ActiveScene();
  LevelIntro* intro = scene.FindComponent<LevelIntro>();
  ShootLaunchControl* launch = scene.FindComponent<ShootLaunchControl>();
  if (!launch) throw std::runtime_error("the level '" + options.level + "' has no launch point");
  // 60 s at 0.02 s gives 3000 steps; llround takes the nearest whole step, as 0.02 has no exact
  // float value.
  const long long flightSteps = static_cast<long long>(std::llround(options.seconds / kStep));
  const Handle<FlightRecorder> recorder(scene.FindComponent<FlightRecorder>());
  if (FlightRecorder* r = recorder.Get()) {
    r->stopAfterSteps = static_cast<std::uint32_t>(flightSteps);
    r->writeRunFiles = options.keepRuns;
  }

  // A tap far from the toss area skips the intro.
  Input::Get().FingerDown(kFinger, Vec2(Screen::Width() - 40.f, 40.f));
  Frame();
  Input::Get().FingerUp(kFinger);
  // A level without an intro skips this loop; otherwise 3000 frames, 60 s of game time, are the
  // most it waits.
  for (int i = 0; intro && !intro->HasEnded() && i < kIntroFrames; ++i) Frame();
  Frame();
  Frame();

  const Handle<ShootLaunchControl> launchHandle(launch);
  if (options.toss) {
    const Vec3 point = launch->GetTransform().Position();
    const Vec3 offset = LaunchMath::DragOffsetFor(options.toss->angleDegrees, options.toss->power,
                                                  launch->arrowLength, launch->shootLeft);
    // Projected after the intro, since EndIntro puts the camera back at its start position; during
    // the pan the same world point lies elsewhere on the screen.
    const Vec2 from = ScreenOf(point);
    const Vec2 to = ScreenOf(point + offset);
    Input::Get().FingerDown(kFinger, from);
    Frame();
    for (int i = 1; i <= kDragFrames; ++i) {
      // Ten equal moves along a straight line: from (400, 300) to (300, 250), i = 5 puts the
      // finger at (350, 275) and i = 10 at the end.
      Input::Get().FingerMove(kFinger, from + (to - from) * (static_cast<float>(i) / kDragFrames));
      Frame();
    }
    for (int i = 0; i < kHoldFrames; ++i) Frame();
    Input::Get().FingerUp(kFinger);
    for (int i = 0; i < kReturnFrames; ++i) {
      Frame();
      const ShootLaunchControl* l = launchHandle.Get();
      // Three ways out: the launch point is gone, the plane has been launched, or the drag routine
      // is no longer running, so waiting longer would not bring a launch.
      if (!l || l->HasLaunched() || !l->IsRoutineRunning("DragAndTossPlane")) break;
    }
  }

  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
  const Handle<SceneObject> rootHandle = root ? root->GetHandle() : Handle<SceneObject>();
  const int partsAtLaunch = PartCount(root);
  // When this is false the loop below still runs its frames, so the level can end by itself, but
  // seconds and distance stay 0.
  const bool launched = launchHandle.Get() && launchHandle.Get()->HasLaunched();
  for (const auto& [name, value] : options.axes) VirtualAxes::Set(name, value);

  RestartLevelButtonLogic* restart = scene.FindComponent<RestartLevelButtonLogic>();
  const Handle<RestartLevelButtonLogic> restartHandle(restart);
  Vec3 last = root ? root->GetTransform().Position() : Vec3(0);
  double distance = 0;
  long long step = 0;
  for (; step < flightSteps; ++step) {
    // Tested before the frame, so step counts the frames already run: an end in the 150th frame
    // leaves step at 150, reported as 3 s.
    if (ended) break;
    if (const RestartLevelButtonLogic* r = restartHandle.Get();
        r && r->LastEndReason() != RestartLevelButtonLogic::EndReason::None)
      break;
    for (const auto& [name, value] : options.axes) VirtualAxes::Set(name, value);
    Frame();
    if (SceneObject* r = rootHandle.Get(); r && launched) {
      const Vec3 p = r->GetTransform().Position();
      // Adds up the path in x and y, not the distance from the launch: 3 units out and 3 back
      // count as 6.
      distance += glm::length(Vec2(p) - Vec2(last));
      last = p;
      if (options.afterFlightFrame) options.afterFlightFrame(*r);
      if (trace) {
        Json line = Json::object();
        line["step"] = step;
        line["time"] = ToJsonValue(Time::GameTime());
        line["position"] = Json::array({ToJsonValue(p.x), ToJsonValue(p.y)});
        trace << WriteJson(line) << '\n';
      }
    }
  }
  report.seconds = launched ? static_cast<float>(static_cast<double>(step) * kStep) : 0.f;
  report.distance = static_cast<float>(distance);
  // 12 parts at launch and 9 now give 3. PartCount gives 0 for a root that no longer exists, so
  // then all 12 count as lost.
  report.partsLost = std::max(0, partsAtLaunch - PartCount(rootHandle.Get()));
  // What the hazards did up to the outcome (not while the dialog is awaited).
  const HazardStats& hazards = HazardStats::Current();
  report.hitsTaken = hazards.hitsTaken;
  report.damageTaken = hazards.damageTaken;
  report.projectilesFired = hazards.projectilesFired;

  if (ended) {
    report.outcome = *ended ? "completed" : "failed";
    if (options.waitForDialog) {
      const long long wait = static_cast<long long>(kDialogWait / kStep);
      for (long long i = 0; i < wait; ++i) {
        const ConfirmationDialog* dialog = ConfirmationDialog::Instance();
        if (dialog && dialog->IsOpen()) break;
        Frame();
      }
    }
  } else if (const RestartLevelButtonLogic* r = restartHandle.Get();
             r && r->LastEndReason() == RestartLevelButtonLogic::EndReason::Stopped) {
    report.outcome = "stopped";
  } else if (r && r->LastEndReason() == RestartLevelButtonLogic::EndReason::OutOfArea) {
    report.outcome = "out_of_area";
  } else {
    // Reached when the steps ran out, or when the end reason is neither of the two above.
    report.outcome = "timeout";
  }
  for (const FinishLevelTrigger* f : engine.ActiveScene().FindComponents<FinishLevelTrigger>(true))
    report.reward += f->PaidAmount();
  for (const FinishLevelByKills* k : engine.ActiveScene().FindComponents<FinishLevelByKills>(true))
    report.reward += k->PaidAmount();
  report.moneyAfter = PlayerDataPersistence::Instance().GetPlayerMoney();
  // The axes are global and would otherwise still be held in the next attempt.
  for (const auto& [name, value] : options.axes) VirtualAxes::Set(name, 0);
  Time::SetTimeScale(1);
  if (!options.recordPath.empty()) {
    const FlightRecorder* r = recorder.Get();
    if (!r || !r->Finished() || !r->HasPlane())
      throw std::runtime_error("the flight of level '" + options.level +
                               "' was not recorded (was the plane thrown?)");
    r->Finished()->WriteFile(options.recordPath);
  }
  Input::Get().Reset();
  return report;
}

// Seven angles times nine powers make 63 throws, from (0, 0.2) to (60, 1). Dividing whole numbers
// by 10 keeps rounding errors from adding up over the steps.
std::vector<LevelThrow> LevelPlay::GridThrows() {
  std::vector<LevelThrow> throws;
  for (int a = 0; a <= 60; a += 10)
    for (int p = 2; p <= 10; ++p) throws.push_back({static_cast<float>(a), static_cast<float>(p) / 10.f});
  return throws;
}

float LevelPlay::WinFraction(const LevelPlayOptions& base, const std::vector<LevelThrow>& throws,
                             std::vector<std::string>* outcomes) {
  // No throws give 0 instead of a division by zero, and outcomes is left as it was.
  if (throws.empty()) return 0;
  const std::string path = PlayerDataPersistence::PlayerDataPath();
  const std::string original = fs::ReadText(path);
  int wins = 0;
  for (const LevelThrow& t : throws) {
    fs::WriteTextAtomic(path, original);
    LevelPlayOptions options = base;
    options.toss = t;
    options.waitForDialog = false;
    options.keepRuns = false;  // the grid's throws are no player's runs
    const LevelPlayReport report = Run(options);
    if (report.outcome == "completed") ++wins;
    // Appended without clearing, so entry i belongs to throw i only if the vector came in empty.
    if (outcomes) outcomes->push_back(report.outcome);
  }
  // The loop restores the file before each throw, so what the last attempt wrote is undone here.
  fs::WriteTextAtomic(path, original);
  return static_cast<float>(wins) / static_cast<float>(throws.size());
}

}  // namespace sw
