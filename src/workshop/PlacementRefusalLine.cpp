/*
 * Recomputes the refusal text on every update and hands it to Show, which switches the panel when
 * it has to appear or vanish. The text comes from the scene's current ghost: its kind and the
 * plane being built are settled first, then its own placement controls are asked.
 */
#include "workshop/PlacementRefusalLine.h"

#include <array>

#include "plane/PlanePart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"
#include "workshop/CreationChecks.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/IPartCreationControl.h"
#include "workshop/PartPlacer.h"

namespace sw {

SW_REGISTER_COMPONENT(PlacementRefusalLine)

namespace cc = creation_checks;

void PlacementRefusalLine::Reflect(FieldVisitor& v) {
  v("panel", panel);
  v("line", line);
}

void PlacementRefusalLine::Start() {
  // shown_ starts out true, so this empty text counts as a change and hides the panel.
  Show("");
}

void PlacementRefusalLine::Update() {
  Show(CurrentReason());
}

std::string PlacementRefusalLine::CurrentReason() const {
  if (CurrentTouchMode::Instance().GetCurrentTouchMode() != TouchMode::PartPlacing) return "";
  const Scene* scene = GetScene();
  const PartPlacer* placer = scene ? scene->FindComponent<PartPlacer>() : nullptr;
  const PlanePart* ghost = placer ? placer->GetCurrentGhost() : nullptr;
  if (!ghost) return "";
  const SceneObject& object = ghost->Object();
  PartType kind = PartType::Structural;
  for (PartType t : {PartType::Lift, PartType::Thrust, PartType::Rudder})
    if (cc::CarriesPartType(object, t)) kind = t;
  // As the placer decides: a body that starts a plane (or is its root) goes anywhere; anything
  // else needs a plane, and then every control of the ghost must agree.
  const SceneObject* root = cc::PlaneBeingBuilt();
  // With planeExists false, RefusalText answers "Start with a body" for a kind other than
  // Structural; the reason passed only has to differ from None.
  if (!root || root == &object)
    return kind == PartType::Structural ? ""
                                        : RefusalText(kind, {PlacementRefusal::Reason::NotTouching}, false);
  // The first control that refuses, in component order, supplies the line.
  for (const auto& c : object.Components())
    if (const auto* control = dynamic_cast<const IPartCreationControl*>(c.get()))
      if (!control->InstantiationAllowed()) return RefusalText(kind, control->Refusal(), true);
  return "";
}

void PlacementRefusalLine::Show(const std::string& reason) {
  const bool shown = !reason.empty();
  // Written even while the panel is already up, so a changed reason replaces the old one. When
  // hiding, the old text is left in place.
  if (Text* text = line.Get(); text && shown) text->text = reason;
  if (shown == shown_) return;
  shown_ = shown;
  if (SceneObject* p = panel.Get()) p->SetActive(shown);
}

}  // namespace sw
