// PartUnlock as a level scene's component: the reward of the level, given when it is won.
#include "progress/PartUnlock.h"

#include <exception>

#include "plane/PlaneLinks.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/RecordFile.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"
#include "shared/RunWatchRequest.h"

namespace sw {

SW_REGISTER_COMPONENT(PartUnlock)

namespace {}  // namespace

// The reward fields are left out because Start fills them from the player's progress, not from the
// scene.
void PartUnlock::Reflect(FieldVisitor& v) {
  v("rewardParticle", rewardParticle);
  v("audioSource", audioSource);
  v("displayText", displayText);
  v("stand", stand);
  v("standDrop", standDrop);
}

void PartUnlock::Start() {
  // The text and stand are hidden before any early return below, so they stay hidden when the
  // level has no reward left to give.
  if (Text* text = displayText.Get()) text->Object().SetActive(false);
  if (SceneObject* s = stand.Get()) s->SetActive(false);
  Listen(EventAggregator::Instance().LevelEndedEvent, &PartUnlock::UnlockAfterDelay);
  const std::string level = GetScene()->Name();
  try {
    const LevelData data = PlayerDataPersistence::Instance().GetLevelData(level);
    if (data.Completed || data.Unlock.PartName.empty()) {
      GetScene()->Destroy(&Object());
      return;
    }
    unlockType = data.Unlock.UnlockTypeEnum();
    // A name that is not one plain file name throws here, and the handler below removes the
    // object, so UnlockPart is not reached with it.
    partName = RewardFileName(data.Unlock.PartName);
  } catch (const std::exception& e) {
    Log::Error("Level " + Quoted(level) + ": its reward cannot be given: " + e.what());
    GetScene()->Destroy(&Object());
    return;
  }
  // The display needs these; the unlock itself does not, so a failed lookup only costs the display.
  try {
    std::string text = GetRewardText(unlockType, partName);
    const RewardDisplayData display = GetPartDisplayData(unlockType, partName);
    // The fields are set only after both lookups succeeded. If either throws, all four keep their
    // defaults: empty strings and a distance of 1.5.
    rewardText = std::move(text);
    templateName = display.templateName;
    assetBundleName = display.assetBundleName;
    displayDistanceFromCamera = display.displayDistance;
  } catch (const std::exception& e) {
    Log::Warning("Level " + Quoted(level) + ": the reward " + Quoted(partName) +
                 " cannot be shown: " + e.what());
  }
}

void PartUnlock::UnlockAfterDelay(bool levelCompleted) {
  // A watched run wins nothing.
  if (!levelCompleted || rewardGiven_ || RunWatchRequest::Watching()) return;
  // Set before the attempt, so a failed unlock is not tried again when another level-ended event
  // arrives.
  rewardGiven_ = true;
  try {
    UnlockPart(unlockType, partName);
  } catch (const std::exception& e) {
    Log::Error("Reward " + Quoted(partName) + " (" + std::string(UnlockTypeName(unlockType)) +
               ") could not be unlocked: " + e.what());
    // Leaving here skips the display, so the player is not shown a reward that was not unlocked.
    return;
  }
  Invoke("DisplayUnlockedPart", kDisplayDelay, [this] { DisplayUnlockedPart(); });
}

void PartUnlock::DisplayUnlockedPart() {
  if (AudioSource* sound = audioSource.Get()) sound->Play();
  if (ParticleSystem* particles = rewardParticle.Get()) particles->Play();
  if (Text* text = displayText.Get()) {
    text->text = rewardText;
    text->Object().SetActive(true);
  }
  SceneObject* item = nullptr;
  try {
    // On failure item stays null, and the steps below still place the stand and particles and
    // raise the event.
    item = CreateDisplayObject();
  } catch (const std::exception& e) {
    Log::Error("Reward " + Quoted(partName) + " cannot be shown: " + e.what());
  }
  // The item, its stand and the particles ride with the camera, in front of it.
  Camera* camera = Camera::Main();
  // The offset is measured along the camera's own axes, so the object sits in the middle of the
  // view however the camera is tilted. Without a main camera the object stays where it is.
  auto placeBeforeCamera = [&](SceneObject& object, float ahead, float below) {
    if (!camera) return;
    Transform& c = camera->GetTransform();
    object.GetTransform().SetPosition(c.Position() + c.Forward() * ahead - c.Up() * below);
    object.GetTransform().SetParent(&c, true);
  };
  const float distance = displayDistanceFromCamera;
  if (item) {
    // TurnOnStand reads this handle in its loop condition, so it must be set before the routine
    // starts.
    displayObject = Handle<SceneObject>(item);
    placeBeforeCamera(*item, distance, 0);
    // Ends a spin left from an earlier display, so that two routines do not turn the item at
    // double speed.
    StopRoutine("TurnOnStand");
    StartRoutine("TurnOnStand", TurnOnStand());
  }
  if (SceneObject* s = stand.Get()) {
    s->SetActive(true);
    // At distance 1.5 the scale is 1.5 / 3 = 0.5, and the default drop below is 0.14 × 1.5 = 0.21.
    s->GetTransform().SetLocalScale(Vec3(distance / kStandDistance));
    placeBeforeCamera(*s, distance, standDrop * distance);
  }
  if (ParticleSystem* particles = rewardParticle.Get())
    placeBeforeCamera(particles->Object(), distance + kParticlesBehind, 0);
  // Raised last, so listeners find the item, stand and particles already placed; displayObject may
  // be empty if the item could not be built.
  UnlockDisplayRequested.Invoke(*this);
}

SceneObject* PartUnlock::CreateDisplayObject() {
  Scene& scene = *GetScene();
  SceneObject* item = nullptr;
  switch (unlockType) {
    case UnlockType::RewardedPlane:
      // Depends on UnlockPart having run first, since that puts the rewarded plane among the saved
      // planes.
      item = PlaneTreePersistence::Instance().LoadSavedPlane(partName, Vec2(0), true);
      break;
    case UnlockType::PremadePlane:
      // The name is also empty when the display lookup in Start failed.
      if (templateName.empty()) throw RecordError("the premade plane's button file names no plane");
      item = PlaneTreePersistence::Instance().LoadPremadePlane(templateName, Vec2(0), true);
      break;
    default: {
      const SceneObject& prototype = UtilsPersistence::LoadPlanePartTemplate(templateName, assetBundleName);
      auto loose = Scene::CloneLoose(prototype);
      // The placement controls go off while the clone is still outside the scene, before Adopt
      // brings it in.
      if (const auto& switchOff = PlaneLinks::Get().switchOffPlacementControls) switchOff(*loose);
      item = scene.Adopt(std::move(loose));
      item->SetName(templateName + "(Reward)");
      break;
    }
  }
  if (!item) throw RecordError("nothing was built");
  // The item hangs right in front of the camera as it moves, so its colliders must not touch the
  // level.
  for (Collider* c : item->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
  return item;
}

Routine PartUnlock::TurnOnStand() {
  // The handle is read anew after each frame's wait, so the routine ends by itself once the item
  // is destroyed.
  while (SceneObject* item = displayObject.Get()) {
    const float dt = Time::DeltaTime();
    Transform& t = item->GetTransform();
    // Multiplying on the right turns the item about its own axes; a 0.02 s frame adds 0.4 degrees
    // of yaw and 0.1 of roll.
    t.SetLocalRotation(t.LocalRotation() * QuatFromEuler(Vec3(0, kYawSpeed * dt, kRollSpeed * dt)));
    co_await NextFrame();
  }
}

}  // namespace sw
