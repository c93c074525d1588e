/*
 * Two objectives count kills reported by the event aggregator, and each ends the level through a
 * flag that lets it happen once. Ending has two stages: the LevelEnded event goes out immediately,
 * while the plane's removal and the dialog wait for a delayed call. Winning marks the level
 * completed in the first stage and pays in the second; a watched run does neither and gets no
 * dialog.
 */
#include "level/KillObjectives.h"

#include <algorithm>
#include <exception>
#include <string>

#include "economy/MoneyText.h"
#include "flight/ActivePlaneManager.h"
#include "level/LevelExit.h"
#include "level/LevelProgress.h"
#include "level/LevelReward.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "shared/RunWatchRequest.h"

namespace sw {

SW_REGISTER_COMPONENT(FinishLevelByKills)
SW_REGISTER_COMPONENT(LoseLevelByKills)

namespace {
void DeactivateActivePlane() {
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  if (SceneObject* root = manager ? manager->GetActivePlane().root : nullptr) root->SetActive(false);
}

// A count of 0 means there is no target number to show, so the counter is hidden and its text left
// untouched.
void ShowCounter(ObjectRef<GuiHider>& hider, ObjectRef<Text>& text, int count) {
  if (count != 0) {
    if (GuiHider* h = hider.Get()) h->ShowCanvas();
    if (Text* t = text.Get()) t->text = std::to_string(count);
  } else if (GuiHider* h = hider.Get()) {
    h->HideCanvas();
  }
}
}  // namespace

void FinishLevelByKills::Reflect(FieldVisitor& v) {
  v("firstTimeCompletionReward", firstTimeCompletionReward);
  v("dialogDelay", dialogDelay);
  v("unlockDialogDelay", unlockDialogDelay);
  v("enemyCounterHider", enemyCounterHider);
  v("counterText", counterText);
  v("requiredKills", requiredKills);
}

void FinishLevelByKills::Start() {
  Listen(EventAggregator::Instance().EnemyKilledEvent, &FinishLevelByKills::OnEnemyKilled);
  ShowCounter(enemyCounterHider, counterText, requiredKills);
  const std::string level = LevelExit::LevelName();
  // Decided at the start, before this attempt can mark the level completed: a level already won,
  // or one whose unlock names no part, takes the other delay.
  if (LevelProgress::HasCompletedLevel(level) || LevelProgress::GetLevelUnlock(level).PartName.empty())
    dialogDelay = unlockDialogDelay;
}

void FinishLevelByKills::OnEnemyKilled(bool isRequiredReward, float moneyReward) {
  killsSum += moneyReward;
  if (isRequiredReward) {
    ++requiredKillsSum;
    if (Text* t = counterText.Get()) t->text = std::to_string(std::max(0, requiredKills - requiredKillsSum));
  }
  // Checked after optional kills too, which is why requiredKills of 0 completes on the first kill.
  // Later kills still add to killsSum, but completed_ keeps the level from ending twice.
  if (IsRequiredKillsCompleted() && !completed_) CompleteLevel();
}

void FinishLevelByKills::CompleteLevel() {
  completed_ = true;
  const std::string level = LevelExit::LevelName();
  // Read before the level is marked completed below, so that ShowExitDialog can still tell a first
  // completion from a repeat.
  completedBefore_ = LevelProgress::HasCompletedLevel(level);
  // A watched run shows the level won again; it records nothing.
  if (LevelProgress::IsKnown(level) && !RunWatchRequest::Watching()) {
    // A failed save is logged and the level still ends, so the player isn't left without the event
    // and the dialog.
    try {
      PlayerDataPersistence::Instance().SetLevelToComplete(level);
    } catch (const std::exception& e) {
      Log::Error("The level '" + level + "' could not be marked completed: " + e.what());
    }
  }
  EventAggregator::Instance().LevelEndedEvent.Invoke(true);
  Invoke("ShowExitDialog", dialogDelay, [this] { ShowExitDialog(); });
}

void FinishLevelByKills::ShowExitDialog() {
  DeactivateActivePlane();
  if (RunWatchRequest::Watching()) return;  // nothing is paid for a run watched
  const std::string level = LevelExit::LevelName();
  float amount = 0;
  if (LevelProgress::IsKnown(level)) {
    // The sum is taken now rather than at completion, so kills made during the delay count. With
    // 12 from kills and a bonus of 5, a first completion pays 17 and a repeat pays 12.
    amount = killsSum + (completedBefore_ ? 0.f : firstTimeCompletionReward);
    try {
      LevelReward::CompleteAndPay(level, amount);
      paid_ = amount;
    } catch (const std::exception& e) {
      Log::Error("The reward of '" + level + "' could not be paid: " + e.what());
      // The dialog reports this amount, so after a failed payment it must show 0; paid_ likewise
      // stays at its old value.
      amount = 0;
    }
  }
  if (ConfirmationDialog* dialog = ConfirmationDialog::Instance())
    dialog->ShowDialog("Level Completed!\nRewarded: " + FormatGeneral(amount) + "$",
                       [] { LevelExit::ReturnToWorkshop(); });
}

void LoseLevelByKills::Reflect(FieldVisitor& v) {
  v("dialogDelay", dialogDelay);
  v("friendlyCounterHider", friendlyCounterHider);
  v("counterText", counterText);
  v("killsToLose", killsToLose);
}

void LoseLevelByKills::Start() {
  Listen(EventAggregator::Instance().FriendlyKilledEvent, &LoseLevelByKills::OnFriendlyKilled);
  ShowCounter(friendlyCounterHider, counterText, killsToLose);
}

void LoseLevelByKills::OnFriendlyKilled(bool isRequiredReward) {
  // Losses that aren't required are dropped before the check, so even with killsToLose of 0 it
  // takes a required friendly to fail the level.
  if (!isRequiredReward) return;
  ++requiredKilledSum;
  if (Text* t = counterText.Get()) t->text = std::to_string(std::max(0, killsToLose - requiredKilledSum));
  if (IsAllFriendliesDead() && !failed_) FailLevel();
}

void LoseLevelByKills::FailLevel() {
  failed_ = true;
  EventAggregator::Instance().LevelEndedEvent.Invoke(false);
  Invoke("ShowExitDialog", dialogDelay, [this] { ShowExitDialog(); });
}

void LoseLevelByKills::ShowExitDialog() {
  // Returns before the time scale is touched, so a watched level is not frozen.
  if (RunWatchRequest::Watching()) return DeactivateActivePlane();  // the watch shows the end
  Time::SetTimeScale(0);
  DeactivateActivePlane();
  const std::string level = LevelExit::LevelName();
  // The name is captured by value because the callback can run after this function has returned.
  if (ConfirmationDialog* dialog = ConfirmationDialog::Instance())
    dialog->ShowDialog("Level Failed!\nToo many friendly units were killed$",
                       [level] { LevelExit::LoadLevel(level); });
}

}  // namespace sw
