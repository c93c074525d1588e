/*
 * Ends a level when the active plane touches the zone, then settles the result. Start sets up one
 * collider shape and reads how many pickups are required; OnRewardPickedUp adds up the sums during
 * the flight. OnTriggerEnter latches hasExited, hides the plane, records the pickups, announces
 * the result and schedules ShowExitDialog, which pays a win and offers the next scene. Failures of
 * the progress store are logged and do not stop this sequence.
 */
#include "level/FinishLevelTrigger.h"

#include <exception>
#include <string>

#include "economy/MoneyText.h"
#include "flight/ActivePlaneManager.h"
#include "level/LevelDrawing.h"
#include "level/LevelExit.h"
#include "level/LevelProgress.h"
#include "level/LevelReward.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "shared/RunWatchRequest.h"

namespace sw {

SW_REGISTER_COMPONENT(FinishLevelTrigger)

namespace {
const Color kZoneColor(0.78f, 0, 0, 0.9f);
constexpr float kZoneLineWidth = 0.1f;
}  // namespace

void FinishLevelTrigger::Reflect(FieldVisitor& v) {
  v("firstTimeCompletionReward", firstTimeCompletionReward);
  v("rewardPerPickup", rewardPerPickup);
  v("dialogDelay", dialogDelay);
  v("circleMaterial", circleMaterial);
  v("vanishPlaneParticle", vanishPlaneParticle);
  v("vanishAudio", vanishAudio);
  v("areaType", areaType);
}

// The shape that was not chosen is disabled, so it cannot end the level too. The outline is drawn
// from the same collider that detects the plane, and a missing collider leaves the zone undrawn.
void FinishLevelTrigger::Start() {
  SphereCollider* sphere = Object().GetComponent<SphereCollider>();
  BoxCollider* box = Object().GetComponent<BoxCollider>();
  if (areaType == AreaType::Circle) {
    if (box) box->SetEnabled(false);
    if (sphere) {
      sphere->SetIsTrigger(true);
      sphere->SetEnabled(true);
      LevelDrawing::DrawCircle(Object(), sphere->Radius(), kZoneLineWidth, kZoneColor, circleMaterial);
    }
  } else {
    if (sphere) sphere->SetEnabled(false);
    if (box) {
      box->SetIsTrigger(true);
      box->SetEnabled(true);
      const Transform& t = GetTransform();
      // DrawBox gets half the size: a box 4 wide is passed as 2. The centre goes through the
      // transform because the collider holds it in local space.
      LevelDrawing::DrawBox(Object(), circleMaterial, t.TransformPoint(box->Center()), box->Size() * 0.5f,
                            t.Rotation(), kZoneColor, kZoneLineWidth);
    }
  }
  Listen(EventAggregator::Instance().RewardPickedUpEvent, &FinishLevelTrigger::OnRewardPickedUp);
  const std::string level = LevelExit::LevelName();
  requiredPickups = LevelProgress::GetRequiredPickups(level);
  // This overwrites the delay loaded from the scene.
  if (LevelProgress::HasCompletedLevel(level) || LevelProgress::GetLevelUnlock(level).PartName.empty())
    dialogDelay = 1;
}

// With a reward of 1 each, three required and two optional pickups give a rewardSum of 5 but a
// requiredPickupSum of 3.
void FinishLevelTrigger::OnRewardPickedUp(bool isRequiredReward) {
  rewardSum += rewardPerPickup;
  if (isRequiredReward) ++requiredPickupSum;
}

void FinishLevelTrigger::OnTriggerEnter(Collider& other) {
  if (hasExited) return;
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
  // Comparing roots lets any collider of the plane count, while other objects pass without using
  // up the exit.
  if (!root || &other.Object().GetTransform().Root().Object() != root) return;
  // Set before anything else happens, since a plane with several colliders can enter several times
  // and the result must be settled once.
  hasExited = true;
  RemoveActivePlane();
  const std::string level = LevelExit::LevelName();
  // A watched run shows the level flown again; it records nothing.
  if (LevelProgress::IsKnown(level) && !RunWatchRequest::Watching()) {
    try {
      // The count is recorded whether the level was won or failed.
      PlayerDataPersistence::Instance().SetCompletedRequiredPickups(level, requiredPickupSum);
    } catch (const std::exception& e) {
      Log::Error("The pickups of '" + level + "' could not be recorded: " + e.what());
    }
  }
  EventAggregator::Instance().LevelEndedEvent.Invoke(IsRequiredPickupsCompleted());
  Invoke("ShowExitDialog", dialogDelay, [this] { ShowExitDialog(); });
}

// The effect is moved to the plane's position and started before the plane is switched off. The
// plane is deactivated, not destroyed.
void FinishLevelTrigger::RemoveActivePlane() {
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
  if (!root) return;
  if (ParticleSystem* particles = vanishPlaneParticle.Get()) {
    particles->GetTransform().SetPosition(root->GetTransform().Position());
    particles->Play();
  }
  if (AudioSource* audio = vanishAudio.Get()) audio->Play();
  root->SetActive(false);
}

void FinishLevelTrigger::ShowExitDialog() {
  if (RunWatchRequest::Watching()) return;  // nothing is paid for a run watched; the watch shows the end
  ConfirmationDialog* dialog = ConfirmationDialog::Instance();
  const std::string level = LevelExit::LevelName();
  if (!IsRequiredPickupsCompleted()) {
    const std::string message = "Level Failed!\nOnly " + std::to_string(requiredPickupSum) + "/" +
                                std::to_string(requiredPickups) + " pickups were collected";
    // The name is captured by value because the callback runs after this method has returned.
    if (dialog) dialog->ShowDialog(message, [level] { LevelExit::LoadLevel(level); });
    return;
  }
  float amount = 0;
  if (LevelProgress::IsKnown(level)) {
    try {
      PlayerDataPersistence& store = PlayerDataPersistence::Instance();
      // Asked before CompleteAndPay marks the level completed, or the bonus would be lost. With
      // the default rewards, three pickups pay 3 + 5 = 8 the first time and 3 afterwards.
      amount = rewardSum + (store.HasCompletedLevel(level) ? 0.f : firstTimeCompletionReward);
      LevelReward::CompleteAndPay(level, amount);
      // Reached only if the payment did not throw, so after a failure the message shows what was
      // really paid. With no dialog in the scene the payment still takes place.
      paid_ = amount;
    } catch (const std::exception& e) {
      Log::Error("The reward of '" + level + "' could not be paid: " + e.what());
      amount = paid_;
    }
  }
  const std::string message = "Level Completed!\nRewarded: " + FormatGeneral(amount) + "$";
  if (dialog) dialog->ShowDialog(message, [] { LevelExit::ReturnToWorkshop(); });
}

}  // namespace sw
