/*
 * Keeps a toggle's value, its mark and its group in step. The setters and clicks all end in
 * Toggle::Set, which stores the value, updates the mark, has the group switch the others off and
 * then raises the event. The group calls the same setters back with false, and a switch-off does
 * not call the group, so the exchange ends there.
 */
#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"

namespace sw {

SW_REGISTER_COMPONENT(Toggle)
SW_REGISTER_COMPONENT(ToggleGroup)

void Toggle::Reflect(FieldVisitor& v) {
  Selectable::Reflect(v);
  v("isOn", isOn);
  v("graphic", graphic);
  v("group", group);
}

void Toggle::Start() {
  Selectable::Start();
  // Reflect hands out isOn without going through Set, so the mark is brought in line here.
  ShowMark();
}

void Toggle::OnEnable() {
  if (ToggleGroup* g = group.Get()) g->Register(this);
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (ToggleGroup* g = group.Get()) g->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group.Get()) old->Unregister(this);
  group.Set(g);
  // An inactive toggle only stores the group; OnEnable registers it later.
  if (g && IsActiveAndEnabled()) {
    g->Register(this);
    if (isOn) g->NotifyToggleOn(this, true);
  }
}

void Toggle::ShowMark() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::Set(bool on, bool notify) {
  if (on == isOn) return;
  isOn = on;
  ShowMark();
  if (ToggleGroup* g = group.Get(); g && on && IsActiveAndEnabled()) g->NotifyToggleOn(this, notify);
  if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  // Holds back clicks only: SetIsOn(false) can still leave the group with none on.
  if (ToggleGroup* g = group.Get(); g && isOn && !g->allowSwitchOff) return;
  SetIsOn(!isOn);
}

void ToggleGroup::Reflect(FieldVisitor& v) {
  v("allowSwitchOff", allowSwitchOff);
}

void ToggleGroup::Start() {
  // At most one on; with no switching off, exactly one.
  const auto on = ActiveToggles();
  // The first registered stays on: with A, B and C on, B and C go off without events.
  for (std::size_t i = 1; i < on.size(); ++i) on[i]->SetIsOnWithoutNotify(false);
  if (on.empty() && !allowSwitchOff) {
    const auto all = Toggles();
    if (!all.empty()) all.front()->SetIsOnWithoutNotify(true);
  }
}

void ToggleGroup::Register(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), Handle<Toggle>(t)) == toggles_.end())
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
  // Also sweeps out handles whose toggle is gone.
  std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return h.Get() == t || !h.Get(); });
}

// Returns a separate list, so a handler that registers or unregisters toggles does not disturb a
// loop over it.
std::vector<Toggle*> ToggleGroup::Toggles() const {
  std::vector<Toggle*> out;
  for (const auto& h : toggles_)
    if (Toggle* t = h.Get()) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  for (Toggle* t : Toggles()) {
    if (t == on || !t->isOn) continue;
    if (notify)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : Toggles())
    if (t->isOn) out.push_back(t);
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  for (Toggle* t : Toggles()) {
    if (notify)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

}  // namespace sw
