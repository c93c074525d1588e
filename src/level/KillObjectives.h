#pragma once
// Objectives fed by targets and friendlies (LevelTargets.h) over the event bus.
//
// FinishLevelByKills: every destroyed target adds its money; the level is completed, once per
// attempt, when requiredKills required targets are down (with 0, the first target of any kind).
// After dialogDelay the plane is put away, the money is paid (plus the first completion bonus)
// and the dialog leads back to the workshop.
//
// LoseLevelByKills: losing killsToLose required friendlies (with 0, the first) fails the level,
// once per attempt; after dialogDelay the level freezes behind a dialog that reloads it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class GuiHider;
class Text;

class FinishLevelByKills : public Component {
 public:
  SW_COMPONENT(FinishLevelByKills)
  float firstTimeCompletionReward = 5;
  float dialogDelay = 5;        // seconds from completion to the dialog
  float unlockDialogDelay = 8;  // used instead when there is no unlock to show first
  ObjectRef<GuiHider> enemyCounterHider;
  ObjectRef<Text> counterText;
  int requiredKills = 1;
  float killsSum = 0;  // money of every target destroyed
  int requiredKillsSum = 0;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnEnemyKilled(bool isRequiredReward, float moneyReward);
  bool IsRequiredKillsCompleted() const { return requiredKillsSum >= requiredKills; }
  void CompleteLevel();
  void ShowExitDialog();
  bool HasCompleted() const { return completed_; }
  float PaidAmount() const { return paid_; }

 private:
  bool completed_ = false;
  bool completedBefore_ = false;
  float paid_ = 0;
};

class LoseLevelByKills : public Component {
 public:
  SW_COMPONENT(LoseLevelByKills)
  float dialogDelay = 2;
  ObjectRef<GuiHider> friendlyCounterHider;
  ObjectRef<Text> counterText;
  int killsToLose = 1;
  int requiredKilledSum = 0;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnFriendlyKilled(bool isRequiredReward);
  bool IsAllFriendliesDead() const { return requiredKilledSum >= killsToLose; }
  void FailLevel();
  void ShowExitDialog();
  bool HasFailed() const { return failed_; }

 private:
  bool failed_ = false;
};

}  // namespace sw
