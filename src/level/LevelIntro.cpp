/*
 * Plays the opening of a level: Start records the camera's place, moves it to the finish, spawns a
 * plane and starts two routines. Intro pans the camera back frame by frame until a tap or a
 * restart calls EndIntro, which gives the camera to the player. TrackCameraOffset meanwhile
 * samples the player's camera offset until physics runs. The offset and the last played level are
 * static, so they outlive the scene.
 */
#include "level/LevelIntro.h"

#include <algorithm>
#include <exception>

#include "flight/ActivePlaneManager.h"
#include "flight/LastPlaneTracker.h"
#include "level/LevelExit.h"
#include "level/RunWatch.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "progress/SceneSwapData.h"
#include "shared/HazardStats.h"
#include "workshop/CameraTouchControl.h"
#include "workshop/UtilsInput.h"

namespace sw {

SW_REGISTER_COMPONENT(LevelIntro)

namespace {
constexpr float kArrivedDistance = 0.05f;
constexpr float kOffsetCheckSeconds = 0.5f;
}  // namespace

Vec3& LevelIntro::lastCameraOffset() {
  static Vec3 offset(0);
  return offset;
}

std::string& LevelIntro::LastPlayedLevel() {
  // Shared with the level selection, which reopens on this level's world in the workshop.
  return SceneSwapData::LastPlayedLevel;
}

void LevelIntro::Reflect(FieldVisitor& v) {
  v("finishPoint", finishPoint);
  v("spawnPoint", spawnPoint);
  v("cameraTouchControl", cameraTouchControl);
  v("disableDuringIntro", disableDuringIntro);
  v("zoomFactorBasedOnDistance", zoomFactorBasedOnDistance);
  v("panSpeed", panSpeed);
  v("levelDescriptionContainer", levelDescriptionContainer);
  v("levelDescription", levelDescription);
  v("fallbackPremadePlane", fallbackPremadePlane);
}

// EndIntro writes the name, so a level left before its intro ended does not count as a restart.
// The empty check keeps an unset name from matching.
bool LevelIntro::IsRestartingLevel() {
  return !LastPlayedLevel().empty() && LastPlayedLevel() == LevelExit::LevelName();
}

void LevelIntro::Start() {
  HazardStats::Reset();  // what the hazards do is counted per attempt, from the level's start
  Camera* camera = Camera::Main();
  // Without a camera no plane is spawned and no routine starts, so HasEnded stays false.
  if (!camera) {
    Log::Error("The level intro needs a main camera");
    return;
  }
  Transform& cam = camera->GetTransform();
  if (auto* control = camera->Object().GetComponent<CameraTouchControl>()) {
    // Before the control's own start its offset is still unset: the camera's own depth then.
    const Vec3 own = control->offset == Vec3(0) ? Vec3(0, 0, cam.Position().z) : control->offset;
    // A zero offset counts as unset, so a value kept from an earlier level is not overwritten.
    if (lastCameraOffset() == Vec3(0)) lastCameraOffset() = own;
    control->SetEnabled(false);
  }
  // Must be read before the camera is moved to the finish below: the pan ends here and EndIntro
  // puts the camera back here.
  cameraStartPosition = cam.Position();
  if (!levelDescription.empty())
    if (Text* text = levelDescriptionContainer.Get()) text->text = levelDescription;
  if (const SceneObject* finish = finishPoint.Get()) {
    const Vec3 f = finish->GetTransform().Position();
    // The camera's start depth is added to the finish's z: a finish at (30, 5, 0) and a camera at
    // z = -10 give (30, 5, -10).
    finishPointCameraPosition = Vec3(f.x, f.y, f.z + cameraStartPosition.z);
  } else {
    finishPointCameraPosition = cameraStartPosition;
  }
  cam.SetPosition(finishPointCameraPosition);
  for (const std::string& path : disableDuringIntro) {
    if (SceneObject* o = GetScene()->Find(path, true))
      hidden_.push_back(o->GetHandle());
    else
      Log::Warning("The level intro hides '" + path + "', which is not in the scene");
  }
  if (SceneObject* menu = GetScene()->FindWithTag("MainMenu")) hidden_.push_back(menu->GetHandle());

  const SceneObject* spawn = spawnPoint.Get();
  const Vec3 at = spawn ? spawn->GetTransform().Position() : GetTransform().Position();
  // A watched run flies its own plane; a level played flies the plane last paid for.
  const bool watching = RunWatch::Current() != nullptr;
  SceneObject* plane = RunWatch::SpawnWatchedPlane(Vec2(at));
  // While a run is watched, neither the last purchased plane nor the premade one stands in for a
  // missing plane.
  if (!plane && !watching) plane = LastPlaneTracker::Instance().LoadLastPurchasedPlane(Vec2(at));
  if (!plane && !watching && !fallbackPremadePlane.empty()) {
    try {
      PlaneTreePersistence::Instance().LoadPremadePlane(fallbackPremadePlane, Vec2(at), true);
    } catch (const std::exception& e) {
      Log::Error("The premade plane '" + fallbackPremadePlane + "' could not be loaded: " + e.what());
    }
  }
  StartRoutine("Intro", Intro());
  StartRoutine("TrackCameraOffset", TrackCameraOffset());
}

void LevelIntro::EndIntro() {
  if (Camera* camera = Camera::Main()) {
    camera->GetTransform().SetPosition(cameraStartPosition);
    if (auto* control = camera->Object().GetComponent<CameraTouchControl>()) control->SetEnabled(true);
  }
  if (CameraTouchControl* control = cameraTouchControl.Get()) control->offset = lastCameraOffset();
  for (const Handle<SceneObject>& h : hidden_)
    if (SceneObject* o = h.Get()) o->SetActive(true);
  if (Canvas* canvas = Object().GetComponent<Canvas>()) canvas->SetEnabled(false);
  LastPlayedLevel() = LevelExit::LevelName();
  ended_ = true;
}

Routine LevelIntro::Intro() {
  const Vec3 start = cameraStartPosition;
  const Vec3 finish = finishPointCameraPosition;
  // With start (0, 0, -10), finish (20, 0, -10) and factor 0.2 the distance is 20, so maxZoom is
  // -10 - 4 = -14.
  const float maxZoom = start.z - glm::length(start - finish) * zoomFactorBasedOnDistance;
  bool reachedDestination = false;
  for (const Handle<SceneObject>& h : hidden_)
    if (SceneObject* o = h.Get()) o->SetActive(false);
  for (;;) {
    // Tested before the camera moves, so a restart ends on the routine's first pass.
    if (UtilsInput::HasSingleTapped(1) || IsRestartingLevel()) {
      EndIntro();
      co_return;
    }
    Camera* camera = Camera::Main();
    if (camera && !reachedDestination) {
      Transform& cam = camera->GetTransform();
      const Vec3 p = cam.Position();
      const float d = glm::length(Vec2(p) - Vec2(start));
      const float half = 0.5f * glm::length(Vec2(finish) - Vec2(start));
      // Far from the start the target lies at maxZoom; within half the x-y distance it is the
      // start itself. With 20 units to cover, the camera backs off until 10 remain, then closes in
      // on its start depth.
      const Vec3 target(start.x, start.y, d > half ? maxZoom : start.z);
      const Vec3 toTarget = target - p;
      const float step = Time::DeltaTime() * panSpeed;
      const float distance = glm::length(toTarget);
      // Snaps to the target when one step would reach or pass it; the zero test keeps the division
      // from running on a zero length.
      const Vec3 next = distance <= step || distance <= 0 ? target : p + toTarget / distance * step;
      cam.SetPosition(next);
      // Arrival only stops the pan; the loop goes on waiting for a tap.
      if (glm::length(next - start) <= kArrivedDistance) reachedDestination = true;
    }
    co_await NextFrame();
  }
}

Routine LevelIntro::TrackCameraOffset() {
  for (;;) {
    const ActivePlaneManager* manager = ActivePlaneManager::Existing();
    if (manager && manager->IsSimulatingPhysics()) co_return;
    // A disabled control is skipped, so its offset does not replace the player's last choice.
    if (const CameraTouchControl* control = cameraTouchControl.Get(); control && control->Enabled())
      lastCameraOffset() = control->offset;
    co_await WaitSeconds(kOffsetCheckSeconds);
  }
}

}  // namespace sw
