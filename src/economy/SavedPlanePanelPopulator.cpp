/*
 * Builds the list of saved planes from their files and loads the plane whose entry is tapped.
 * LoadButtonsAndPopulateView reads and sorts the records and has AddButtonToView copy the template
 * for each; the click subscriptions are kept in clicks_. A saved or deleted plane leads to
 * RefreshView, which throws the entries away and builds them again from disk. A tap goes through
 * ShowConfirmationDialog, which asks first if changes would be lost, and then to Load.
 */
#include "economy/SavedPlanePanelPopulator.h"

#include <algorithm>

#include "economy/PlaneSharing.h"
#include "economy/PlaneTreeCostTracker.h"
#include "economy/ShopEntryState.h"
#include "economy/WorkshopUi.h"
#include "flight/LastPlaneTracker.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "shared/EventAggregator.h"
#include "shared/GlobalNames.h"

namespace sw {

SW_REGISTER_COMPONENT(SavedPlanePanelPopulator)

void SavedPlanePanelPopulator::Reflect(FieldVisitor& v) {
  v("savedPlaneButtonsView", savedPlaneButtonsView);
  v("planeButton", planeButton);
  v("spawnPosition", spawnPosition);
  v("emptyListHint", emptyListHint);
}

void SavedPlanePanelPopulator::Start() {
  PlaneTreeCostTracker::Instance();
  LoadButtonsAndPopulateView();
  // Must come before the last plane is brought back below, which reads this position.
  if (!spawnPosition) spawnPosition.Set(GetScene()->CreateObject("SpawnPos1234"));
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.SavedPlaneDeletedEvent, [this] { RefreshView(); });
  Listen(bus.SavedPlaneEvent, [this](PlanePresentationData*) { RefreshView(); });
  if (GetScene()->Name() == GlobalNames::WorkshopScene) {
    const Vec3 p = spawnPosition->GetTransform().Position();
    LastPlaneTracker::Instance().LoadLastPlane(Vec2(p.x, p.y), true);
  }
}

void SavedPlanePanelPopulator::LoadButtonsAndPopulateView() {
  SceneObject* view = savedPlaneButtonsView.Get();
  if (!view) return;
  const std::string folder = UtilsPersistence::SavedPlanesPath();
  std::vector<PlanePresentationData> planes;
  for (const std::string& file : fs::List(folder, "*.json")) {
    // Cuts the 5 characters of ".json": "Falcon.json" has 11, which leaves "Falcon".
    const std::string name = file.substr(0, file.size() - 5);
    try {
      planes.push_back(
          PlaneTreePersistence::Instance().LoadPlaneTreeJson(folder, name).PlanePresentationData);
    } catch (const std::exception& e) {
      Log::Error("saved planes: '" + file + "' is left out of the list: " + e.what());
    }
  }
  // Stable, so planes whose names compare as equal stay in the order in which the files were
  // listed.
  std::stable_sort(planes.begin(), planes.end(),
                   [](const PlanePresentationData& a, const PlanePresentationData& b) {
                     return NameBefore(a.PlaneName, b.PlaneName);
                   });
  for (const PlanePresentationData& plane : planes) AddButtonToView(*view, plane);
  // Goes by the planes that were read, not by the number of files found.
  if (SceneObject* hint = emptyListHint.Get()) hint->SetActive(planes.empty());
}

// Returns the new entry, or null without a template, in which case nothing is added.
SceneObject* SavedPlanePanelPopulator::AddButtonToView(SceneObject& buttonContainer,
                                                       const PlanePresentationData& plane) {
  const SceneObject* prototype = planeButton.Get();
  if (!prototype) return nullptr;
  SceneObject* button = GetScene()->Instantiate(*prototype, &buttonContainer.GetTransform(), false);
  button->SetName(plane.PlaneName);
  // The copy is switched on explicitly, so the template itself can be kept inactive in the scene.
  button->SetActive(true);
  const bool hasIcon = !plane.ButtonIconName.empty();
  WorkshopUi::SetChildActive(*button, 1, hasIcon);
  // The icon is child 1, so an entry needs at least two children to have one.
  if (hasIcon && button->GetTransform().ChildCount() > 1) {
    if (auto* icon = button->GetTransform().GetChild(1)->Object().GetComponent<Image>())
      icon->SetTexture(WorkshopUi::LoadIconSprite(plane.ButtonIconName));
  }
  WorkshopUi::SetFirstText(*button, plane.PlaneName);
  // The handlers hold their own copy of the name: `plane` refers to a list that is gone once
  // LoadButtonsAndPopulateView returns.
  if (auto* b = button->GetComponent<Button>())
    clicks_.push_back(
        b->onClick.Subscribe([this, name = plane.PlaneName] { ShowConfirmationDialog(name); }, this));
  // The entry's own "Share" button writes the plane to the Shared folder.
  for (const auto& child : button->Children())
    if (child->Name() == "Share")
      if (auto* share = child->GetComponent<Button>())
        clicks_.push_back(share->onClick.Subscribe([name = plane.PlaneName] { Share(name); }, this));
  return button;
}

// Leaves out entries that are inactive or being destroyed, so after a refresh the old buttons are
// not counted along with the new ones while they wait to be removed.
std::vector<SceneObject*> SavedPlanePanelPopulator::Buttons() const {
  std::vector<SceneObject*> out;
  if (SceneObject* view = savedPlaneButtonsView.Get())
    for (const auto& child : view->Children())
      if (!child->IsBeingDestroyed() && child->ActiveSelf()) out.push_back(child.get());
  return out;
}

// SharePlane reports failure by throwing, and the message of the exception is what the player is
// told.
void SavedPlanePanelPopulator::Share(const std::string& planeName) {
  try {
    const std::string path = SharePlane(planeName);
    WorkshopUi::Tell(planeName + " is shared as\n" + path +
                     "\nSend this file; a friend imports it from their Shared folder.");
  } catch (const std::exception& e) {
    WorkshopUi::Tell(e.what());
  }
}

void SavedPlanePanelPopulator::RefreshView() {
  // Subscriptions of the old entries go first; otherwise they would pile up with each rebuild.
  clicks_.clear();
  // Buttons returns a list of its own, so the loop does not walk the view's children while they
  // are being destroyed.
  for (SceneObject* button : Buttons()) {
    button->SetActive(false);  // out of the layout at once; gone at the end of the frame
    GetScene()->Destroy(button);
  }
  LoadButtonsAndPopulateView();
}

// Needs spawnPosition to be set, which ShowConfirmationDialog sees to. A failed load is logged and
// told to the player, and the exception goes no further.
void SavedPlanePanelPopulator::Load(const std::string& planeName, bool withRotation) {
  const Transform& spawn = spawnPosition->GetTransform();
  const Vec3 p = spawn.Position();
  try {
    PlaneTreePersistence& store = PlaneTreePersistence::Instance();
    if (withRotation) {
      // This way the plane also takes the spawn point's turn about z; the other call passes the
      // position only.
      store.LoadSavedPlane(planeName, Vec2(p.x, p.y), spawn.EulerAngles().z, true);
    } else {
      store.LoadSavedPlane(planeName, Vec2(p.x, p.y), true);
    }
  } catch (const std::exception& e) {
    Log::Error("saved planes: '" + planeName + "' could not be loaded: " + e.what());
    WorkshopUi::Tell("The plane " + planeName + " could not be loaded:\n" + e.what());
  }
}

void SavedPlanePanelPopulator::ShowConfirmationDialog(const std::string& planeName) {
  // This method is public and may be called before Start has made the spawn point, which Load uses
  // without a check.
  if (!spawnPosition) spawnPosition.Set(GetScene()->CreateObject("SpawnPos1234"));
  if (PlaneTreeCostTracker::Instance().IsPlaneModified()) {
    // The name is copied into the handler because the answer may come after this call has
    // returned.
    WorkshopUi::Ask(
        "Are you sure you want to load " + planeName + "?\nWARNING: All unsaved modifications will be lost!",
        *this, [this, planeName] { Load(planeName, true); });
    return;
  }
  Load(planeName, false);
}

}  // namespace sw
