/*
 * Leads button presses and the back key to one of two exits: out of the current touch mode, or out
 * of the workshop. The mode-changed event keeps the two buttons in step with the mode, and the key
 * picks its exit by that same mode. Leaving the workshop checks the bill, then runs one load
 * function either at once or as the dialog's yes.
 */
#include "ui/WorkshopExit.h"

#include "economy/PlaneTreeCostTracker.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "shared/ConfirmationDialog.h"
#include "shared/EventAggregator.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/PlaneTreeHighlighter.h"

namespace sw {

SW_REGISTER_COMPONENT(WorkshopExit)

void WorkshopExit::Reflect(FieldVisitor& v) {
  v("sceneName", sceneName);
  v("backButton", backButton);
  v("doneButton", doneButton);
}

void WorkshopExit::Start() {
  if (Button* b = backButton.Get()) Listen(b->onClick, [this] { GoBack(); });
  if (Button* b = doneButton.Get()) Listen(b->onClick, [] { LeaveMode(); });
  Listen(EventAggregator::Instance().TouchModeChangedEvent,
         [this](TouchMode mode, SceneObject*) { ShowButtonsFor(mode); });
  // The event reports later changes, so the present mode is applied once by hand.
  ShowButtonsFor(CurrentTouchMode::Instance().GetCurrentTouchMode());
}

void WorkshopExit::LateUpdate() {
  // The key is used up before the dialog is checked, so a press while the dialog is open goes no
  // further.
  if (!Input::Get().ConsumeKey(Key::Escape)) return;
  if (const ConfirmationDialog* dialog = ConfirmationDialog::Instance(); dialog && dialog->IsOpen()) return;
  if (CurrentTouchMode::Instance().GetCurrentTouchMode() != TouchMode::Default) {
    LeaveMode();
  } else {
    GoBack();
  }
}

void WorkshopExit::GoBack() {
  // Captures the scene name by value, since the dialog may run this later.
  const auto load = [scene = sceneName] {
    Time::SetTimeScale(1);
    if (!Engine::Get().LoadScene(scene)) Log::Error("workshop: the scene '" + scene + "' cannot be loaded");
  };
  if (PlaneTreeCostTracker::Instance().GetCurrentCost() == 0) {
    load();
    return;
  }
  if (ConfirmationDialog* dialog = ConfirmationDialog::Instance())
    dialog->ShowDialog(kUnpaidQuestion, load, [] {});
}

void WorkshopExit::LeaveMode() {
  PlaneTreeHighlighter::Instance().RemoveHighlighting();
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
}

bool WorkshopExit::NeedsDoneButton(TouchMode mode) {
  // Painting has its own Save and Cancel, binding its own confirm and cancel.
  return mode == TouchMode::Repairing;
}

void WorkshopExit::ShowButtonsFor(TouchMode mode) {
  // The default mode shows only the back button, repairing only the done button, and painting, for
  // example, neither.
  if (Button* b = backButton.Get()) b->Object().SetActive(mode == TouchMode::Default);
  if (Button* b = doneButton.Get()) b->Object().SetActive(NeedsDoneButton(mode));
}

}  // namespace sw
