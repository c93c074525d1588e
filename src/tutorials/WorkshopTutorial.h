#pragma once
// The workshop tutorial ("WorkshopTutorial", opened on the very first launch): the workshop scene
// with this component, which walks a new player through building step by step — placing a body
// part and a wing, zooming and panning, scaling, turning, modifying, selling, repairing, buying
// the plane and going on to the level selection. It narrows the part shop to the parts the steps
// need, shows only the buttons the step needs and points at them.
//
// The first-launch mark is set by the start-up sequence before this scene opens: a player who
// quits halfway starts the next launch in the main menu with the plane and money as they were, and
// finds this tutorial again as the first level of the Tutorials world.
#include <random>
#include <string>
#include <vector>

#include "tutorials/TutorialSteps.h"

namespace sw {

class PlanePart;

class WorkshopTutorial : public TutorialSteps {
 public:
  SW_COMPONENT(WorkshopTutorial)

  static constexpr float kZoomToLearn = 0.3f;     // world units of camera depth change
  static constexpr float kPanToLearn = 0.8f;      // world units of camera movement in x and y
  static constexpr float kTurnToLearn = 20;       // degrees turned with two fingers on the new part
  static constexpr float kScaleSumToLearn = 80;   // sum of the slider values reported
  static constexpr float kTapCastRadius = 0.03f;  // world units
  static constexpr float kTurnCastRadius = 0.1f;  // world units
  static constexpr float kCastDistance = 40;      // world units

  std::string structuralButtonsContainer;  // object paths of the shop's body-part and wing lists
  std::string liftButtonsContainer;
  std::string structuralToKeep;  // caption parts (case-sensitive) of the shop buttons kept
  std::string liftToKeep;
  std::string structuralToModify;
  // A widget that lies over the repair button (the workshop's Menu button shares its corner):
  // hidden while the repair step points at the button.
  std::string coversRepairButton;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  // The steps, in the order they run.
  void StartTutorial();
  void PlaceStructPartStep1(std::function<void()> placementStep, SceneObject* structButtonToActivate,
                            std::string instruction);
  void PlaceStructPartStep2(std::function<void()> nextStep, SceneObject* structuralButtonToActivate);
  void PlaceStructPartStep3();
  void ActivatePlaceStructPartStep3();
  void CameraMoveStep1();
  void CameraMoveStep2();
  void PlaceWingPart1();
  void PlaceWingPartStep2();
  void PlaceWingPartStep3();
  void ActivatePlaceWingPartStep3();
  void ScaleStructStep();
  void RotateStructStep();
  void RotateStructPlacementStep();
  void SelectPartStepForTransform(SceneObject* addedPart);
  void PlaceModifiedPartStep();
  void SelectPartForSell(SceneObject* part);
  void RepairPartStep1(SceneObject* partSold);
  void RepairPartStep2();
  void PurchasePlaneStep1();
  void PurchasePlaneStep2();
  void SelectLevelStep1();
  void SelectLevelStep2();

  // Keeps only the shop buttons the steps need; finds the two body-part buttons.
  void RemoveUnusedButtons(SceneObject* structuralContainer, SceneObject* liftContainer);
  // Exactly two fingers down and each over a part that is not attached to a plane.
  bool IsDoubleTouchingGhostPart() const;
  // The caption of a shop button: the text of its "Name" child.
  static std::string CaptionOf(const SceneObject& button);

  SceneObject* StructuralToKeepButton() const { return structuralToKeepButton_.Get(); }
  SceneObject* StructuralToModifyButton() const { return structuralToModifyButton_.Get(); }
  float ScaleSum() const { return scaleSum_; }
  float TurnSum() const { return turnSum_; }
  // The plane parts the repair step damaged.
  int PartsDamaged() const { return partsDamaged_; }
  // Why the last purchase was refused ("" while none was).
  const std::string& PurchaseRefusal() const { return purchaseRefusal_; }

 private:
  Routine CameraZoomStep();
  Routine CameraPanStep();
  Routine RotationRoutine();
  Routine SelectPartRoutine(bool forSale);
  Routine DoDamageAtRepair(std::vector<Handle<PlanePart>> planeParts);
  SceneObject* PartUnderTap() const;
  // Disables the enabled colliders on the object until `release` fires once.
  template <class... Args>
  void DisableCollidersUntil(SceneObject* object, Event<Args...>& release);

  Handle<SceneObject> structuralToKeepButton_;
  Handle<SceneObject> structuralToModifyButton_;
  Handle<SceneObject> newPart_;
  float scaleSum_ = 0;
  float turnSum_ = 0;
  int partsDamaged_ = 0;
  std::string purchaseRefusal_;
  std::minstd_rand random_{20261225u};
};

}  // namespace sw
