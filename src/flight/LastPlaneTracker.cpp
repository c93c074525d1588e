#include "flight/LastPlaneTracker.h"

#include <exception>

#include "economy/PlaneTreeCostTracker.h"
#include "flight/ActivePlaneManager.h"
#include "plane/EventAggregator.h"
#include "plane/GlobalNames.h"
#include "plane/PlaneTreePersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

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
  SetModifiedParts(state);
  LastPlane() = std::move(state);
}

void LastPlaneTracker::SetModifiedParts(LastPlaneState& lastPlaneState) {
  const PlaneTreeCostTracker& tracker = PlaneTreeCostTracker::Instance();
  lastPlaneState.addedParts.clear();
  lastPlaneState.modifiedParts.clear();
  lastPlaneState.soldParts.clear();
  lastPlaneState.repairedParts.clear();
  for (const auto& e : tracker.GetAddedParts()) lastPlaneState.addedParts.push_back(e.record);
  for (const auto& e : tracker.GetModifiedParts()) lastPlaneState.modifiedParts.push_back(e.record);
  for (const auto& e : tracker.GetSoldParts()) lastPlaneState.soldParts.push_back(e.record);
  for (const auto& e : tracker.GetRepairedParts())
    lastPlaneState.repairedParts.emplace_back(e.record, e.value);
}

void LastPlaneTracker::RefreshCost(const LastPlaneState& planeState) {
  PlaneTreeCostTracker& tracker = PlaneTreeCostTracker::Instance();
  tracker.ResetCostTracking();
  for (const PlanePartData& record : planeState.addedParts) tracker.PartAdded(record);
  if (!planeState.modifiedParts.empty()) tracker.PartsModified(planeState.modifiedParts);
  if (!planeState.soldParts.empty()) tracker.PartsSold(planeState.soldParts);
  for (const auto& [record, charge] : planeState.repairedParts) {
    if (record.Cost == 0) continue;  // a free part carries no charge
    tracker.RestoreRepairCharge(record, charge);
  }
}

bool LastPlaneTracker::IsLastPlaneSaved(const std::optional<LastPlaneState>& lastPlaneState) {
  return lastPlaneState && !lastPlaneState->PlaneName.empty();
}

bool LastPlaneTracker::IsLastPlanePurchased(const std::optional<LastPlaneState>& lastPlaneState) {
  return IsLastPlaneSaved(lastPlaneState) && lastPlaneState->addedParts.empty() &&
         lastPlaneState->modifiedParts.empty() && lastPlaneState->soldParts.empty() &&
         lastPlaneState->repairedParts.empty();
}

SceneObject* LastPlaneTracker::LoadLastPlane(Vec2 spawnPosition, bool setActivePlane) {
  const std::optional<LastPlaneState> remembered = LastPlane();  // as it was before this rebuild
  if (!remembered) return nullptr;
  PlaneTreePersistence& store = PlaneTreePersistence::Instance();
  try {
    if (IsLastPlanePurchased(remembered))
      return store.LoadSavedPlane(remembered->PlaneName, spawnPosition, setActivePlane);
    const std::optional<PlaneTreeJsonFormat> plane = remembered->LastPlaneTree();
    SceneObject* root = store.CreatePlaneFromJsonFormat(*plane, "the remembered plane");
    root->GetTransform().SetPosition(Vec3(spawnPosition, 0));
    if (setActivePlane) ActivePlaneManager::Instance().SetActivePlane(root, plane->PlanePresentationData);
    RefreshCost(*remembered);
    return root;
  } catch (const std::exception& e) {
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
