/*
 * Keeps one list of highlightable components for each kind of part on the active plane, and tints
 * or clears them on request. A change of active plane rebuilds the lists, while added, sold and
 * destroyed parts adjust them in place. Entries hold handles, not owned objects, so the
 * highlighting calls prune first and still check each entry before using it. The isHighlighting
 * flag records that a tint was applied, which lets RemoveHighlighting return early when there is
 * nothing to clear.
 */
#include "workshop/PlaneTreeHighlighter.h"

#include <algorithm>

#include "plane/LiftPart.h"
#include "plane/PlaneLinks.h"
#include "plane/PlanePart.h"
#include "plane/RudderPart.h"
#include "plane/StructuralPart.h"
#include "plane/ThrustPart.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"
#include "workshop/HighlightColors.h"
#include "workshop/IHighlightable.h"

namespace sw {

SW_REGISTER_COMPONENT(PlaneTreeHighlighter)

namespace {

// Counts a component as gone as soon as it or its object is marked for destruction, even though
// the pointer still resolves.
bool Gone(const Component* c) {
  return !c || c->IsBeingDestroyed() || c->Object().IsBeingDestroyed();
}

std::vector<Component*> HighlightablesOn(const SceneObject& object) {
  std::vector<Component*> out;
  for (const auto& c : object.Components())
    if (dynamic_cast<IHighlightable*>(c.get())) out.push_back(c.get());
  return out;
}

}  // namespace

IHighlightable* HighlightEntry::Highlightable() const {
  Component* c = highlightable.Get();
  return Gone(c) ? nullptr : dynamic_cast<IHighlightable*>(c);
}

PlanePart* HighlightEntry::Part() const {
  PlanePart* p = part.Get();
  return Gone(p) ? nullptr : p;
}

void PlaneTreeHighlighter::Awake() {
  // The three subscriptions come before the initial mapping. Mapping clears the lists first, so a
  // repeat for the same plane does not double entries.
  Service<PlaneTreeHighlighter>::Awake();
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.ActivePlaneChangedEvent, &PlaneTreeHighlighter::OnActivePlaneChanged);
  Listen(bus.PartAddedEvent, &PlaneTreeHighlighter::MapHighlightable);
  Listen(bus.PartSoldEvent, &PlaneTreeHighlighter::UnMapHighlightable);
  // Made on first use, perhaps after the plane became active: start from that plane.
  if (const auto& activeRoot = PlaneLinks::Get().activePlaneRoot)
    MapHighlightablesFromActivePlane(activeRoot());
}

HighlightList& PlaneTreeHighlighter::GetHighlightableList(PartType partType) {
  switch (partType) {
    case PartType::Lift:
      return highlightableLiftParts;
    case PartType::Thrust:
      return highlightableThrustParts;
    case PartType::Structural:
      return highlightableStructuralParts;
    case PartType::Rudder:
      return highlightableRudderParts;
  }
  // Returned by reference, so it is emptied on each call in case an earlier caller put something
  // in it.
  noKind_.clear();
  return noKind_;
}

void PlaneTreeHighlighter::RemoveHighlighting() {
  if (!isHighlighting) return;
  Prune();
  for (HighlightList* list : {&highlightableLiftParts, &highlightableRudderParts,
                              &highlightableStructuralParts, &highlightableThrustParts})
    for (const HighlightEntry& e : *list)
      if (IHighlightable* h = e.Highlightable()) h->RemoveHighlighting();
  isHighlighting = false;
}

// Adds to whatever tint is already showing; other kinds are not cleared here. The flag is set even
// when the list turns out empty.
void PlaneTreeHighlighter::HighlightPartType(PartType partType, const Color& highlightColor) {
  Prune();
  for (const HighlightEntry& e : GetHighlightableList(partType))
    if (IHighlightable* h = e.Highlightable()) h->Highlight(highlightColor);
  isHighlighting = true;
}

void PlaneTreeHighlighter::HighlightDamagedParts() {
  Prune();
  for (HighlightList* list : {&highlightableLiftParts, &highlightableRudderParts,
                              &highlightableStructuralParts, &highlightableThrustParts})
    for (const HighlightEntry& e : *list) {
      IHighlightable* h = e.Highlightable();
      PlanePart* p = e.Part();
      // Both handles must resolve: the component takes the tint, and the part's data supplies the
      // durability.
      if (h && p) HighlightDamagedPart(*h, p->data);
    }
}

void PlaneTreeHighlighter::HighlightDamagedPart(PlanePart& planePart) {
  if (Gone(&planePart)) return;
  for (Component* c : HighlightablesOn(planePart.Object()))
    HighlightDamagedPart(*dynamic_cast<IHighlightable*>(c), planePart.data);
}

void PlaneTreeHighlighter::HighlightDamagedPart(IHighlightable& highlightable,
                                                const PlanePartData& planePartData) {
  // Exactly 100 means undamaged, so 99 already gets a tint. Clearing one part leaves
  // isHighlighting alone, because other parts may still be lit.
  if (planePartData.Durability == 100) {
    highlightable.RemoveHighlighting();
    return;
  }
  highlightable.Highlight(HighlightColors::DamageTint(planePartData.Durability));
  isHighlighting = true;
}

void PlaneTreeHighlighter::OnActivePlaneChanged(SceneObject* planeTree, PlanePresentationData*, bool) {
  MapHighlightablesFromActivePlane(planeTree);
}

void PlaneTreeHighlighter::MapHighlightablesFromActivePlane(SceneObject* planeRoot) {
  // Runs before the null check, so losing the active plane leaves the lists and watches empty.
  ClearAllPartLists();
  if (!planeRoot || planeRoot->IsBeingDestroyed()) return;
  for (PlanePart* part : planeRoot->GetComponentsInChildren<PlanePart>(true))
    MapHighlightable(&part->Object());
}

// Maps this object alone, not its children; the whole-plane mapping calls it once for each part.
// An object lacking a PlanePart or a highlightable component is neither listed nor watched.
void PlaneTreeHighlighter::MapHighlightable(SceneObject* object) {
  if (!object || object->IsBeingDestroyed()) return;
  PlanePart* part = object->GetComponent<PlanePart>();
  const std::vector<Component*> highlightables = HighlightablesOn(*object);
  if (!part || highlightables.empty()) return;
  auto add = [&](HighlightList& list) {
    for (Component* c : highlightables) {
      // Duplicates are judged by component within one list, so mapping an object twice adds
      // nothing. An object carrying two of the part types below is entered in both lists.
      const bool listed = std::any_of(list.begin(), list.end(),
                                      [c](const HighlightEntry& e) { return e.highlightable.Get() == c; });
      if (!listed) list.push_back({Handle<Component>(c), Handle<PlanePart>(part)});
    }
  };
  if (object->GetComponent<LiftPart>()) add(highlightableLiftParts);
  if (object->GetComponent<ThrustPart>()) add(highlightableThrustParts);
  if (object->GetComponent<RudderPart>()) add(highlightableRudderParts);
  if (object->GetComponent<StructuralPart>()) add(highlightableStructuralParts);
  WatchDestruction(*part);
}

void PlaneTreeHighlighter::UnMapHighlightable(SceneObject* object) {
  if (!object) return;
  std::vector<const Component*> leaving;
  std::vector<const PlanePart*> parts;
  // Unlike mapping, removal takes the whole subtree, so parts attached below a sold or broken one
  // leave with it. Pointers are gathered first, then matched against all four lists, whatever kind
  // each part is.
  object->VisitSubtree([&](SceneObject& o) {
    for (Component* c : HighlightablesOn(o)) leaving.push_back(c);
    if (PlanePart* p = o.GetComponent<PlanePart>()) parts.push_back(p);
    return true;
  });
  auto drop = [&](HighlightList& list) {
    std::erase_if(list, [&](const HighlightEntry& e) {
      return std::find(leaving.begin(), leaving.end(), e.highlightable.Get()) != leaving.end();
    });
  };
  for (HighlightList* list : {&highlightableStructuralParts, &highlightableLiftParts,
                              &highlightableThrustParts, &highlightableRudderParts})
    drop(*list);
  // Dropping the watches as well lets WatchDestruction subscribe afresh if the same part is mapped
  // again.
  std::erase_if(watches_, [&](const Watch& w) {
    return std::find(parts.begin(), parts.end(), w.part.Get()) != parts.end();
  });
}

void PlaneTreeHighlighter::ClearAllPartLists() {
  highlightableLiftParts.clear();
  highlightableThrustParts.clear();
  highlightableStructuralParts.clear();
  highlightableRudderParts.clear();
  watches_.clear();
}

// Entries go by their own Alive() test, watches by whether their part is gone. Doing this before
// the lists are walked keeps dead entries from piling up.
void PlaneTreeHighlighter::Prune() {
  for (HighlightList* list : {&highlightableLiftParts, &highlightableThrustParts,
                              &highlightableStructuralParts, &highlightableRudderParts})
    std::erase_if(*list, [](const HighlightEntry& e) { return !e.Alive(); });
  std::erase_if(watches_, [](const Watch& w) { return Gone(w.part.Get()); });
}

void PlaneTreeHighlighter::WatchDestruction(PlanePart& part) {
  // One watch per part: mapping it again must not subscribe a second time.
  for (const Watch& w : watches_)
    if (w.part.Get() == &part) return;
  // The callback captures this handle instead of the reference, so it can check that the part
  // still resolves before unmapping its object.
  Handle<PlanePart> handle(&part);
  // A part that breaks off flies away with its subtree: none of it belongs to the plane any more.
  watches_.push_back({handle, part.DestroyedEvent.Subscribe(
                                  [this, handle] {
                                    if (PlanePart* p = handle.Get()) UnMapHighlightable(&p->Object());
                                  },
                                  this)});
}

}  // namespace sw
