/*
 * Lets the active plane collect pickups by flying through them and counts the required ones on
 * screen. PickupBase does the shared work: it turns the colliders into triggers, accepts one
 * touch, calls the subclass's OnPickedUp and then runs a routine that lifts the object and
 * destroys it. The display is linked to the pickups through RewardPickedUpEvent alone.
 */
#include "level/Pickups.h"

#include <algorithm>
#include <string>

#include "flight/ActivePlaneManager.h"
#include "level/FinishLevelTrigger.h"
#include "level/LevelExit.h"
#include "level/LevelProgress.h"
#include "plane/ThrustPart.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"

namespace sw {

SW_REGISTER_COMPONENT(RewardPickup)
SW_REGISTER_COMPONENT(RefuelPickup)
SW_REGISTER_COMPONENT(RequiredPickupsDisplay)

namespace {
// How near the target counts as arrived: each step covers a share of the remaining way, so the
// exact point may not be reached.
constexpr float kArrived = 0.01f;
const Vec3 kRise(0, 2, 0);
}  // namespace

void PickupBase::Start() {
  if (AudioSource* audio = Object().GetComponent<AudioSource>()) rewardSound = Handle<AudioSource>(audio);
  MeshRenderer* renderer = Object().GetComponent<MeshRenderer>();
  if (!renderer) renderer = Object().GetComponentInChildren<MeshRenderer>();
  if (renderer) {
    sprite = Handle<MeshRenderer>(renderer);
    startColor = renderer->GetMaterial().color;
  }
  for (Collider* collider : Object().GetComponents<Collider>()) collider->SetIsTrigger(true);
}

void PickupBase::OnTriggerEnter(Collider& other) {
  if (hasBeenPickedUp) return;
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
  // Compares root objects, so a touch by any part still attached to the plane counts, while a part
  // under another root is ignored.
  if (!root || &other.Object().GetTransform().Root().Object() != root) return;
  // Set at once because a plane with several colliders can enter the trigger more than once while
  // the pickup is still fading.
  hasBeenPickedUp = true;
  OnPickedUp(*root);
  if (AudioSource* audio = rewardSound.Get()) audio->Play();
  StartRoutine("FadeAndDestroy", FadeAndDestroy());
}

Routine PickupBase::FadeAndDestroy() {
  Transform& t = GetTransform();
  const bool world = RisesInWorldSpace();
  // Fixed once, before the loop; taken from the current position each frame, the target would rise
  // along with the pickup and not be reached.
  const Vec3 target = (world ? t.Position() : t.LocalPosition()) + kRise;
  for (;;) {
    const Vec3 position = world ? t.Position() : t.LocalPosition();
    if (glm::length(target - position) <= kArrived) {
      GetScene()->Destroy(&Object());
      co_return;
    }
    const float dt = Time::DeltaTime();
    if (MeshRenderer* renderer = sprite.Get()) {
      Color c = startColor;
      c.a = 1 - std::min(1.f, fadeSpeed * 15 * dt);
      renderer->GetMaterial().color = c;
    }
    // With fadeSpeed 5 and a 0.02 s frame, a tenth of the remaining way is covered: 2 units left
    // become 1.8, then 1.62, and about 51 such frames bring it within kArrived. The cap at 1 keeps
    // a long frame from overshooting.
    const Vec3 next = position + (target - position) * std::min(1.f, fadeSpeed * dt);
    if (world)
      t.SetPosition(next);
    else
      t.SetLocalPosition(next);
    co_await NextFrame();
  }
}

void RewardPickup::OnPickedUp(SceneObject&) {
  EventAggregator::Instance().RewardPickedUpEvent.Invoke(isRequiredReward);
}

void RefuelPickup::OnPickedUp(SceneObject& planeRoot) {
  for (ThrustPart* thruster : planeRoot.GetComponentsInChildren<ThrustPart>())
    thruster->IncreaseFuel(refuelAmount);
}

void RequiredPickupsDisplay::Reflect(FieldVisitor& v) {
  v("displayText", displayText);
  v("hider", hider);
}

void RequiredPickupsDisplay::Start() {
  // Required pickups are counted by an end zone: a scene without one (the test flight, a level
  // won by its kills) asks the progress nothing and shows no counter.
  const Scene* scene = GetScene();
  const bool hasEndZone = scene && scene->FindComponent<FinishLevelTrigger>(true) != nullptr;
  requiredPickupCount = hasEndZone ? LevelProgress::GetRequiredPickups(LevelExit::LevelName()) : 0;
  if (requiredPickupCount > 0) {
    if (GuiHider* h = hider.Get()) h->ShowCanvas();
    if (Text* t = displayText.Get()) t->text = "0/" + std::to_string(requiredPickupCount);
  } else if (GuiHider* h = hider.Get()) {
    h->HideCanvas();
  }
  Listen(EventAggregator::Instance().RewardPickedUpEvent, &RequiredPickupsDisplay::OnRewardPickedUp);
}

void RequiredPickupsDisplay::OnRewardPickedUp(bool isRequired) {
  // Optional rewards raise the same event but leave the counter alone.
  if (!isRequired) return;
  ++pickedUpCount;
  if (Text* t = displayText.Get())
    t->text = std::to_string(pickedUpCount) + "/" + std::to_string(requiredPickupCount);
}

}  // namespace sw
