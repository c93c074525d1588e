#include "level/FlightRecorder.h"

#include <cmath>

#include "flight/ActivePlaneManager.h"
#include "level/RestartLevelButtonLogic.h"
#include "plane/PartAcceleration.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/core/Time.h"
#include "platform/input/VirtualAxes.h"
#include "platform/physics/PhysicsWorld.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"
#include "shared/PlaneFileValidation.h"

namespace sw {

SW_REGISTER_COMPONENT(FlightRecorder)

namespace {
constexpr const char* kRunsFolder = "Replays";
constexpr std::size_t kReservedChanges = 3000;  // a minute of one axis moving every step

// `h` with the step a part was lost in folded in (FNV-1a over its four bytes).
std::uint64_t Fnv64(std::uint64_t h, std::uint32_t step) {
  for (int i = 0; i < 4; ++i) {
    h ^= (step >> (8 * i)) & 0xFF;
    h *= 0x100000001b3ull;
  }
  return h;
}
}  // namespace

const std::vector<std::string>& FlightRecorder::GameAxes() {
  static const std::vector<std::string> axes = {"VerticalStick1", "HorizontalStick2", "AButton", "BButton"};
  return axes;
}

void FlightRecorder::Awake() {
  startFixedTime_ = Time::FixedTime();
  const TimeState& t = Time::Mutable();
  startClock_ = RunClock{t.time, t.fixedTime, t.unscaledTime, t.accumulator, t.frameCount};
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.LevelEndedEvent, [this](bool won) {
    if (!levelEnded_) levelEnded_ = won;
  });
  Listen(bus.RewardPickedUpEvent, [this](bool) {
    if (released_) ++pickups_;
  });
}

std::uint32_t FlightRecorder::SceneSteps() const {
  const double steps = (Time::FixedTime() - startFixedTime_) / Time::FixedDeltaTime();
  return static_cast<std::uint32_t>(std::llround(std::max(0.0, steps)));
}

void FlightRecorder::OnRelease(SceneObject& plane, Vec3 velocity) {
  if (released_) {
    if (replaying_) return;
    // Thrown again in the same scene: the flight before ends here, and the new one is a run of
    // its own from this release.
    if (!finished_) Finish("stopped");
    finished_.reset();
    levelEnded_.reset();
    pickups_ = 0;
    flightSteps_ = 0;
    hasPlane_ = false;
  }
  released_ = true;
  // A flight that the restart logic had already seen end is not this one.
  if (!restart_.Get())
    if (Scene* scene = Object().GetScene())
      restart_ = Handle<RestartLevelButtonLogic>(scene->FindComponent<RestartLevelButtonLogic>());
  endedBeforeRelease_ =
      restart_.Get() && restart_.Get()->LastEndReason() != RestartLevelButtonLogic::EndReason::None;
  run_ = FlightRecord{};
  run_.level = Object().GetScene() ? Object().GetScene()->Name() : "";
  run_.launchStep = SceneSteps();
  run_.clock = startClock_;
  run_.releasePosition = plane.GetTransform().Position();
  run_.releaseRotation = plane.GetTransform().Rotation();
  run_.releaseVelocity = Vec2(velocity.x, velocity.y);
  for (const PartAcceleration* a : plane.GetComponentsInChildren<PartAcceleration>(true))
    run_.partMotions.push_back({a->lastPosition, a->lastVelocity, a->Velocity, a->Acceleration});
  run_.axes = GameAxes();
  // Axes the plane's parts are bound to beyond the game's four.
  for (const PlanePart* part : plane.GetComponentsInChildren<PlanePart>(true)) {
    const std::string& name = part->data.UIAxisName;
    if (name.empty() || run_.axes.size() >= kMaxRecordedAxes || !IsSafeFileName(name)) continue;
    if (std::find(run_.axes.begin(), run_.axes.end(), name) == run_.axes.end()) run_.axes.push_back(name);
  }
  // Every part's state at its destruction goes into the run's hash (the wreckage is cleared away
  // soon after): listened to from the release on, replaying as recording.
  lossHash_ = kPlaneHashStart;
  const std::uint32_t flight = ++flightCount_;
  for (PlanePart* part : plane.GetComponentsInChildren<PlanePart>(true)) {
    const Handle<PlanePart> handle(part);
    Listen(part->DestroyedEvent, [this, handle, flight] {
      const PlanePart* p = handle.Get();
      if (!p || flight != flightCount_ || finished_) return;
      lossHash_ = Fnv64(HashPartState(lossHash_, *p), flightSteps_);
    });
  }
  slots_.clear();
  for (const std::string& name : run_.axes) slots_.push_back(VirtualAxes::Slot(name));
  values_.assign(slots_.size(), 0.f);
  run_.changes.reserve(kReservedChanges);
  if (replaying_) return;
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  const ActivePlaneManager::ActivePlane active =
      manager ? manager->GetActivePlane() : ActivePlaneManager::ActivePlane{};
  if (active.root == &plane && active.presentation && !active.presentation->PlaneName.empty()) {
    PlaneTreePersistence& store = PlaneTreePersistence::Instance();
    try {
      run_.plane =
          store.LoadPlaneTreeJson(UtilsPersistence::SavedPlanesPath(), active.presentation->PlaneName);
      hasPlane_ = true;
    } catch (const std::exception& e) {
      // No saved file (a plane wrecked before a restart deletes it; the level then flies the
      // premade one): the plane as it is let go, from the records it was built from.
      std::optional<PlaneTreeJsonFormat> taken =
          store.CreateJsonFormatFromPlane(&plane, *active.presentation);
      if (taken && !taken->PlaneParts.empty()) {
        run_.plane = std::move(*taken);
        hasPlane_ = true;
      } else {
        Log::Info(std::string("This flight is not recorded: ") + e.what());
      }
    }
  }
}

void FlightRecorder::ExpectReplay(std::uint32_t flightSteps) {
  replaying_ = true;
  writeRunFiles = false;
  stopAfterSteps = flightSteps;
}

void FlightRecorder::FixedUpdate() {
  if (!released_ || finished_) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const float v = VirtualAxes::Get(slots_[i]);
    if (v != values_[i] || (v == 0 && std::signbit(v) != std::signbit(values_[i]))) {
      values_[i] = v;
      if (!replaying_) run_.changes.push_back({flightSteps_, static_cast<std::uint8_t>(i), v});
    }
  }
  ++flightSteps_;
}

void FlightRecorder::LateUpdate() {
  if (!released_ || finished_) return;
  if (replaying_) {
    if (flightSteps_ >= stopAfterSteps) Finish("replayed");
    return;
  }
  if (levelEnded_) return Finish(*levelEnded_ ? "completed" : "failed");
  if (!restart_.Get())
    if (Scene* scene = Object().GetScene())
      restart_ = Handle<RestartLevelButtonLogic>(scene->FindComponent<RestartLevelButtonLogic>());
  if (const RestartLevelButtonLogic* r = restart_.Get(); r && !endedBeforeRelease_) {
    if (r->LastEndReason() == RestartLevelButtonLogic::EndReason::Stopped) return Finish("stopped");
    if (r->LastEndReason() == RestartLevelButtonLogic::EndReason::OutOfArea) return Finish("out_of_area");
  }
  if (stopAfterSteps > 0 && flightSteps_ >= stopAfterSteps) Finish("timeout");
}

void FlightRecorder::Finish(const std::string& outcome) {
  FlightRecord run = std::move(run_);
  run.outcome = outcome;
  run.pickups = pickups_;
  run.flightSteps = flightSteps_;
  run.seconds = static_cast<float>(flightSteps_ * static_cast<double>(Time::FixedDeltaTime()));
  if (Scene* scene = Object().GetScene()) {
    // A frame ending between two steps draws the plane part of the way into the next: the hash
    // is of the plane as a frame ending on the step shows it, whatever length this frame had.
    if (PhysicsWorld* physics = scene->FindSystem<PhysicsWorld>()) physics->ShowPosesOnTheStep();
    run.hash = PlaneStateHash(*scene, lossHash_);
  }
  finished_ = std::move(run);
  // The test flight is no level: its runs are not kept.
  if (replaying_ || !hasPlane_ || !writeRunFiles || finished_->level == GlobalNames::TestPlaneScene) return;
  try {
    StoreRun(*finished_);
  } catch (const std::exception& e) {
    Log::Warning(std::string("The run could not be kept: ") + e.what());
  }
}

std::string FlightRecorder::BestRunPath(const std::string& level) {
  return PersistentDirectory::File(std::string(kRunsFolder) + "/" + level + ".best.skyrun");
}
std::string FlightRecorder::LastRunPath(const std::string& level) {
  return PersistentDirectory::File(std::string(kRunsFolder) + "/" + level + ".last.skyrun");
}

void FlightRecorder::StoreRun(const FlightRecord& run) {
  if (!IsSafeFileName(run.level)) throw IoError("a run of the level '" + run.level + "' has no file name");
  fs::CreateDirectories(PersistentDirectory::File(kRunsFolder));
  run.WriteFile(LastRunPath(run.level));
  const std::string best = BestRunPath(run.level);
  bool better = true;
  if (fs::Exists(best)) {
    try {
      better = run.IsBetterThan(FlightRecord::ReadFile(best));
    } catch (const FlightRecordError& e) {
      Log::Warning(std::string("The best run is replaced: ") + e.what());
    }
  }
  if (better) run.WriteFile(best);
}

}  // namespace sw
