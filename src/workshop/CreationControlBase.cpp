/*
 * Runs the per-frame cycle shared by the placement rules: Evaluate gives a verdict, which tints
 * the part and is then stored for the placer to read through the getters. Awake must have gathered
 * the highlighters first, or no tint appears. They are held as handles, and one whose component is
 * gone is skipped.
 */
#include "workshop/CreationControlBase.h"

#include "platform/core/SceneObject.h"
#include "workshop/HighlightColors.h"
#include "workshop/IHighlightable.h"

namespace sw {

void CreationControlBase::Awake() {
  ownHighlighters_.clear();
  for (IHighlightable* h : Object().GetComponents<IHighlightable>())
    if (auto* c = dynamic_cast<Component*>(h)) ownHighlighters_.emplace_back(c);
}

void CreationControlBase::Start() {
  if (IsFreeGhost()) ColourPlaneForFreeGhost();
}

void CreationControlBase::LateUpdate() {
  const Verdict verdict = Evaluate();
  HighlightOwn(verdict.allowed);
  instantiationAllowed = verdict.allowed;
  refusal_ = verdict.refusal;
  // An empty handle inside the optional clears the recorded parent, while an empty optional leaves
  // it alone.
  if (verdict.parent) allowedOverlappingParent = *verdict.parent;
}

void CreationControlBase::SetComponentsEnabled(bool enabled) {
  // The tint is removed on switching off because no later LateUpdate would do it.
  RemoveOwnHighlighting();
  SetCheckVolumesEnabled(enabled);
  if (enabled && IsFreeGhost()) ColourPlaneForFreeGhost();
  SetEnabled(enabled);
}

bool CreationControlBase::IsFreeGhost() const {
  return GetTransform().Parent() == nullptr;
}

void CreationControlBase::HighlightOwn(bool allowed) {
  const Color& colour = allowed ? HighlightColors::GhostPlaceable : HighlightColors::Forbidden;
  for (const Handle<Component>& h : ownHighlighters_)
    if (auto* target = dynamic_cast<IHighlightable*>(h.Get())) target->Highlight(colour);
}

void CreationControlBase::RemoveOwnHighlighting() {
  for (const Handle<Component>& h : ownHighlighters_)
    if (auto* target = dynamic_cast<IHighlightable*>(h.Get())) target->RemoveHighlighting();
}

}  // namespace sw
