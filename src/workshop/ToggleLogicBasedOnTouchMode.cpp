/*
 * Ties one on-screen toggle to the shared touch mode, with influence running both ways. A flip of
 * the toggle goes through its onValueChanged event, which recolours it and then asks
 * CurrentTouchMode for a new mode. In the other direction, mode, plane and repair events from the
 * bus set whether the toggle is usable, switch it off by raising that same event with false, and
 * show or hide its panel. Start makes all the connections, then applies the current mode and plane
 * once by hand, because no event announces what was already there.
 */
#include "workshop/ToggleLogicBasedOnTouchMode.h"

#include "flight/ActivePlaneManager.h"
#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Toggle.h"
#include "shared/EventAggregator.h"
#include "shared/GuiHider.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/PlaneTreeHighlighter.h"

namespace sw {

SW_REGISTER_COMPONENT(ToggleLogicBasedOnTouchMode)

void ToggleLogicBasedOnTouchMode::Reflect(FieldVisitor& v) {
  v("toggleComponent", toggleComponent);
  v("activateModeWhenToggled", activateModeWhenToggled);
  v("activateModeWhenUnToggled", activateModeWhenUnToggled);
  v("guiHider", guiHider);
  v("highlightedColor", highlightedColor);
}

Toggle* ToggleLogicBasedOnTouchMode::GetToggle() const {
  return toggleComponent.Get();
}

void ToggleLogicBasedOnTouchMode::Start() {
  // An assigned toggle wins over one on this object. If neither exists, the bus listeners are
  // still connected: the steps that need a toggle skip themselves, while the panel still follows
  // damage.
  if (!toggleComponent) toggleComponent.Set(GetComponent<Toggle>());
  Toggle* toggle = GetToggle();
  if (toggle) {
    // Must be read before Recolour can run, since Recolour overwrites normalColor and falls back
    // on this saved value.
    toggleOriginalNormalColor = toggle->colors.normalColor;
    // Listen removes both when this component goes, even if the toggle stays.
    Listen(toggle->onValueChanged, [this](bool on) { Recolour(on); });
    Listen(toggle->onValueChanged, &ToggleLogicBasedOnTouchMode::SetTouchModeFromToggle);
  }
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.TouchModeChangedEvent, &ToggleLogicBasedOnTouchMode::OnTouchModeChanged);
  Listen(bus.ActivePlaneChangedEvent, [this](SceneObject* root, PlanePresentationData*, bool) {
    SetInteractableForMode(CurrentTouchMode::Instance().GetCurrentTouchMode(), root != nullptr);
  });
  // Raising the event with false runs both toggle listeners, so a plane change while this toggle's
  // mode is current also leaves that mode.
  Listen(bus.ActivePlaneChangedEvent, [this](SceneObject*, PlanePresentationData*, bool) {
    if (Toggle* t = GetToggle()) t->onValueChanged.Invoke(false);
  });
  Listen(bus.ActivePlaneChangedEvent, &ToggleLogicBasedOnTouchMode::OnActivePlaneChanged);
  Listen(bus.PartRepairedEvent, &ToggleLogicBasedOnTouchMode::OnPartRepaired);

  // The plane there is now (if any) sets the toggle up as a change to it would.
  const ActivePlaneManager* manager = ActivePlaneManager::Existing();
  SceneObject* root = manager ? manager->GetActivePlane().root : nullptr;
  SetInteractableForMode(CurrentTouchMode::Instance().GetCurrentTouchMode(), root != nullptr);
  OnActivePlaneChanged(root, nullptr, false);
}

void ToggleLogicBasedOnTouchMode::Recolour(bool isOn) {
  Toggle* toggle = GetToggle();
  if (!toggle) return;
  toggle->colors = CreateNewColorBlock(toggle->colors, isOn ? highlightedColor : toggleOriginalNormalColor);
}

ColorBlock ToggleLogicBasedOnTouchMode::CreateNewColorBlock(const ColorBlock& originalBlock,
                                                            const Color& newSelectedColor) {
  // Starts from a copy so that the block's other colours and settings stay as they were.
  ColorBlock block = originalBlock;
  block.normalColor = newSelectedColor;
  block.selectedColor = newSelectedColor;
  return block;
}

void ToggleLogicBasedOnTouchMode::SetTouchModeFromToggle(bool isToggledOn) {
  // Callers such as OnTouchModeChanged raise the event without altering the toggle's own state, so
  // it is brought into line here. The silent setter keeps this listener from raising the event it
  // is handling.
  if (Toggle* toggle = GetToggle()) toggle->SetIsOnWithoutNotify(isToggledOn);
  CurrentTouchMode& modes = CurrentTouchMode::Instance();
  // Switching off acts only from the toggle's own mode. When Painting replaces Repairing, the
  // repair toggle is switched off too, and without this test it would overwrite Painting with its
  // own off mode.
  if (isToggledOn) {
    modes.SetTouchMode(activateModeWhenToggled, nullptr);
  } else if (modes.GetCurrentTouchMode() == activateModeWhenToggled) {
    PlaneTreeHighlighter::Instance().RemoveHighlighting();
    modes.SetTouchMode(activateModeWhenUnToggled, nullptr);
  }
}

void ToggleLogicBasedOnTouchMode::OnTouchModeChanged(TouchMode newTouchMode, SceneObject*) {
  if (Toggle* toggle = GetToggle())
    toggle->interactable =
        newTouchMode == activateModeWhenUnToggled || newTouchMode == activateModeWhenToggled;
  if (newTouchMode != activateModeWhenToggled)
    if (Toggle* toggle = GetToggle()) toggle->onValueChanged.Invoke(false);
}

// With no plane and the mode Default, a PremadePlane toggle that returns to Default is usable,
// while a Repairing one is not.
void ToggleLogicBasedOnTouchMode::SetInteractableForMode(TouchMode mode, bool planeExists) {
  // The plane shop (with the player's saved planes) is where a plane comes from: it opens with
  // no plane on the stand too. Repairing needs one.
  const bool needsPlane = activateModeWhenToggled != TouchMode::PremadePlane;
  if (Toggle* toggle = GetToggle())
    toggle->interactable = (planeExists || !needsPlane) &&
                           (mode == activateModeWhenToggled || mode == activateModeWhenUnToggled);
}

void ToggleLogicBasedOnTouchMode::OnActivePlaneChanged(SceneObject* root, PlanePresentationData*, bool) {
  if (FollowsDamage()) ShowPanel(IsDamaged(root));
}

// Damage is looked for from the root of the repaired part, so one mended part does not close the
// panel while another is still damaged.
void ToggleLogicBasedOnTouchMode::OnPartRepaired(SceneObject* part, float) {
  if (!FollowsDamage() || !part) return;
  if (IsDamaged(&part->GetTransform().Root().Object())) {
    ShowPanel(true);
  } else {
    Invoke("CancelToggle", kCancelDelay, [this] { CancelToggle(); });
    ShowPanel(false);
  }
}

// Sets only the mode; the toggle goes off when the announced change reaches OnTouchModeChanged.
void ToggleLogicBasedOnTouchMode::CancelToggle() {
  CurrentTouchMode::Instance().SetTouchMode(activateModeWhenUnToggled, nullptr);
}

void ToggleLogicBasedOnTouchMode::ShowPanel(bool shown) {
  GuiHider* hider = guiHider.Get();
  if (!hider) return;
  if (shown) {
    hider->ShowCanvas();
  } else {
    hider->HideCanvas();
  }
}

// Stops at the first damaged part: a durability of 99 counts as damage, exactly 100 does not.
bool ToggleLogicBasedOnTouchMode::IsDamaged(SceneObject* root) {
  if (!root) return false;
  for (const PlanePart* p : root->GetComponentsInChildren<PlanePart>(true))
    if (p->data.Durability < 100) return true;
  return false;
}

}  // namespace sw
