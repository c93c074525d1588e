/*
 * Start binds the button's press to Call and checks the fields at once, so that bad wiring is
 * logged before anyone presses. Call repeats the check through Problem, because the target or its
 * components may have changed since. Both share reported_, which keeps the log to one message.
 */
#include "ui/OnClickCall.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "shared/UiActions.h"

namespace sw {

SW_REGISTER_COMPONENT(OnClickCall)

namespace {

bool IsObjectAction(const std::string& action) {
  return action == "Activate" || action == "Deactivate" || action == "ToggleActive";
}

// For example, "A" and "B" give "A, B", and an empty list gives "none".
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

}  // namespace

void OnClickCall::Reflect(FieldVisitor& v) {
  v("target", target);
  v("component", component);
  v("action", action);
}

void OnClickCall::Start() {
  if (Button* button = GetComponent<Button>()) {
    Listen(button->onClick, [this] { Call(); });
  } else {
    Log::Error("OnClickCall on '" + ObjectRefPath(&Object()) + "': the object has no Button to listen to");
    // Call can still be run from code, and this keeps it from logging a second error.
    reported_ = true;
    return;
  }
  if (const std::string problem = Problem(); !problem.empty()) {
    Log::Error("OnClickCall on '" + ObjectRefPath(&Object()) + "': " + problem);
    reported_ = true;
  }
}

std::string OnClickCall::Problem() const {
  SceneObject* object = target.Object() ? target.Object() : &Object();
  if (component.empty()) {
    if (IsObjectAction(action)) return "";
    return "'" + action + "' is not an object action (Activate, Deactivate, ToggleActive)";
  }
  if (!UiActions::Find(component, action))
    return component + " has no operation '" + action +
           "' for buttons (it has: " + Joined(UiActions::ActionsOf(component)) + ")";
  if (!object->FindComponentByTypeName(component))
    return "the object '" + ObjectRefPath(object) + "' has no " + component + " component";
  return "";
}

void OnClickCall::Call() {
  if (const std::string problem = Problem(); !problem.empty()) {
    if (!reported_) Log::Error("OnClickCall on '" + ObjectRefPath(&Object()) + "': " + problem);
    // The flag is not reset, so a problem that goes away and returns stays silent.
    reported_ = true;
    return;
  }
  SceneObject* object = target.Object() ? target.Object() : &Object();
  if (component.empty()) {
    if (action == "Activate") object->SetActive(true);
    if (action == "Deactivate") object->SetActive(false);
    if (action == "ToggleActive") object->SetActive(!object->ActiveSelf());
    return;
  }
  // Neither lookup is tested here, because Problem has just found both the operation and the
  // component.
  UiActions::Find(component, action)(*object->FindComponentByTypeName(component));
}

}  // namespace sw
