/*
 * Works out a widget's state when asked, from its interactability, the count of fingers on it and
 * the UI system's selection, and tints the target graphic to match. Only the press count is
 * stored, so the tint follows any change at the next ApplyTint.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiSystem.h"

namespace sw {

void Selectable::Reflect(FieldVisitor& v) {
  v("interactable", interactable);
  v("targetGraphic", targetGraphic);
  v("colors", colors);
}

bool Selectable::IsInteractable() const {
  return interactable && IsActiveAndEnabled() && CanvasGroup::Of(Object()).interactable;
}

bool Selectable::IsSelected() const {
  const Scene* s = GetScene();
  const UiSystem* ui = s ? s->FindSystem<UiSystem>() : nullptr;
  return ui && ui->Selected() == &Object();
}

// The order is the priority: a held widget that becomes non-interactable shows as disabled, and a
// pressed one hides its selection.
Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (IsPressed()) return State::Pressed;
  if (IsSelected()) return State::Selected;
  return State::Normal;
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* g = targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::ApplyTint() {
  Graphic* g = TargetGraphic();
  if (!g) return;
  switch (CurrentState()) {
    case State::Normal:
      g->SetTint(colors.normalColor);
      break;
    case State::Pressed:
      g->SetTint(colors.pressedColor);
      break;
    case State::Selected:
      g->SetTint(colors.selectedColor);
      break;
    case State::Disabled:
      g->SetTint(colors.disabledColor);
      break;
  }
}

void Selectable::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) {
    onPressRefused.Invoke();
    return;
  }
  ++pressCount_;
  onPointerDown.Invoke();
}

void Selectable::OnPointerUp(const PointerEvent&) {
  // The guard keeps the count from going negative on a release after a refused press or after
  // OnDisable cleared it.
  if (pressCount_ > 0) --pressCount_;
}

}  // namespace sw
