/*
 * Keeps one remembered plane in a function-local static, replaced by UpdateLastPlane on bus events
 * and read by the two load methods. A capture takes the plane's records first and then lets the
 * bill, if one is set, add its entries. Loading a plane can replace the remembered state, so both
 * loaders copy what they need from it before they start.
 */
#include "flight/LastPlaneTracker.h"

#include <exception>

#include "flight/ActivePlaneManager.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"

namespace sw {

SW_REGISTER_COMPONENT(LastPlaneTracker)

std::optional<LastPlaneState>& LastPlaneTracker::LastPlane() {
  static std::optional<LastPlaneState> lastPlane;
  return lastPlane;
}

void LastPlaneTracker::Start() {
  EventAggregator& bus = EventAggregator::Instance();
  const auto remember = [this] {
    const Scene* scene = GetScene();
    // Leaves the remembered plane untouched during a test flight, so the workshop can still
    // rebuild it afterwards.
    if (scene && scene->Name() == GlobalNames::TestPlaneScene) return;
    const ActivePlaneManager::ActivePlane active = ActivePlaneManager::Instance().GetActivePlane();
    UpdateLastPlane(active.root, active.presentation);
  };
  Listen(bus.ActivePlaneChangedEvent, [remember](SceneObject*, PlanePresentationData*, bool) { remember(); });
  Listen(bus.PlaneModifiedEvent, [remember] { remember(); });
}

void LastPlaneTracker::UpdateLastPlane(SceneObject* root, const PlanePresentationData* data) {
  if (!root) {
    LastPlane().reset();
    return;
  }
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  const auto captured =
      data ? store.CreateJsonFormatFromPlane(root, *data) : store.CreateJsonFormatFromPlane(root);
  LastPlaneState state(*captured);
  if (const LastPlaneBill* bill = Bill()) bill->Capture(state);
  // Assigned only once plane and bill are both captured, so an exception on the way leaves the
  // earlier remembered plane in place.
  LastPlane() = std::move(state);
}

namespace {
// Holds a borrowed pointer: nothing here deletes the bill, so it must outlive its use by the
// tracker. Null means no bill, and capture and restore then skip it.
const LastPlaneBill*& BillSlot() {
  static const LastPlaneBill* bill = nullptr;
  return bill;
}
}  // namespace

void LastPlaneTracker::SetBill(const LastPlaneBill* bill) {
  BillSlot() = bill;
}

const LastPlaneBill* LastPlaneTracker::Bill() {
  return BillSlot();
}

bool LastPlaneTracker::IsLastPlaneSaved(const std::optional<LastPlaneState>& lastPlaneState) {
  return lastPlaneState && !lastPlaneState->PlaneName.empty();
}

// One entry in any of the five lists makes the plane unpaid, even a painted part that costs
// nothing.
bool LastPlaneTracker::IsLastPlanePurchased(const std::optional<LastPlaneState>& lastPlaneState) {
  return IsLastPlaneSaved(lastPlaneState) && lastPlaneState->addedParts.empty() &&
         lastPlaneState->modifiedParts.empty() && lastPlaneState->soldParts.empty() &&
         lastPlaneState->repairedParts.empty() && lastPlaneState->paintedParts.empty();
}

SceneObject* LastPlaneTracker::LoadLastPlane(Vec2 spawnPosition, bool setActivePlane) {
  const std::optional<LastPlaneState> remembered = LastPlane();  // as it was before this rebuild
  if (!remembered) return nullptr;
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  try {
    // With no unpaid changes the file holds the whole plane and there is no bill to restore;
    // otherwise the plane must come from the remembered records.
    if (IsLastPlanePurchased(remembered))
      return store.LoadSavedPlane(remembered->PlaneName, spawnPosition, setActivePlane);
    const std::optional<PlaneTreeJsonFormat> plane = remembered->LastPlaneTree();
    SceneObject* root = store.CreatePlaneFromJsonFormat(*plane, "the remembered plane");
    root->GetTransform().SetPosition(Vec3(spawnPosition, 0));
    if (setActivePlane) ActivePlaneManager::Instance().SetActivePlane(root, plane->PlanePresentationData);
    // Restores from the local copy and after activation, because making the plane active can
    // trigger a capture that overwrites LastPlane with whatever the bill holds at that moment.
    if (const LastPlaneBill* bill = Bill()) bill->Restore(*remembered);
    return root;
  } catch (const std::exception& e) {
    // Any failure in the load or rebuild is logged and becomes a null result, so callers must be
    // ready for no plane.
    Log::Warning(std::string("The last plane could not be loaded: ") + e.what());
    return nullptr;
  }
}

SceneObject* LastPlaneTracker::LoadLastPurchasedPlane(Vec2 spawnPosition) {
  if (!IsLastPlaneSaved(LastPlane())) return nullptr;
  const std::string name = LastPlane()->PlaneName;  // loading replaces the remembered state
  try {
    return PlaneTreePersistence::Instance().LoadSavedPlane(name, spawnPosition, true);
  } catch (const std::exception& e) {
    Log::Warning("The plane '" + name + "' could not be loaded: " + e.what());
    return nullptr;
  }
}

}  // namespace sw
