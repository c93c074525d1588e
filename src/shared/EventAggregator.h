#pragma once
// The event bus: the fixed set of named channels through which components that do not know each
// other (workshop tools, the cost tracker, the plane store, level objectives, tutorials, sound)
// exchange notifications. Listeners are added when a component starts and removed when it is
// destroyed (Component::Listen does both); raising calls them at once, in the order added.
// Scene objects passed to listeners are valid for the duration of the call only.
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Service.h"
#include "shared/PlaneRecords.h"
#include "shared/TouchMode.h"

namespace sw {

class SceneObject;

// The typed event classes of channels and part components.
using FloatEvent = Event<float>;
using Vector3Event = Event<Vec3>;
using FloatPositionEvent = Event<float, Vec3>;
using SceneObjectEvent = Event<SceneObject*>;
using SceneObjectFloatEvent = Event<SceneObject*, float>;
using SavedPlaneEvent = Event<PlanePresentationData*>;
using TouchModeChangedEvent = Event<TouchMode, SceneObject*>;
// Root of the active plane (or none), its presentation record (or none), whether it is new.
using ActivePlaneChangedEvent = Event<SceneObject*, PlanePresentationData*, bool>;

class EventAggregator : public Service<EventAggregator> {
 public:
  SW_COMPONENT(EventAggregator)

  Event<> ProductUnlockedEvent;                           // a product identifier was unlocked
  Event<> CreateNewPlaneEvent;                            // the player confirmed starting a new plane
  FloatEvent TotalCostChangedEvent;                       // current total cost of the workshop bill
  Event<bool> LevelEndedEvent;                            // true when the level was won
  Event<bool> RewardPickedUpEvent;                        // true when the pickup was a required one
  Event<bool, float> EnemyKilledEvent;                    // required kill; money reward
  Event<bool> FriendlyKilledEvent;                        // always true
  Event<> RemoteConfigsFetchedEvent;                      // remote configuration arrived
  SceneObjectEvent PlaneLaunchedEvent;                    // root of the launched plane
  SceneObjectEvent TestPlaneCreatedEvent;                 // root of the test plane
  ::sw::TouchModeChangedEvent TouchModeChangedEvent;      // new mode, the part concerned (or none)
  ::sw::ActivePlaneChangedEvent ActivePlaneChangedEvent;  // see the alias above
  ::sw::SavedPlaneEvent SavedPlaneEvent;                  // presentation record of the saved plane
  Event<> SavedPlaneDeletedEvent;                         // a plane file was deleted
  FloatEvent PlayerMoneyModifiedEvent;                    // amount added (negative when spent)
  SceneObjectEvent PartAddedEvent;                        // the new part
  SceneObjectEvent PartSoldEvent;                         // the part sold
  SceneObjectEvent PartModifiedEvent;                     // the part moved or rescaled
  SceneObjectFloatEvent PartRepairedEvent;                // the part; the amount repaired
  SceneObjectEvent PartPaintedEvent;                      // the part
  Event<> PlaneModifiedEvent;                             // any part change, after the cost tracker

  // Drops the listeners of ActivePlaneChangedEvent; the other channels go with the object.
  void OnDestroy() override;
};

}  // namespace sw
