#include "level/LevelReplay.h"

#include <stdexcept>

#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "level/FlightRecorder.h"
#include "level/LevelIntro.h"
#include "level/RunFeed.h"
#include "level/ShootLaunchControl.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/Screen.h"
#include "progress/PlayerDataPersistence.h"

namespace sw {
namespace {

constexpr float kReplayStep = 0.02f;
constexpr std::int64_t kReplayFinger = 1;
constexpr const char* kReplayPlaneName = "ReplayedPlane";

void ReplayFrame() {
  Input& input = Input::Get();
  input.SetScreenSize(Screen::Width(), Screen::Height());
  input.NewFrame(Time::UnscaledTime());
  Engine::Get().Frame(0);
}

// PlayerData.json and the crystals as they were before the replay, put back however the replay
// ends: a level won again while watching pays nothing.
class PlayerDataKept {
 public:
  PlayerDataKept()
      : path_(PlayerDataPersistence::PlayerDataPath()),
        text_(fs::ReadText(path_)),
        crystals_(PlayerDataPersistence::Instance().GetCrystalsCurrency()) {}
  ~PlayerDataKept() {
    try {
      fs::WriteTextAtomic(path_, text_);
      PlayerDataPersistence& persistence = PlayerDataPersistence::Instance();
      if (const int won = persistence.GetCrystalsCurrency() - crystals_; won != 0)
        persistence.AdjustCrystalsCurrency(-won);
    } catch (const std::exception&) {
      // the old file stays as the failed write left it: whole (the write is atomic)
    }
  }
  PlayerDataKept(const PlayerDataKept&) = delete;
  PlayerDataKept& operator=(const PlayerDataKept&) = delete;

 private:
  std::string path_;
  std::string text_;
  int crystals_;
};

void ZeroAxes(const FlightRecord& run) {
  for (const std::string& name : run.axes) VirtualAxes::Set(name, 0);
}

}  // namespace

Json LevelReplayReport::ToJson() const {
  Json j = Json::object();
  j["level"] = level;
  j["outcome"] = outcome;
  j["flightSteps"] = flightSteps;
  j["recordedHash"] = recordedHash;
  j["replayedHash"] = replayedHash;
  j["same"] = recordedHash == replayedHash;
  return j;
}

LevelReplayReport LevelReplay::Run(const FlightRecord& run) {
  Engine& engine = Engine::Get();
  if (!engine.CanLoadScene(run.level))
    throw std::runtime_error("there is no level scene named '" + run.level + "' to replay the run in");
  const PlayerDataKept kept;
  engine.SetFixedStepMode(true);
  Time::SetFixedDeltaTime(kReplayStep);
  Time::SetTimeScale(1);
  Input::Get().Reset();
  ZeroAxes(run);

  PlaneTreeJsonFormat plane = run.plane;
  if (plane.PlanePresentationData.PlaneName.empty()) plane.PlanePresentationData.PlaneName = kReplayPlaneName;
  PlaneTreePersistence::Instance().SavePlane(plane);
  LastPlaneTracker::LastPlane() = LastPlaneState(plane);
  LevelIntro::LastPlayedLevel().clear();
  engine.LoadSceneNow(run.level);

  ReplayFrame();
  Scene& scene = engine.ActiveScene();
  ShootLaunchControl* launch = scene.FindComponent<ShootLaunchControl>();
  FlightRecorder* recorder = scene.FindComponent<FlightRecorder>();
  if (!launch || !recorder) throw std::runtime_error("the level '" + run.level + "' has no launch point");
  const Handle<ShootLaunchControl> launchHandle(launch);
  const Handle<FlightRecorder> recorderHandle(recorder);
  recorder->ExpectReplay(run.flightSteps);

  // The same tap as a player's skips the intro; then the level runs to the recorded release.
  Input::Get().FingerDown(kReplayFinger, Vec2(Screen::Width() - 40.f, 40.f));
  ReplayFrame();
  Input::Get().FingerUp(kReplayFinger);
  // The plane is let go where the throw let it go: inside the frame that runs the recorded
  // release step, after its fixed steps and updates, where the launch point's routine lets go.
  while (recorderHandle.Get() && recorderHandle.Get()->SceneSteps() + 1 < run.launchStep) ReplayFrame();
  launch = launchHandle.Get();
  if (!recorderHandle.Get() || !launch)
    throw std::runtime_error("the level '" + run.level + "' lost its launch point");
  if (recorderHandle.Get()->SceneSteps() + 1 != run.launchStep)
    throw std::runtime_error("the run lets the plane go before the level '" + run.level + "' is ready");
  std::string failure = "the level '" + run.level + "' has no plane to let go at the recorded step";
  launch->Invoke("ReplayRelease", 0, [&run, &failure, launchHandle, recorderHandle] {
    ShootLaunchControl* l = launchHandle.Get();
    const FlightRecorder* r = recorderHandle.Get();
    if (l && r) failure = RunFeed::Release(run, *l, *r);
  });
  ReplayFrame();
  if (!failure.empty()) throw std::runtime_error(failure);

  RunFeed feed(run);
  for (std::uint32_t step = 0; step <= run.flightSteps; ++step) {
    const FlightRecorder* r = recorderHandle.Get();
    if (!r || r->Finished()) break;
    feed.FeedStep(step);
    ReplayFrame();
  }
  const FlightRecorder* r = recorderHandle.Get();
  LevelReplayReport report;
  report.level = run.level;
  report.outcome = run.outcome;
  report.flightSteps = run.flightSteps;
  report.recordedHash = run.hash;
  report.replayedHash = r && r->Finished() ? r->Finished()->hash : "";
  ZeroAxes(run);
  Input::Get().Reset();
  Time::SetTimeScale(1);
  return report;
}

}  // namespace sw
