#pragma once
// Tints the active plane's parts by kind or by damage. It keeps, for the active plane, one list of
// highlightable components per part kind, so that a whole kind can be tinted, or every tint it
// applied removed, at once:
//   - the lists are rebuilt on every ActivePlaneChangedEvent, extended on every PartAddedEvent and
//     shrunk on every PartSoldEvent; moving a part changes nothing;
//   - a part that is destroyed (it broke off, or its object is gone) leaves the lists with its
//     whole subtree, so no tint ever reaches a destroyed part.
// One per scene (Instance creates it); the listeners are added when it is created and removed when
// it is destroyed.
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Service.h"
#include "shared/PlaneRecords.h"

namespace sw {

class IHighlightable;
class PlanePart;
class SceneObject;

// One highlightable component of a part, with the part that owns its record.
struct HighlightEntry {
  Handle<Component> highlightable;  // a component that implements IHighlightable
  Handle<PlanePart> part;

  // None once the component or the part is gone, or is being destroyed.
  IHighlightable* Highlightable() const;
  PlanePart* Part() const;
  bool Alive() const { return Highlightable() && Part(); }
};
using HighlightList = std::vector<HighlightEntry>;

class PlaneTreeHighlighter : public Service<PlaneTreeHighlighter> {
 public:
  SW_COMPONENT(PlaneTreeHighlighter)

  HighlightList highlightableLiftParts;
  HighlightList highlightableThrustParts;
  HighlightList highlightableStructuralParts;
  HighlightList highlightableRudderParts;
  // A tint was applied through this highlighter since the last RemoveHighlighting.
  bool isHighlighting = false;

  void Awake() override;

  // Removes the tints of every listed part (lift, rudder, structural, thrust, in this order); does
  // nothing unless a tint was applied through this highlighter since the last call.
  void RemoveHighlighting();
  // Tints every listed part of that kind.
  void HighlightPartType(PartType partType, const Color& highlightColor);
  // Every listed part shows its damage (HighlightColors::DamageTint; intact parts lose their tint).
  void HighlightDamagedParts();
  // The same for one part, through every highlightable component on its object.
  void HighlightDamagedPart(PlanePart& planePart);

  // ---- listeners ----
  void OnActivePlaneChanged(SceneObject* planeTree, PlanePresentationData* planePresentationData,
                            bool isPlaneNew);
  // Lists the highlightable components on the part object itself under each kind the object
  // carries (lift, thrust, rudder, structural; a component already listed is not listed twice).
  void MapHighlightable(SceneObject* object);
  // Drops every entry of the highlightable components in the object's whole subtree.
  void UnMapHighlightable(SceneObject* object);

  // The list of a kind; any other value gives an empty list.
  HighlightList& GetHighlightableList(PartType partType);

 private:
  void HighlightDamagedPart(IHighlightable& highlightable, const PlanePartData& planePartData);
  void MapHighlightablesFromActivePlane(SceneObject* planeRoot);
  void ClearAllPartLists();
  // Drops the entries whose component or part is gone.
  void Prune();
  void WatchDestruction(PlanePart& part);

  HighlightList noKind_;  // handed out for values that name no kind; emptied on every call
  struct Watch {
    Handle<PlanePart> part;
    Subscription destroyed;
  };
  std::vector<Watch> watches_;
};

}  // namespace sw
