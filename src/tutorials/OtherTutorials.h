#pragma once
// The toss-plane tutorial (the "Basic Flying" level: pick a plane, throw it), the plane-shop
// tutorial (a finish button) and the full-plane tutorial (a stable plane built against a
// transparent model). Each marks its own level completed and closes with a message.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "tutorials/TutorialSteps.h"

namespace sw {

class Button;

class TossPlaneTutorial : public TutorialSteps {
 public:
  SW_COMPONENT(TossPlaneTutorial)

  static constexpr float kCompletedDelay = 2;  // seconds after the throw before the tutorial closes
  static constexpr float kExitDelay = 5;       // seconds from then to the closing message
  static constexpr const char* kClosingMessage = "Toss plane tutorial Completed!";

  bool cancelExitLevel = false;
  std::string introTitleText;  // path of the level intro's title, which the tutorial names
  std::string introTitle;
  // Path of an object the level shows once its intro has ended (the level's HUD): the first step
  // waits for it, as there is nothing to throw before. "" starts at once.
  std::string startWhenActive;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  void LoadPlaneStep1();
  void LoadPlaneStep2();
  void LaunchPlaneStep();
  void DelayCompletedEvent();
  void ExitLevel();

 private:
  // In real time: the level's own result dialog may have stopped the game's clock.
  Routine ExitAfterDelay();
  bool begun_ = false;
};

class PlaneShopTutorial : public Component {
 public:
  SW_COMPONENT(PlaneShopTutorial)

  static constexpr const char* kClosingMessage = "Plane Shop tutorial Completed!";

  ObjectRef<Button> finishTutorialButton;

  void Reflect(FieldVisitor& v) override { v("finishTutorialButton", finishTutorialButton); }
  void Start() override;
  void OnDestroy() override;

 private:
  void Finish();
  Subscription click_;
};

class FullPlaneTutorial : public TutorialSteps {
 public:
  SW_COMPONENT(FullPlaneTutorial)

  static constexpr float kWaitBeforeConfirm = 1.5f;

  std::string structuralButtonsContainer;
  std::string liftButtonsContainer;
  std::string rudderButtonsContainer;
  std::string structuralToKeep;
  std::string liftToKeep;
  std::string rudderToKeep;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void StartTutorial();
  void PurchaseOrPlayStep();
  void RemoveUnusedButtons(SceneObject* structural, SceneObject* lift, SceneObject* rudder);
  // Why the last purchase failed ("" while none did).
  const std::string& PurchaseProblem() const { return purchaseProblem_; }

 private:
  // One placement: the tab, the texts of its steps 1 to 3, what follows its part's arrival.
  struct Placement {
    ButtonType tab;
    const char* name;
    const char* step1;
    const char* step2;
    const char* step3;
  };
  void PlacementStep1(int index);
  void PlacementStep2(int index);
  void PlacementStep3(int index);
  void PlacementStep4(int index);
  void Completed();

  Handle<SceneObject> structuralToKeepButton_;
  bool purchased_ = false;
  std::string purchaseProblem_;
};

}  // namespace sw
