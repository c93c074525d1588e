/*
 * Holds the active plane as a root handle plus an optional presentation record, and raises
 * ActivePlaneChangedEvent when the setters, the delete or the clear change them. Bus events reach
 * it through the listeners set in Awake, while the plane model reaches it through the function
 * links filled in by InstallPlaneLinks. Physics requests go to the PlaneRootPhysics on the root
 * object, which is added on first demand. IsSimulatingPhysics reads that component back through a
 * cache keyed on the root, the component structure, the physics body and the kinematic version.
 */
#include "flight/ActivePlaneManager.h"

#include "flight/PlaneRootPhysics.h"
#include "plane/PlaneLinks.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Rigidbody.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(ActivePlaneManager)

void ActivePlaneManager::Awake() {
  Service<ActivePlaneManager>::Awake();
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.SavedPlaneEvent, [this](PlanePresentationData* saved) {
    // A null record is ignored; otherwise the saved data replaces the record, so a new plane stops
    // counting as new once its PlaneName is not empty.
    if (saved) UpdateActivePlanePresentationData(*saved);
  });
  Listen(bus.CreateNewPlaneEvent, [this] { DeleteActivePlane(); });
}

bool ActivePlaneManager::HasActivePlane() const {
  return activePlaneTreeRoot.Get() != nullptr;
}

bool ActivePlaneManager::IsActivePlaneNew() const {
  if (!HasActivePlane()) return false;
  return !activePlanePresentationData || activePlanePresentationData->PlaneName.empty();
}

ActivePlaneManager::ActivePlane ActivePlaneManager::GetActivePlane() const {
  ActivePlane out;
  out.root = activePlaneTreeRoot.Get();
  if (activePlanePresentationData) out.presentation = &*activePlanePresentationData;
  return out;
}

SceneObject* ActivePlaneManager::SetActivePlane(SceneObject* rootPlanePart) {
  // Only the handle is replaced: the previous root, if any, is not destroyed here. The record is
  // dropped too, so that the new root does not inherit the old plane's name.
  activePlaneTreeRoot = Handle<SceneObject>(rootPlanePart);
  activePlanePresentationData.reset();
  PublishActivePlaneChangedEvent();
  return rootPlanePart;
}

SceneObject* ActivePlaneManager::SetActivePlane(SceneObject* rootPlanePart,
                                                const PlanePresentationData& planePresentationData) {
  activePlaneTreeRoot = Handle<SceneObject>(rootPlanePart);
  activePlanePresentationData = planePresentationData;
  PublishActivePlaneChangedEvent();
  return rootPlanePart;
}

void ActivePlaneManager::UpdateActivePlanePresentationData(
    const PlanePresentationData& planePresentationData) {
  activePlanePresentationData = planePresentationData;
  PublishActivePlaneChangedEvent();
}

void ActivePlaneManager::DeleteActivePlane() {
  SceneObject* root = activePlaneTreeRoot.Get();
  if (!root) return;
  if (Scene* scene = root->GetScene()) scene->Destroy(root);
  // Destruction waits until the end of the frame, so the handle is emptied by hand; listeners to
  // the event below then already find no active plane.
  activePlaneTreeRoot.Reset();
  activePlanePresentationData.reset();
  EventAggregator::Instance().ActivePlaneChangedEvent.Invoke(nullptr, nullptr, false);
}

void ActivePlaneManager::ClearActivePlane() {
  // Both are tested because the root's object may already be destroyed, leaving nothing behind the
  // handle while its record is still held; that record must be dropped and the change announced.
  if (!activePlaneTreeRoot.Get() && !activePlanePresentationData) return;
  activePlaneTreeRoot.Reset();
  activePlanePresentationData.reset();
  EventAggregator::Instance().ActivePlaneChangedEvent.Invoke(nullptr, nullptr, false);
}

void ActivePlaneManager::PublishActivePlaneChangedEvent() {
  PlanePresentationData* record = activePlanePresentationData ? &*activePlanePresentationData : nullptr;
  EventAggregator::Instance().ActivePlaneChangedEvent.Invoke(activePlaneTreeRoot.Get(), record,
                                                             IsActivePlaneNew());
}

void ActivePlaneManager::SimulatePhysics(bool simulate, Vec2 velocity) {
  SimulatePhysics(simulate, velocity, activePlaneTreeRoot.Get(), true);
}

void ActivePlaneManager::SimulatePhysics(bool simulate, Vec2 velocity, SceneObject* root,
                                         bool publishActivePlaneChanged) {
  if (!root) return;
  // A root without flight physics gets the component even when simulate is false.
  AddPlaneRootPhysics(*root).Simulate(simulate, velocity);
  if (publishActivePlaneChanged) PublishActivePlaneChangedEvent();
}

bool ActivePlaneManager::IsSimulatingPhysics() const {
  SimulatedAnswer& a = simulated_;
  // Order matters: the structure version is compared before a.physics is dereferenced, since that
  // raw pointer is only known to be alive while no component has come or gone. The body test then
  // catches a physics component that now holds another body.
  if (a.valid && a.root == activePlaneTreeRoot.Id() && a.structure == StructureVersion() &&
      a.kinematic == Rigidbody::KinematicVersion() && (!a.physics || a.physics->rb.Id() == a.body))
    return a.answer;
  // The key is stored before the root is looked up, so the answer false for a missing root is
  // cached as well.
  a.valid = true;
  a.root = activePlaneTreeRoot.Id();
  a.structure = StructureVersion();
  a.kinematic = Rigidbody::KinematicVersion();
  a.physics = nullptr;
  a.answer = false;
  const SceneObject* root = activePlaneTreeRoot.Get();
  if (!root) return false;
  const PlaneRootPhysics* physics = physics_.Get();
  // The search runs again when the remembered physics is gone or belongs to another root.
  if (!physics || physicsOf_.Id() != root->RegistryId()) {
    physics = root->GetComponent<PlaneRootPhysics>();
    physicsOf_ = Handle<SceneObject>(const_cast<SceneObject*>(root));
    physics_ = Handle<PlaneRootPhysics>(const_cast<PlaneRootPhysics*>(physics));
  }
  a.physics = physics;
  if (physics) a.body = physics->rb.Id();
  a.answer = physics && physics->IsSimulating();
  return a.answer;
}

PlaneRootPhysics& ActivePlaneManager::AddPlaneRootPhysics(SceneObject& root) {
  if (PlaneRootPhysics* existing = root.GetComponent<PlaneRootPhysics>()) return *existing;
  return *root.AddComponent<PlaneRootPhysics>();
}

void ActivePlaneManager::InstallPlaneLinks() {
  PlaneLinks& links = PlaneLinks::Get();
  // Reading never creates a manager: a scene without one has no active plane.
  links.activePlaneRoot = []() -> SceneObject* {
    const ActivePlaneManager* manager = Existing();
    return manager ? manager->activePlaneTreeRoot.Get() : nullptr;
  };
  links.activePlanePresentation = []() -> const PlanePresentationData* {
    const ActivePlaneManager* manager = Existing();
    return manager ? manager->GetActivePlane().presentation : nullptr;
  };
  links.deleteActivePlane = [] {
    if (ActivePlaneManager* manager = Existing()) manager->DeleteActivePlane();
  };
  // Setting a plane needs a manager to hold it, so this goes through Instance() and not
  // Existing().
  links.setActivePlane = [](SceneObject* root, const PlanePresentationData& presentation) {
    Instance().SetActivePlane(root, presentation);
  };
  links.isActivePlaneSimulated = [] {
    const ActivePlaneManager* manager = Existing();
    return manager && manager->IsSimulatingPhysics();
  };
}

}  // namespace sw
