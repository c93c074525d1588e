#pragma once
// The save panel: names a new plane, picks its icon, shows the itemised bill, and buys the plane.
//
// The confirm button can be pressed only with an active plane, enough money for the bill and,
// for a new plane, a name that passes the name rule (letters and digits only, no saved plane of
// that name). A saved plane shows its own name, locked. A new plane never inherits the name the
// panel showed for the plane before it; a name typed for a new plane stays while that plane is
// built on. The rule is checked again when the button is pressed.
//
// Icons: option 0 is no icon, option 1 the plane's own picture (drawn when it is bought), then
// every saved texture that looks like a plane icon (IconOptions.h). A new plane starts with its
// own picture; a saved plane with the icon it has (added to the options if the filter leaves it
// out, so that paying for changes never drops it).
//
// Wired when the panel is first shown (its Awake); refreshed every time it is shown, and on every
// change of the active plane, the bill and the money while it lives.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflect.h"
#include "shared/PlaneRecords.h"

namespace sw {

class Button;
class Dropdown;
class Image;
class InputField;
class SceneObject;
class Text;

class SavePlaneConfirmationPanelLogic : public Component {
 public:
  SW_COMPONENT(SavePlaneConfirmationPanelLogic)

  static constexpr int kNoIconOption = 0;
  static constexpr int kPictureOption = 1;

  ObjectRef<InputField> inputField;  // the plane's name
  ObjectRef<Button> saveButton;      // confirm: pay and save
  ObjectRef<Button> closeButton;     // close the panel without buying (optional)
  ObjectRef<Text> billPartText;      // left bill column
  ObjectRef<Text> billPartCost;      // right bill column
  ObjectRef<Dropdown> iconDropdown;
  ObjectRef<Image> iconPreview;  // optional: the chosen icon, or a picture of the plane as it is now
  // Optional: the naming rule under the field, shown in `refusedRuleColor` from a refused
  // keystroke until the next accepted one, so a dropped space is never silent.
  ObjectRef<Text> ruleText;
  Color refusedRuleColor{0.85f, 0.2f, 0.15f, 1};

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;

  void EnableSaveButtonIfInputIsValid(const std::string& input);
  void SavePlane();
  // Writes the bill; the argument is not used (the bill is read from the cost tracker).
  void SetBillText(float totalCost);
  void ModifyPanelBasedOnActivePlane(SceneObject* planeRoot,
                                     const PlanePresentationData* planePresentationData, bool isPlaneNew);
  void DeActivateSaveIfCannotAfford();
  void AddIconOptionsToDropdown(Dropdown& dropdown);
  void SetCurrentPlaneIconInDropdown(Dropdown& dropdown);
  // Shows the chosen icon (or the plane's picture) in iconPreview.
  void RefreshIconPreview();

 private:
  void RefreshSaveButton();
  void SetSaveInteractable(bool on);
  bool InputLocked() const;
  Subscription inputChanged_, saveClicked_, closeClicked_, iconChanged_, inputRefused_;
  Color ruleColor_{0, 0, 0, 1};  // the rule's own colour, as the panel woke
};

}  // namespace sw
