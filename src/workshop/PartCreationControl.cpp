/*
 * Judges whether a part may stand where its check boxes are. The boxes are resolved when the
 * component wakes, from the paths in areaCheckColliders, and kept in boxes_ under the same index,
 * so the two lists must stay equal in length and order. An evaluation then queries the resolved
 * boxes in turn, refuses at the first broken rule and otherwise returns a verdict with a parent,
 * possibly an empty one. The same containers also decide which kinds are tinted on the plane for a
 * free ghost.
 */
#include "workshop/PartCreationControl.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "workshop/CreationChecks.h"
#include "workshop/HighlightColors.h"
#include "workshop/PlaneTreeHighlighter.h"

namespace sw {

SW_REGISTER_COMPONENT(PartCreationControl)

namespace cc = creation_checks;

void PartCreationControl::Awake() {
  CreationControlBase::Awake();
  ResolveCheckBoxes();
}

void PartCreationControl::ResolveCheckBoxes() {
  boxes_.clear();
  for (const CollisionCheckContainer& container : areaCheckColliders) {
    Transform* at = container.collider.empty() ? &GetTransform() : GetTransform().Find(container.collider);
    BoxCollider* box = at ? at->Object().GetComponent<BoxCollider>() : nullptr;
    if (!box)
      Log::Error("PartCreationControl on '" + Object().Name() + "': check box '" + container.collider +
                 "' names no object with a BoxCollider below the part; that box is skipped");
    // A missing box still gets its null entry, otherwise every later index would point at the
    // wrong container.
    boxes_.emplace_back(box);
  }
}

BoxCollider* PartCreationControl::CheckBox(std::size_t index) const {
  return index < boxes_.size() ? boxes_[index].Get() : nullptr;
}

PartCreationControl::Verdict PartCreationControl::Evaluate() {
  // A refusal names no parent, so the one found before is kept.
  const auto refuse = [](PlacementRefusal why) { return Verdict{false, std::nullopt, why}; };
  Verdict verdict;
  for (std::size_t i = 0; i < areaCheckColliders.size(); ++i) {
    const CollisionCheckContainer& container = areaCheckColliders[i];
    // An unresolved box is skipped together with its must-touch rule, so it can neither refuse the
    // placement nor give a parent.
    if (!CheckBox(i)) continue;
    const std::vector<Collider*> hits = GetOverlappingColliders(i);
    bool touched = false;
    SceneObject* planePart = nullptr;
    for (Collider* c : hits) {
      for (PartType t : container.disallowedOverlappingTypes)
        if (cc::CarriesPartType(c->Object(), t)) return refuse({PlacementRefusal::Reason::Overlaps, t});
      SceneObject& o = c->Object();
      if (!touched) touched = cc::IsPartToRestOn(o, Object());
      if (!planePart && cc::IsPartOfPlaneBeingBuilt(o)) planePart = &o;
    }
    if (!container.hasToTouchValidArea) continue;
    // A must-touch box that touches only scenery (the floor) or nothing does not rest on a part.
    if (!touched) return refuse({PlacementRefusal::Reason::NotTouching});
    // The optional tells "no must-touch box has passed yet" from "one passed without touching the
    // plane". If the first such box rests only on a part moved along, it stores an empty handle,
    // and a second box that does touch the plane no longer replaces it.
    if (!verdict.parent) verdict.parent = Handle<SceneObject>(planePart);
  }
  // Allowed with no must-touch box: no parent.
  if (!verdict.parent) verdict.parent = Handle<SceneObject>();
  return verdict;
}

std::vector<Collider*> PartCreationControl::GetOverlappingColliders(std::size_t containerIndex) {
  BoxCollider* box = CheckBox(containerIndex);
  if (!box) return {};
  return cc::OverlapsAround(cc::VolumeOf(Object(), *box), Object());
}

void PartCreationControl::SetCheckVolumesEnabled(bool enabled) {
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    if (BoxCollider* box = CheckBox(i)) box->SetEnabled(enabled);
}

void PartCreationControl::ColourPlaneForFreeGhost() {
  PlaneTreeHighlighter& highlighter = PlaneTreeHighlighter::Instance();
  highlighter.RemoveHighlighting();
  // Two full passes put every forbidden tint ahead of every allowed one, even when one box forbids
  // a kind that another allows.
  for (const CollisionCheckContainer& c : areaCheckColliders)
    for (PartType t : c.disallowedOverlappingTypes)
      highlighter.HighlightPartType(t, HighlightColors::Forbidden);
  for (const CollisionCheckContainer& c : areaCheckColliders) {
    if (!c.hasToTouchValidArea) continue;
    for (PartType t : cc::AllowedPartTypes(c.disallowedOverlappingTypes))
      highlighter.HighlightPartType(t, HighlightColors::AllowedArea);
  }
}

}  // namespace sw
