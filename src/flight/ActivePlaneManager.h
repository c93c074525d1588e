#pragma once
// The active plane: the one the workshop edits, the one a level launches, the one whose file is
// saved when it changes. At most one at a time; every change is announced on the bus's
// ActivePlaneChangedEvent (root or none, presentation record or none, is-new). The manager also
// starts and stops the plane's flight physics.
//
// A plane is new when it is active and has no presentation record, or one with an empty
// PlaneName: it has never been saved.
//
// Listens, from creation until destroyed, to SavedPlaneEvent (a plane just saved becomes the
// active plane's identity) and CreateNewPlaneEvent (the active plane is deleted).
#include <optional>
#include <utility>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Service.h"
#include "shared/PlaneRecords.h"

namespace sw {

class PlaneRootPhysics;
class SceneObject;

class ActivePlaneManager : public Service<ActivePlaneManager> {
 public:
  SW_COMPONENT(ActivePlaneManager)

  Handle<SceneObject> activePlaneTreeRoot;
  std::optional<PlanePresentationData> activePlanePresentationData;

  void Awake() override;

  bool HasActivePlane() const;
  // False when there is no active plane.
  bool IsActivePlaneNew() const;
  struct ActivePlane {
    SceneObject* root = nullptr;                          // none: no active plane
    const PlanePresentationData* presentation = nullptr;  // none: a new plane
  };
  // Valid until the active plane changes.
  ActivePlane GetActivePlane() const;

  // Makes the plane under `rootPlanePart` (its root part's object) active, with no presentation
  // record (a new plane), and announces it. Returns the root.
  SceneObject* SetActivePlane(SceneObject* rootPlanePart);
  // The same with the plane's presentation record.
  SceneObject* SetActivePlane(SceneObject* rootPlanePart, const PlanePresentationData& planePresentationData);
  // Replaces the presentation record of the active plane and announces it.
  void UpdateActivePlanePresentationData(const PlanePresentationData& planePresentationData);
  // Destroys the active plane's root object (the whole plane, at the end of the frame), forgets it
  // and raises ActivePlaneChangedEvent(none, none, false). Nothing without an active plane.
  void DeleteActivePlane();
  // Forgets the active plane without destroying anything (its root part was destroyed and lies
  // as wreckage) and raises ActivePlaneChangedEvent(none, none, false). Nothing without one.
  void ClearActivePlane();
  // Raises ActivePlaneChangedEvent(root, record, IsActivePlaneNew()).
  void PublishActivePlaneChangedEvent();

  // SimulatePhysics(simulate, velocity, active root, true).
  void SimulatePhysics(bool simulate, Vec2 velocity);
  // Gives `root` its flight physics (AddPlaneRootPhysics) when it has none, calls
  // Simulate(simulate, velocity) on it and, if asked, announces the active plane. Nothing for
  // a null root.
  void SimulatePhysics(bool simulate, Vec2 velocity, SceneObject* root, bool publishActivePlaneChanged);
  // An active plane exists, its root has flight physics, and that body is simulating.
  bool IsSimulatingPhysics() const;

  // The root's flight physics: the existing component, or a new one (set up at once, kinematic).
  static PlaneRootPhysics& AddPlaneRootPhysics(SceneObject& root);

  // Points the plane model's links (active plane, is-simulating, delete, set) at this service.
  // Done once at start-up; tests that reset the links call it again.
  static void InstallPlaneLinks();

 private:
  // The flight physics of the root last asked about. Every thruster asks every frame whether the
  // active plane flies; remembering where its physics is spares a search of the root's
  // components (and a dynamic_cast for each) per thruster per frame. Checked by identity, so a
  // new root, or physics removed or added, is found again.
  mutable Handle<SceneObject> physicsOf_;
  mutable Handle<PlaneRootPhysics> physics_;
  // The last answer of IsSimulatingPhysics and what it was computed from. It depends only on
  // which object is the active root, which components exist (StructureVersion), which body the
  // root's physics holds and that body's kinematic flag: while none of those moved, the answer
  // stands, and the thrusters that ask it every frame are spared four registry look-ups each.
  // `physics` is only read while the structure is unchanged, so it is still alive then.
  struct SimulatedAnswer {
    bool valid = false;
    bool answer = false;
    ObjectId root;
    std::uint64_t structure = 0;
    std::uint64_t kinematic = 0;
    const PlaneRootPhysics* physics = nullptr;
    ObjectId body;
  };
  mutable SimulatedAnswer simulated_;
};

}  // namespace sw
