#include "workshop/PartCreationControl.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "workshop/CreationChecks.h"
#include "workshop/HighlightColors.h"
#include "workshop/IHighlightable.h"
#include "workshop/PlaneTreeHighlighter.h"

namespace sw {

SW_REGISTER_COMPONENT(PartCreationControl)

namespace cc = creation_checks;

void PartCreationControl::Awake() {
  partHighlighters.clear();
  for (IHighlightable* h : Object().GetComponents<IHighlightable>())
    if (auto* c = dynamic_cast<Component*>(h)) partHighlighters.emplace_back(c);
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
    boxes_.emplace_back(box);
  }
}

BoxCollider* PartCreationControl::CheckBox(std::size_t index) const {
  return index < boxes_.size() ? boxes_[index].Get() : nullptr;
}

void PartCreationControl::Start() {
  if (IsFreeGhost()) ColourPlaneForFreeGhost();
}

void PartCreationControl::LateUpdate() {
  const Verdict verdict = Evaluate();
  HighlightOwn(verdict.allowed);
  instantiationAllowed = verdict.allowed;
  refusal_ = verdict.refusal;
  if (verdict.allowed) allowedOverlappingParent = verdict.parent;
}

PartCreationControl::Verdict PartCreationControl::Evaluate() {
  Verdict verdict;
  bool parentFound = false;
  for (std::size_t i = 0; i < areaCheckColliders.size(); ++i) {
    const CollisionCheckContainer& container = areaCheckColliders[i];
    if (!CheckBox(i)) continue;
    const std::vector<Collider*> hits = GetOverlappingColliders(i);
    bool touched = false;
    SceneObject* planePart = nullptr;
    for (Collider* c : hits) {
      for (PartType t : container.disallowedOverlappingTypes)
        if (cc::CarriesPartType(c->Object(), t)) {
          verdict.allowed = false;
          verdict.refusal = {PlacementRefusal::Reason::Overlaps, t};
          return verdict;
        }
      SceneObject& o = c->Object();
      if (!touched) touched = cc::IsPartToRestOn(o, Object());
      if (!planePart && cc::IsPartOfPlaneBeingBuilt(o)) planePart = &o;
    }
    if (!container.hasToTouchValidArea) continue;
    // A must-touch box that touches only scenery (the floor) or nothing does not rest on a part.
    if (!touched) {
      verdict.allowed = false;
      verdict.refusal = {PlacementRefusal::Reason::NotTouching};
      return verdict;
    }
    if (!parentFound) {
      verdict.parent = Handle<SceneObject>(planePart);
      parentFound = true;
    }
  }
  return verdict;
}

std::vector<Collider*> PartCreationControl::GetOverlappingColliders(std::size_t containerIndex) {
  BoxCollider* box = CheckBox(containerIndex);
  if (!box) return {};
  return cc::OverlapsAround(cc::VolumeOf(Object(), *box), Object());
}

void PartCreationControl::SetComponentsEnabled(bool enabled) {
  RemoveOwnHighlighting();
  for (std::size_t i = 0; i < boxes_.size(); ++i)
    if (BoxCollider* box = CheckBox(i)) box->SetEnabled(enabled);
  if (enabled && IsFreeGhost()) ColourPlaneForFreeGhost();
  SetEnabled(enabled);
}

bool PartCreationControl::IsFreeGhost() const {
  return GetTransform().Parent() == nullptr;
}

void PartCreationControl::ColourPlaneForFreeGhost() {
  PlaneTreeHighlighter& highlighter = PlaneTreeHighlighter::Instance();
  highlighter.RemoveHighlighting();
  for (const CollisionCheckContainer& c : areaCheckColliders)
    for (PartType t : c.disallowedOverlappingTypes)
      highlighter.HighlightPartType(t, HighlightColors::Forbidden);
  for (const CollisionCheckContainer& c : areaCheckColliders) {
    if (!c.hasToTouchValidArea) continue;
    for (PartType t : cc::AllowedPartTypes(c.disallowedOverlappingTypes))
      highlighter.HighlightPartType(t, HighlightColors::AllowedArea);
  }
}

void PartCreationControl::HighlightOwn(bool allowed) {
  const Color& colour = allowed ? HighlightColors::GhostPlaceable : HighlightColors::Forbidden;
  for (const Handle<Component>& h : partHighlighters)
    if (auto* target = dynamic_cast<IHighlightable*>(h.Get())) target->Highlight(colour);
}

void PartCreationControl::RemoveOwnHighlighting() {
  for (const Handle<Component>& h : partHighlighters)
    if (auto* target = dynamic_cast<IHighlightable*>(h.Get())) target->RemoveHighlighting();
}

}  // namespace sw
