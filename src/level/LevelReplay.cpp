#include "level/LevelReplay.h"

#include <optional>
#include <stdexcept>
#include <utility>

#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "level/FlightRecorder.h"
#include "level/LevelIntro.h"
#include "level/ShootLaunchControl.h"
#include "plane/PartAcceleration.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/RecordText.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/TrailRenderer.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/PlaneFileValidation.h"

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

// A file as it was before the replay, put back however the replay ends (removed again when there
// was none); unchanged, it is left alone.
class FileKept {
 public:
  explicit FileKept(std::string path) : path_(std::move(path)) {
    if (fs::Exists(path_)) text_ = fs::ReadText(path_);
  }
  ~FileKept() {
    try {
      if (!text_) {
        if (fs::Exists(path_)) fs::Delete(path_);
      } else if (!fs::Exists(path_) || fs::ReadText(path_) != *text_) {
        fs::WriteTextAtomic(path_, *text_);
      }
    } catch (const std::exception&) {
      // the old file stays as the failed write left it: whole (the write is atomic)
    }
  }
  FileKept(const FileKept&) = delete;
  FileKept& operator=(const FileKept&) = delete;

 private:
  std::string path_;
  std::optional<std::string> text_;
};

// PlayerData.json and the crystals as they were before the replay, put back however the replay
// ends: a level won again while watching pays nothing.
class PlayerDataKept {
 public:
  PlayerDataKept() : file_(PlayerDataPersistence::PlayerDataPath()), crystals_(Crystals()) {}
  ~PlayerDataKept() {
    try {
      PlayerDataPersistence& persistence = PlayerDataPersistence::Instance();
      if (const int won = persistence.GetCrystalsCurrency() - crystals_; won != 0)
        persistence.AdjustCrystalsCurrency(-won);
    } catch (const std::exception&) {
      // the balance stays as it is
    }
  }
  PlayerDataKept(const PlayerDataKept&) = delete;
  PlayerDataKept& operator=(const PlayerDataKept&) = delete;

 private:
  static int Crystals() { return PlayerDataPersistence::Instance().GetCrystalsCurrency(); }
  FileKept file_;
  int crystals_;
};

// The remembered last plane (with the workshop's unpaid changes) and the last played level, as
// they were before the replay: watching a run leaves the player's workshop and level as they were.
class MemoriesKept {
 public:
  MemoriesKept() : plane_(LastPlaneTracker::LastPlane()), level_(LevelIntro::LastPlayedLevel()) {}
  ~MemoriesKept() {
    LastPlaneTracker::LastPlane() = std::move(plane_);
    LevelIntro::LastPlayedLevel() = std::move(level_);
  }
  MemoriesKept(const MemoriesKept&) = delete;
  MemoriesKept& operator=(const MemoriesKept&) = delete;

 private:
  std::optional<LastPlaneState> plane_;
  std::string level_;
};

// What only shows or sounds the level: nothing the flight reads. A replay watched by no one
// switches it off, so each step costs the flight and the level's own logic only.
template <typename T>
void SwitchOff(Scene& scene) {
  for (T* c : scene.FindComponents<T>(true)) c->SetEnabled(false);
}
void SwitchOffPresentation(Scene& scene) {
  SwitchOff<ParticleSystem>(scene);
  SwitchOff<TrailRenderer>(scene);
  SwitchOff<AudioSource>(scene);
}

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
  const MemoriesKept memories;
  engine.SetFixedStepMode(true);
  Time::SetFixedDeltaTime(kReplayStep);
  Time::SetTimeScale(1);
  Input::Get().Reset();
  ZeroAxes(run);

  // The run's plane flies under a name of its own: the player's plane of the same name (changed,
  // repaired or damaged since) is not touched, and the level's end, which saves the plane as it
  // lands, writes only the replay's file, which goes again afterwards.
  PlaneTreeJsonFormat plane = run.plane;
  plane.PlanePresentationData.PlaneName = kReplayPlaneName;
  const FileKept planeFile(
      PlaneTreePersistence::PlaneFilePath(UtilsPersistence::SavedPlanesPath(), kReplayPlaneName));
  // Checked as a saved plane is, but written plainly: the file is the replay's own and goes again
  // afterwards, so it needs no flush to the disk (which would cost a replay more than its flight).
  ValidatePlaneTree(plane, std::string(kReplayPlaneName) + ".json");
  fs::CreateDirectories(UtilsPersistence::SavedPlanesPath());
  fs::WriteText(PlaneTreePersistence::PlaneFilePath(UtilsPersistence::SavedPlanesPath(), kReplayPlaneName),
                WriteRecordText(plane));
  LastPlaneTracker::LastPlane() = LastPlaneState(plane);
  LevelIntro::LastPlayedLevel().clear();
  // The level starts at the clock the flight's level started at.
  TimeState& clock = Time::Mutable();
  clock.time = run.clock.time;
  clock.fixedTime = run.clock.fixedTime;
  clock.unscaledTime = run.clock.unscaledTime;
  clock.accumulator = run.clock.accumulator;
  clock.frameCount = run.clock.frame;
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
    const ActivePlaneManager* manager = ActivePlaneManager::Existing();
    SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
    if (!l || !r || !root || l->HasLaunched() || r->SceneSteps() != run.launchStep) return;
    // The plane's own placement to the bit, as it was let go (its rotation not normalised again):
    // its mass centre and inertia are measured from there, and one last bit of the rotation
    // changes the whole flight.
    if (root->Parent())
      root->GetTransform().SetPositionAndRotation(run.releasePosition, run.releaseRotation);
    else
      root->GetTransform().RestoreLocalPose(run.releasePosition, run.releaseRotation);
    const std::vector<PartAcceleration*> measured = root->GetComponentsInChildren<PartAcceleration>(true);
    if (measured.size() != run.partMotions.size()) {
      failure = "the run's plane is not the plane its record describes";
      return;
    }
    for (std::size_t i = 0; i < measured.size(); ++i) {
      const PartMotion& m = run.partMotions[i];
      measured[i]->lastPosition = m.lastPosition;
      measured[i]->lastVelocity = m.lastVelocity;
      measured[i]->Velocity = m.velocity;
      measured[i]->Acceleration = m.acceleration;
    }
    l->Release(*root, Vec3(run.releaseVelocity, 0));
    failure.clear();
  });
  ReplayFrame();
  if (!failure.empty()) throw std::runtime_error(failure);
  SwitchOffPresentation(engine.ActiveScene());

  std::vector<float> values(run.axes.size(), 0.f);
  std::size_t next = 0;
  for (std::uint32_t step = 0; step <= run.flightSteps; ++step) {
    const FlightRecorder* r = recorderHandle.Get();
    if (!r || r->Finished()) break;
    for (; next < run.changes.size() && run.changes[next].step <= step; ++next)
      values[run.changes[next].axis] = run.changes[next].value;
    for (std::size_t i = 0; i < values.size(); ++i) VirtualAxes::Set(run.axes[i], values[i]);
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
