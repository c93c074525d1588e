/*
 * Runs the panel that ties a part to one of four input axes. A touch mode change to ControlBinding
 * with a part opens it and loads that part's binding; axis buttons then change only the selection
 * held here, through SetCurrentBinding. The part itself is written in OnConfirm alone, and confirm
 * and cancel both end in ClosePartBinder, which returns the touch mode to Default.
 */
#include "workshop/ControlBindingLogic.h"

#include "plane/IInputBindable.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Toggle.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "workshop/CurrentTouchMode.h"

namespace sw {

SW_REGISTER_COMPONENT(ControlBindingLogic)

void ControlBindingLogic::Reflect(FieldVisitor& v) {
  v("panelHider", panelHider);
  v("verticalButton", verticalButton);
  v("horizontalButton", horizontalButton);
  v("aButton", aButton);
  v("bButton", bButton);
  v("confirmButton", confirmButton);
  v("cancelButton", cancelButton);
  // Index order is vertical, horizontal, a, b, the same as in AxisButtons; SetCurrentBinding pairs
  // both with kAxisNames by index, so the three must stay in step.
  v("verticalCheckMark", buttonCheckMarks[0]);
  v("horizontalCheckMark", buttonCheckMarks[1]);
  v("aCheckMark", buttonCheckMarks[2]);
  v("bCheckMark", buttonCheckMarks[3]);
  v("selectedColor", selectedColor);
  v("unselectedColor", unselectedColor);
  v("invertToggle", invertToggle);
}

std::array<Button*, 4> ControlBindingLogic::AxisButtons() const {
  return {verticalButton.Get(), horizontalButton.Get(), aButton.Get(), bButton.Get()};
}

void ControlBindingLogic::Start() {
  // Every listener goes through Listen, so no button can call a destroyed binder.
  Listen(EventAggregator::Instance().TouchModeChangedEvent, &ControlBindingLogic::OnTouchModeChanged);
  if (Button* b = confirmButton.Get()) Listen(b->onClick, [this] { OnConfirm(); });
  if (Button* b = cancelButton.Get()) Listen(b->onClick, [this] { ClosePartBinder(); });
  const std::array<Button*, 4> buttons = AxisButtons();
  // The index is captured by value, so each button keeps its own axis after the loop ends.
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]) Listen(buttons[i]->onClick, [this, i] { OnBindButtonClick(kAxisNames[i]); });
}

void ControlBindingLogic::ShowConfirmAndCancel(bool shown) {
  for (const ObjectRef<Button>* b : {&confirmButton, &cancelButton})
    if (Button* button = b->Get()) button->Object().SetActive(shown);
}

void ControlBindingLogic::OnTouchModeChanged(TouchMode mode, SceneObject* part) {
  const bool wanted = mode == TouchMode::ControlBinding && part != nullptr;
  ShowConfirmAndCancel(wanted);
  GuiHider* hider = panelHider.Get();
  if (!wanted) {
    if (hider) hider->HideCanvas();
    return;
  }
  if (hider) {
    hider->ShowCanvas();
    // The last sibling is drawn over the others.
    hider->GetTransform().SetAsLastSibling();
  }
  partToBind = Handle<SceneObject>(part);
  // The first bindable found supplies the state shown, whereas OnConfirm writes to all that
  // GetComponents returns.
  const IInputBindable* bindable = part->GetComponent<IInputBindable>();
  SetCurrentBinding(bindable ? bindable->InputAxisName() : "", bindable && bindable->IsAxisInverted());
}

void ControlBindingLogic::SetCurrentBinding(std::string_view uiAxisName, bool inverted) {
  selectedBindingName = std::string(uiAxisName);
  // Opening the panel sets this too, so confirming without pressing an axis button writes the
  // loaded name back, along with the toggle's current state.
  hasSelectedBinding = true;
  // Set without notifying, so loading a part's state doesn't count as a change by the player.
  if (Toggle* t = invertToggle.Get()) t->SetIsOnWithoutNotify(inverted);
  const std::array<Button*, 4> buttons = AxisButtons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const bool selected = kAxisNames[i] == uiAxisName;
    if (buttons[i])
      if (Graphic* g = buttons[i]->TargetGraphic()) g->color = selected ? selectedColor : unselectedColor;
    if (SceneObject* mark = buttonCheckMarks[i].Get()) mark->SetActive(selected);
  }
}

void ControlBindingLogic::OnBindButtonClick(std::string_view uiAxisName) {
  // Passes the toggle's present state back in, so choosing another axis keeps the inversion the
  // player has set.
  SetCurrentBinding(uiAxisName, InvertState());
}

bool ControlBindingLogic::InvertState() const {
  const Toggle* t = invertToggle.Get();
  // Without a toggle the axis counts as not inverted.
  return t && t->isOn;
}

void ControlBindingLogic::OnConfirm() {
  SceneObject* part = partToBind.Get();
  if (part && hasSelectedBinding) {
    const bool inverted = InvertState();
    for (IInputBindable* bindable : part->GetComponents<IInputBindable>()) {
      bindable->SetInputAxisName(selectedBindingName);
      bindable->SetAxisInverted(inverted);
    }
  }
  ClosePartBinder();
}

void ControlBindingLogic::ClosePartBinder() {
  if (GuiHider* hider = panelHider.Get()) hider->HideCanvas();
  SceneObject* part = partToBind.Get();
  // The part is copied out first because SetTouchMode still needs it; clearing the state before
  // that call means anything it triggers finds no pending binding.
  partToBind.Reset();
  hasSelectedBinding = false;
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, part);
}

}  // namespace sw
