#include "level/GhostRun.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "level/FlightRecorder.h"
#include "level/LevelIntro.h"
#include "level/RestartLevelButtonLogic.h"
#include "level/RunFeed.h"
#include "level/ShootLaunchControl.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneFile.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/input/VirtualAxes.h"
#include "platform/render/MeshRenderer.h"
#include "shared/EventAggregator.h"

namespace sw {

namespace {

// What the copy of the level could change of the player's run beyond its own scene, kept aside
// while it wakes or lets its plane go and put back afterwards: the remembered last plane (which
// the workshop rebuilds) and the intro's memory of the last level played.
class PlayerStateKept {
 public:
  PlayerStateKept() : lastPlane_(LastPlaneTracker::LastPlane()), lastLevel_(LevelIntro::LastPlayedLevel()) {}
  ~PlayerStateKept() {
    LastPlaneTracker::LastPlane() = std::move(lastPlane_);
    LevelIntro::LastPlayedLevel() = std::move(lastLevel_);
  }
  PlayerStateKept(const PlayerStateKept&) = delete;
  PlayerStateKept& operator=(const PlayerStateKept&) = delete;

 private:
  std::optional<LastPlaneState> lastPlane_;
  std::string lastLevel_;
};

template <class T>
void SwitchOffInCopy(Scene& scene) {
  for (T* c : scene.FindComponents<T>(true)) c->SetEnabled(false);
}

}  // namespace

GhostRun::GhostRun() = default;

GhostRun::~GhostRun() {
  Cancel();
}

void GhostRun::DropScene() {
  if (!scene_) return;
  const PlayerStateKept kept;
  {
    // Its components go while their own scene is the active one, as in a scene change.
    ScopedActiveScene active(*scene_, clock_);
    scene_.reset();
  }
  launch_ = nullptr;
  recorder_ = nullptr;
  renderers_.clear();
  levelEnded_ = Subscription();
}

void GhostRun::Cancel() {
  DropScene();
  pieces_.clear();
  track_.clear();
  endHash_.clear();
  sceneSteps_ = 0;
  released_ = complete_ = failed_ = ended_ = false;
}

void GhostRun::Fail(const std::string& why) {
  Log::Warning("The best run of '" + run_.level + "' is not shown: " + why);
  DropScene();
  pieces_.clear();
  track_.clear();
  failed_ = true;
}

bool GhostRun::Start(const FlightRecord& run) {
  Cancel();
  run_ = run;
  const std::string what = "scene '" + run_.level + "'";
  std::vector<std::unique_ptr<SceneObject>> objects;
  try {
    const std::optional<std::string> text = Assets::LoadText("Scenes", run_.level);
    if (!text) throw SceneFileError(what + " not found");
    objects = BuildSceneObjects(ParseJson(*text, what), what);
  } catch (const std::exception& e) {
    Fail(e.what());
    return false;
  }
  scene_ = std::make_unique<Scene>(run_.level);
  scene_->SetBackground(true);
  // The copy starts at the clock the best run's level started at: some of a level's motions (guns,
  // cannons, gusts) read the game time.
  clock_ = TimeState{};
  clock_.fixedDeltaTime = kStep;
  clock_.time = run_.clock.time;
  clock_.fixedTime = run_.clock.fixedTime;
  clock_.unscaledTime = run_.clock.unscaledTime;
  clock_.accumulator = run_.clock.accumulator;
  clock_.frameCount = run_.clock.frame;
  playerInput_ = std::make_unique<Input>(Input::Get());
  slots_.clear();
  for (const std::string& name : run_.axes) slots_.push_back(VirtualAxes::Slot(name));
  axes_.assign(slots_.size(), 0.f);
  playerAxes_.assign(slots_.size(), 0.f);
  nextChange_ = 0;
  try {
    const PlayerStateKept kept;
    ScopedActiveScene active(*scene_, clock_);
    for (auto& o : objects) scene_->PendingRoots().push_back(std::move(o));
    scene_->WakePendingRoots();
    levelEnded_ = EventAggregator::Instance().LevelEndedEvent.Subscribe([this](bool) { ended_ = true; });
    // The intro would spawn the player's own plane and move the player's camera memory; the
    // restart logic saves the plane when it stops. Neither changes the flight.
    Vec3 spawn(0);
    for (LevelIntro* intro : scene_->FindComponents<LevelIntro>(true)) {
      const SceneObject* at = intro->spawnPoint.Get();
      spawn = at ? at->GetTransform().Position() : intro->GetTransform().Position();
    }
    SwitchOffInCopy<LevelIntro>(*scene_);
    SwitchOffInCopy<RestartLevelButtonLogic>(*scene_);
    SwitchOffInCopy<LastPlaneTracker>(*scene_);
    PlaneTreePersistence& store = PlaneTreePersistence::Instance();
    SceneObject* root = store.CreatePlaneFromJsonFormat(run_.plane, "the best run's plane");
    ActivePlaneManager::Instance().SetActivePlane(root, run_.plane.PlanePresentationData);
    root->GetTransform().SetPositionAndRotation(Vec3(Vec2(spawn), 0), QuatFromZ(0));
  } catch (const std::exception& e) {
    Fail(e.what());
    return false;
  }
  return true;
}

std::span<const GhostRun::Pose> GhostRun::PosesAt(std::uint32_t step) const {
  const std::uint32_t steps = TrackSteps();
  if (steps == 0) return {};
  const std::size_t n = pieces_.size();
  return std::span<const Pose>(track_).subspan(std::min(step, steps - 1) * n, n);
}

void GhostRun::Sample() {
  for (const Handle<MeshRenderer>& h : renderers_) {
    const MeshRenderer* r = h.Get();
    Pose p;
    if (r && r->IsActiveAndEnabled() && !r->IsBeingDestroyed()) {
      const Transform& t = r->GetTransform();
      p.position = t.Position();
      p.rotation = t.Rotation();
      p.scale = t.LossyScale();
    }
    track_.push_back(p);
  }
}

bool GhostRun::StepOnce() {
  ScopedActiveScene active(*scene_, clock_);
  if (!recorder_) {
    // The first frame: every component starts, and the launch point adds the level's recorder.
    active.RunFixedFrame();
    ++sceneSteps_;
    launch_ = Handle<ShootLaunchControl>(scene_->FindComponent<ShootLaunchControl>());
    recorder_ = Handle<FlightRecorder>(scene_->FindComponent<FlightRecorder>());
    if (!launch_ || !recorder_) {
      failure_ = "the level has no launch point";
      return false;
    }
    recorder_->ExpectReplay(run_.flightSteps);
    return true;
  }
  FlightRecorder* recorder = recorder_.Get();
  if (!recorder) {
    failure_ = "the level lost its recorder";
    return false;
  }
  if (!released_) {
    const std::uint32_t next = recorder->SceneSteps() + 1;
    if (next > run_.launchStep) {
      failure_ = "the run lets the plane go before the level is ready";
      return false;
    }
    if (next == run_.launchStep) {
      // The release frame: the plane is let go after the frame's step, where the launch point's
      // routine lets go in the flight.
      const PlayerStateKept kept;
      std::string failure = "the plane was not let go";
      ShootLaunchControl* launch = launch_.Get();
      if (!launch) {
        failure_ = "the level lost its launch point";
        return false;
      }
      launch->Invoke("GhostRelease", 0,
                     [this, &failure] { failure = RunFeed::Release(run_, launch_.Get(), recorder_.Get()); });
      active.RunFixedFrame();
      ++sceneSteps_;
      if (!failure.empty()) {
        failure_ = failure;
        return false;
      }
      released_ = true;
      const ActivePlaneManager* manager = ActivePlaneManager::Existing();
      SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
      if (!root) {
        failure_ = "the plane vanished at the release";
        return false;
      }
      for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(false)) {
        if (!r->mesh.Get()) continue;
        renderers_.emplace_back(r);
        pieces_.push_back({r->mesh.Get(), r->sharedMaterial, r->tint});
      }
      if (pieces_.empty()) {
        failure_ = "the plane has nothing to show";
        return false;
      }
      track_.reserve((static_cast<std::size_t>(run_.flightSteps) + 1) * pieces_.size());
      Sample();
      return true;
    }
    active.RunFixedFrame();
    ++sceneSteps_;
    return true;
  }
  // A flight step, with the control axes the run had at it.
  const std::uint32_t step = recorder->FlightSteps();
  for (; nextChange_ < run_.changes.size() && run_.changes[nextChange_].step <= step; ++nextChange_)
    axes_[run_.changes[nextChange_].axis] = run_.changes[nextChange_].value;
  for (std::size_t i = 0; i < slots_.size(); ++i) VirtualAxes::Set(run_.axes[i], axes_[i]);
  active.RunFixedFrame();
  ++sceneSteps_;
  Sample();
  if (const FlightRecorder* r = recorder_.Get(); r && r->Finished()) {
    endHash_ = r->Finished()->hash;
    return false;
  }
  if (ended_) {  // a run that goes on past its level's end is no run the level recorded
    endHash_ = PlaneStateHash(*scene_);
    return false;
  }
  if (TrackSteps() > run_.flightSteps + 1u) {
    failure_ = "the run did not end where it was recorded to";
    return false;
  }
  return true;
}

bool GhostRun::Advance(std::chrono::microseconds budget, int minSteps) {
  if (complete_) return true;
  if (!scene_) return false;
  const auto until = std::chrono::steady_clock::now() + budget;
  // The player's touches and control axes are kept aside while the copy steps: it sees no touches
  // and its plane reads the run's axes; the player's are back before anything of theirs reads them.
  Input& input = Input::Get();
  *playerInput_ = input;
  input.Reset();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    playerAxes_[i] = VirtualAxes::Get(slots_[i]);
    VirtualAxes::Set(run_.axes[i], axes_[i]);  // all 0 until the run's flight changes them
  }
  bool going = true;
  failure_.clear();
  try {
    // A step is not begun when one more as dear as the last would run past the budget.
    auto before = std::chrono::steady_clock::now();
    for (int n = 0; going; ++n) {
      going = StepOnce();
      const auto now = std::chrono::steady_clock::now();
      if (n + 1 >= minSteps && now + (now - before) > until) break;
      before = now;
    }
  } catch (const std::exception& e) {
    failure_ = e.what();
    going = false;
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) VirtualAxes::Set(run_.axes[i], playerAxes_[i]);
  input = *playerInput_;
  if (!going) {
    if (!failure_.empty()) {
      Fail(failure_);
      return false;
    }
    DropScene();
    complete_ = true;
  }
  return complete_;
}

}  // namespace sw
