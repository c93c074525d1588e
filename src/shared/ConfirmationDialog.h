#pragma once
// The one modal dialog through which the game asks the player to confirm an action or tells a
// result: a question text, an optional icon and up to three buttons (yes, no, cancel). Callers pass
// the text and the actions; the dialog wires the buttons, shows itself and closes after any button
// is pressed. It never stacks: a second ShowDialog re-wires the same panel, and when a button's
// action itself asks a new question (a result after a confirmation) the dialog stays open for it.
//
// It must be placed in every scene that uses it (Templates/UI/ConfirmationDialog): Instance only
// finds the one that is there and never makes one. The first dialog of a scene to wake becomes the
// instance and hides itself; a later one destroys its own object. A recorded instance whose object
// has been destroyed (the scene changed) counts as unset.
//
// It leaves the game's time alone: a question in the workshop or a result in a level does not stop
// what runs behind it. The few callers that stop the game (a scene reload after a failure) set the
// time scale to 0 themselves, or turn freezeGameWhileOpen on; closing then gives back the scale
// found. Any press that asks for a scene load sets the time scale to 1 so that no scene starts
// frozen; a freezing dialog destroyed while open also sets 1.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"

namespace sw {

class Button;
class Image;
class Text;
class Texture;

class ConfirmationDialog : public Component {
 public:
  SW_COMPONENT(ConfirmationDialog)

  using Action = std::function<void()>;

  ObjectRef<Text> questionTextObject;
  ObjectRef<Image> iconImage;  // optional
  ObjectRef<Button> yesButton;
  ObjectRef<Button> noButton;
  ObjectRef<Button> cancelButton;
  // Active while the dialog is open; none: the dialog's own object.
  ObjectRef<SceneObject> modalPanelObject;
  bool freezeGameWhileOpen = false;  // time scale 0 while open
  // The actions the dialog itself put on each button (the callers' ones and its own closing).
  std::vector<Subscription> registeredYesActions;
  std::vector<Subscription> registeredNoActions;
  std::vector<Subscription> registeredCancelActions;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  // Escape or the back key answers an open dialog as Dismiss does, and is used up.
  void Update() override;
  void OnDestroy() override;

  // The scene's dialog. With none recorded it looks for an active one in the scene, records it and
  // hides it; with none there it logs an error and gives nullptr (the caller then shows nothing).
  static ConfirmationDialog* Instance();

  // The six forms. A message with one acknowledging button:
  void ShowDialog(std::string_view question, Action cancelEvent);
  void ShowDialog(std::string_view question, std::shared_ptr<Texture> icon, Action cancelEvent);
  // A yes/no question, with or without a third (cancel) button:
  void ShowDialog(std::string_view question, Action yesEvent, Action noEvent);
  void ShowDialog(std::string_view question, Action yesEvent, Action noEvent, Action cancelEvent);
  void ShowDialog(std::string_view question, std::shared_ptr<Texture> icon, Action yesEvent, Action noEvent);
  void ShowDialog(std::string_view question, std::shared_ptr<Texture> icon, Action yesEvent, Action noEvent,
                  Action cancelEvent);

  // Hides the modal panel (each button's press ends with this).
  void ClosePanel();
  // The answer a step back gives: No to a question, the one button of a message (the Cancel
  // button when shown, its action included).
  void Dismiss();
  bool IsOpen() const;

  // Adds `action` to the button's click listeners and records it in `list`.
  void RegisterAction(std::vector<Subscription>& list, Action action, Button* button);
  // Takes every action recorded in `list` off the button; listeners put there by others stay.
  static void RemoveRegisteredActions(std::vector<Subscription>& list, Button* button);

 private:
  void Show(std::string_view question, const std::shared_ptr<Texture>* icon, Action* yes, Action* no,
            Action* cancel);
  void Wire(std::vector<Subscription>& list, Button* button, Action* action);
  SceneObject* ModalPanel() const;

  inline static Handle<ConfirmationDialog> instance_{};
  bool froze_ = false;     // this dialog set the time scale to 0
  float scaleBefore_ = 1;  // the time scale it found when it froze the game
  unsigned shows_ = 0;     // ShowDialog calls so far
};

}  // namespace sw
