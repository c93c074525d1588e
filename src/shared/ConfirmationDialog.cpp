/*
 * Runs one reusable panel for questions and messages. Each ShowDialog form hands Show pointers to
 * the parts it has and null for the rest; Show activates the panel, wires the buttons and hides
 * those without an action. A press runs the caller's action and then the closing listener added by
 * Wire, which ends in ClosePanel. The counter shows_ lets that listener tell whether its dialog is
 * still the current one.
 */
#include "shared/ConfirmationDialog.h"

#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shared/UiActions.h"

namespace sw {

SW_REGISTER_COMPONENT(ConfirmationDialog)
SW_REGISTER_UI_ACTION(ConfirmationDialog, ClosePanel)

namespace {

// A handle can still resolve while its component or object is marked for destruction; such a
// dialog counts as none, so a new one can take its place.
ConfirmationDialog* Live(const Handle<ConfirmationDialog>& h) {
  ConfirmationDialog* d = h.Get();
  return d && !d->IsBeingDestroyed() && !d->Object().IsBeingDestroyed() ? d : nullptr;
}

void SetShown(Component* widget, bool shown) {
  if (widget) widget->Object().SetActive(shown);
}

}  // namespace

void ConfirmationDialog::Reflect(FieldVisitor& v) {
  v("questionTextObject", questionTextObject);
  v("iconImage", iconImage);
  v("yesButton", yesButton);
  v("noButton", noButton);
  v("cancelButton", cancelButton);
  v("modalPanelObject", modalPanelObject);
  v("freezeGameWhileOpen", freezeGameWhileOpen);
}

void ConfirmationDialog::Awake() {
  if (ConfirmationDialog* existing = Live(instance_); existing && existing != this) {
    if (Scene* scene = GetScene()) scene->Destroy(&Object());
    return;
  }
  instance_ = Handle<ConfirmationDialog>(this);
  Object().SetActive(false);
}

void ConfirmationDialog::OnEnable() {
  GetTransform().SetAsLastSibling();
}

void ConfirmationDialog::Update() {
  // IsOpen is tested first, so a closed dialog does not consume the key and leaves it to other
  // readers.
  if (IsOpen() && Input::Get().ConsumeKey(Key::Escape)) Dismiss();
}

void ConfirmationDialog::Dismiss() {
  if (!IsOpen()) return;
  // No comes before Cancel, so a three-button question is answered with No; a message has No
  // hidden and falls to Cancel. Click goes through the button's listeners, so the caller's action
  // runs as for a real press.
  for (Button* button : {noButton.Get(), cancelButton.Get()})
    if (button && button->Object().ActiveInHierarchy()) {
      button->Click();
      return;
    }
  ClosePanel();
}

void ConfirmationDialog::OnDestroy() {
  if (froze_) Time::SetTimeScale(1);
  froze_ = false;
}

ConfirmationDialog* ConfirmationDialog::Instance() {
  if (ConfirmationDialog* d = Live(instance_)) return d;
  Scene& scene = Engine::Get().ActiveScene();
  if (ConfirmationDialog* found = scene.FindComponent<ConfirmationDialog>()) {
    instance_ = Handle<ConfirmationDialog>(found);
    found->Object().SetActive(false);
    return found;
  }
  Log::Error("no confirmation dialog in scene '" + scene.Name() +
             "': one active ConfirmationDialog component must exist on a scene object of the scene "
             "(include Templates/UI/ConfirmationDialog)");
  return nullptr;
}

SceneObject* ConfirmationDialog::ModalPanel() const {
  return modalPanelObject.Object() ? modalPanelObject.Object() : &Object();
}

bool ConfirmationDialog::IsOpen() const {
  const SceneObject* panel = ModalPanel();
  return Object().ActiveInHierarchy() && panel->ActiveInHierarchy();
}

void ConfirmationDialog::ShowDialog(std::string_view question, Action cancelEvent) {
  Show(question, nullptr, nullptr, nullptr, &cancelEvent);
}
void ConfirmationDialog::ShowDialog(std::string_view question, std::shared_ptr<Texture> icon,
                                    Action cancelEvent) {
  Show(question, &icon, nullptr, nullptr, &cancelEvent);
}
void ConfirmationDialog::ShowDialog(std::string_view question, Action yesEvent, Action noEvent) {
  Show(question, nullptr, &yesEvent, &noEvent, nullptr);
}
void ConfirmationDialog::ShowDialog(std::string_view question, Action yesEvent, Action noEvent,
                                    Action cancelEvent) {
  Show(question, nullptr, &yesEvent, &noEvent, &cancelEvent);
}
void ConfirmationDialog::ShowDialog(std::string_view question, std::shared_ptr<Texture> icon, Action yesEvent,
                                    Action noEvent) {
  Show(question, &icon, &yesEvent, &noEvent, nullptr);
}
void ConfirmationDialog::ShowDialog(std::string_view question, std::shared_ptr<Texture> icon, Action yesEvent,
                                    Action noEvent, Action cancelEvent) {
  Show(question, &icon, &yesEvent, &noEvent, &cancelEvent);
}

void ConfirmationDialog::Show(std::string_view question, const std::shared_ptr<Texture>* icon, Action* yes,
                              Action* no, Action* cancel) {
  // The froze_ test matters when a second question arrives while open: the scale is then already
  // 0, and saving it again would make closing restore 0 instead of, say, the 1 found first.
  if (freezeGameWhileOpen && !froze_) {
    scaleBefore_ = Time::TimeScale();
    Time::SetTimeScale(0);
    froze_ = true;
  }
  // Counted before wiring, so the closing listeners capture the number of this showing.
  ++shows_;
  Object().SetActive(true);
  ModalPanel()->SetActive(true);
  // A press runs the caller's action first, then closes the dialog.
  Wire(registeredYesActions, yesButton.Get(), yes);
  Wire(registeredNoActions, noButton.Get(), no);
  Wire(registeredCancelActions, cancelButton.Get(), cancel);
  if (Text* text = questionTextObject.Get()) text->text = std::string(question);
  if (Image* image = iconImage.Get()) {
    // A non-null pointer means the form took an icon argument; the image is shown even if the
    // texture itself is null.
    if (icon) image->SetTexture(*icon);
    SetShown(image, icon != nullptr);
  }
  SetShown(yesButton.Get(), yes != nullptr);
  SetShown(noButton.Get(), no != nullptr);
  SetShown(cancelButton.Get(), cancel != nullptr);
}

void ConfirmationDialog::Wire(std::vector<Subscription>& list, Button* button, Action* action) {
  // A button without an action keeps its earlier listeners; Show hides it, and the next Wire with
  // an action replaces them.
  if (!action || !button) return;
  RemoveRegisteredActions(list, button);
  RegisterAction(list, std::move(*action), button);
  // An action that asked a new question keeps the dialog open for it.
  Action close = [this, shown = shows_] {
    // If the action opened another dialog, the counter has moved on: wired at 4, now 5, so the
    // panel stays open.
    if (shown == shows_) ClosePanel();
  };
  RegisterAction(list, std::move(close), button);
}

void ConfirmationDialog::ClosePanel() {
  ModalPanel()->SetActive(false);
  // A scene that loads after the dialog must not start frozen.
  const bool loading = !Engine::Get().PendingScene().empty();
  // With 0.5 found at freezing, closing restores 0.5, or 1 when a scene is pending. A dialog that
  // froze nothing leaves the scale alone unless a scene is pending.
  if (froze_)
    Time::SetTimeScale(loading ? 1 : scaleBefore_);
  else if (loading)
    Time::SetTimeScale(1);
  froze_ = false;
}

void ConfirmationDialog::RegisterAction(std::vector<Subscription>& list, Action action, Button* button) {
  if (!button) return;
  // Calling an empty std::function throws, so a no-op stands in and the button still closes the
  // dialog.
  if (!action) action = [] {};
  list.push_back(button->onClick.Subscribe(std::move(action), this));
}

void ConfirmationDialog::RemoveRegisteredActions(std::vector<Subscription>& list, Button*) {
  for (Subscription& s : list) s.Reset();
  list.clear();
}

}  // namespace sw
