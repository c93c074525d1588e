#pragma once
// A toggle: a click flips isOn and shows or hides its mark (`graphic`). In a toggle group at most
// one toggle is on; switching one on switches the others off, and unless the group allows it the
// one that is on cannot be switched off by a click.
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/Selectable.h"

namespace sw {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  SW_COMPONENT(Toggle)

  bool isOn = false;
  ObjectRef<Graphic> graphic;  // the check mark: enabled while on
  ObjectRef<ToggleGroup> group;
  Event<bool> onValueChanged;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Moves the toggle into a group (nullptr: none).
  void SetGroup(ToggleGroup* g);
  // Raises onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void OnPointerClick(const PointerEvent& e) override;

 private:
  void Set(bool on, bool notify);
  void ShowMark();
};

class ToggleGroup : public Component {
 public:
  SW_COMPONENT(ToggleGroup)

  bool allowSwitchOff = false;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void Register(Toggle* t);
  void Unregister(Toggle* t);
  // A toggle of the group was switched on: the others go off.
  void NotifyToggleOn(Toggle* t, bool notify);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  std::vector<Toggle*> Toggles() const;
  void SetAllTogglesOff(bool notify = true);

 private:
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace sw
