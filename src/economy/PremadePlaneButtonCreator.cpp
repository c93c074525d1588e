/*
 * Fills a container with one button per catalogue entry and, on a tap, swaps the plane on the
 * stand for the chosen one. An available plane goes through SetForPurchase and SetCost, which make
 * it active and bill its parts; a locked one becomes an inert preview, which PurchaseViewedPlane
 * can later send down the same path. The steps share currentViewedPlane, the name kept in
 * planeBeforePreview_, and restoring_, which mutes the view's own reaction to plane changes it
 * causes itself. Since a change of active plane clears the view, the record is copied before that
 * change and put back after it.
 */
#include "economy/PremadePlaneButtonCreator.h"

#include <utility>

#include "economy/MoneyText.h"
#include "economy/PartDisplayer.h"
#include "economy/PlaneTreeCostTracker.h"
#include "economy/ShopCatalogue.h"
#include "economy/ShopEntryState.h"
#include "economy/WorkshopUi.h"
#include "flight/ActivePlaneManager.h"
#include "plane/PlanePart.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"
#include "workshop/CurrentTouchMode.h"

namespace sw {

SW_REGISTER_COMPONENT(PremadePlaneButtonCreator)

namespace {
// Zero-based positions among the button template's children. Reordering those children without
// changing these numbers would put the icon, price or lock state on the wrong object.
constexpr std::size_t kPlaneIconChild = 1, kPlanePriceChild = 2, kPlaneLockChild = 3;
}

void PremadePlaneButtonCreator::Reflect(FieldVisitor& v) {
  v("buttonsContainer", buttonsContainer);
  v("buttonTemplate", buttonTemplate);
  v("infoPanel", infoPanel);
  v("infoText", infoText);
  v("displayPanel", displayPanel);
  v("purchaseProductButton", purchaseProductButton);
  v("productCostText", productCostText);
  v("listPanel", listPanel);
  v("previewArea", previewArea);
}

void PremadePlaneButtonCreator::Start() {
  PlaneTreeCostTracker::Instance();
  EventAggregator& bus = EventAggregator::Instance();
  // Prices, locks and affordability are worked out while a button or the panel is built, so both
  // events rebuild the lot instead of patching single buttons.
  Listen(bus.ProductUnlockedEvent, [this] { RefreshView(); });
  Listen(bus.PlayerMoneyModifiedEvent, [this](float) { RefreshView(); });
  const auto closeView = [this] {
    // TakeOrPreview and EndPreview change the active plane themselves. Without this guard their
    // own event would come back here, and the view would be closed halfway through the swap.
    if (restoring_) return;
    if (SceneObject* info = infoPanel.Get()) info->SetActive(false);
    // Ending a preview also reloads the saved plane it displaced. With a taken plane only the view
    // record is dropped, and the plane stays on the stand.
    if (IsPreviewing()) {
      EndPreview();
    } else {
      DestroyDisplayedPlane();
    }
  };
  Listen(bus.ActivePlaneChangedEvent,
         [closeView](SceneObject*, PlanePresentationData*, bool) { closeView(); });
  Listen(bus.TouchModeChangedEvent, [closeView](TouchMode, SceneObject*) { closeView(); });
  CreateButtons();
  RefreshBuyProductPanel();
}

void PremadePlaneButtonCreator::OnDestroy() {
  // The click handlers capture this, so they are dropped before the component goes.
  clicks_.clear();
  purchase_.Reset();
}

std::vector<PremadePlaneButtonData> PremadePlaneButtonCreator::LoadPremadePlaneButtonDatas() {
  // The sw:: prefix is required: the member has the same name as the free function and hides it,
  // so an unqualified call would call this method again without end.
  return sw::LoadPremadePlaneButtonDatas();
}

void PremadePlaneButtonCreator::CreateButtons() {
  int skipped = 0;
  std::vector<PremadePlaneButtonData> entries;
  try {
    // If this throws, entries stays empty and the loop below does nothing, but the count is still
    // raised, so the player gets the notice.
    entries = sw::LoadPremadePlaneButtonDatas(&skipped);
  } catch (const std::exception& e) {  // the folder itself cannot be listed
    Log::Error(std::string("plane shop: the premade-plane buttons cannot be read: ") + e.what());
    ++skipped;
  }
  for (const PremadePlaneButtonData& entry : entries) {
    // Caught per entry, so one bad plane costs one button: with three entries and the second
    // unreadable, two buttons appear and skipped grows by 1.
    try {
      InstantiateButton(entry);
    } catch (const std::exception& e) {  // this plane's button only
      Log::Error("plane shop: the button of '" + entry.PlaneName + "' cannot be built: " + e.what());
      ++skipped;
    }
  }
  if (skipped > 0) WorkshopUi::TellOncePerScene(kShopItemsMissingNotice);
}

// Returns null when the container or template is not set, which CreateButtons does not count as
// skipped. A plane file that fails to load throws instead, before anything is instantiated, so no
// half-built button is left in the container.
SceneObject* PremadePlaneButtonCreator::InstantiateButton(const PremadePlaneButtonData& data) {
  SceneObject* container = buttonsContainer.Get();
  const SceneObject* prototype = buttonTemplate.Get();
  if (!container || !prototype) return nullptr;
  // The plane file first: a plane that cannot be read gets no button at all.
  const PlaneTreeJsonFormat plane = PlaneTreePersistence::Instance().LoadPlaneTreeJson(
      UtilsPersistence::SavedPremadePlanesPath(), data.PlaneName);
  const ShopEntryState state = EntryState(data, PlayerDataPersistence::StoredPreferences());
  SceneObject* button = GetScene()->Instantiate(*prototype, &container->GetTransform(), false);
  button->SetName(data.PlaneName);
  button->SetActive(true);
  WorkshopUi::SetFirstText(*button, data.ButtonText);
  Transform& t = button->GetTransform();
  const std::string& icon = plane.PlanePresentationData.ButtonIconName;
  WorkshopUi::SetChildActive(*button, kPlaneIconChild, !icon.empty());
  // The child count is checked before GetChild, so a template with fewer children still gives a
  // usable button, only without that picture.
  if (!icon.empty() && t.ChildCount() > kPlaneIconChild)
    if (auto* image = t.GetChild(kPlaneIconChild)->Object().GetComponent<Image>())
      image->SetTexture(WorkshopUi::LoadIconSprite(icon));
  WorkshopUi::SetChildActive(*button, kPlanePriceChild, state.showPriceMarker);
  if (t.ChildCount() > kPlanePriceChild)
    WorkshopUi::SetFirstText(t.GetChild(kPlanePriceChild)->Object(), FormatCrystalPrice(data.ProductCost));
  WorkshopUi::SetChildActive(*button, kPlaneLockChild, state.showLockMarker);
  // The entry is captured by value because the list in CreateButtons is local and gone by the time
  // of a tap. The subscription is kept in clicks_, which must be cleared together with the
  // buttons.
  if (auto* b = button->GetComponent<Button>())
    clicks_.push_back(b->onClick.Subscribe([this, data] { ClickPlaneButton(data); }, this));
  return button;
}

// Counts only active children that are not being destroyed. A template kept inside the container
// must therefore be inactive, or it would be taken for an entry and removed by DestroyButtons.
std::vector<SceneObject*> PremadePlaneButtonCreator::Buttons() const {
  std::vector<SceneObject*> out;
  if (SceneObject* container = buttonsContainer.Get())
    for (const auto& child : container->Children())
      if (!child->IsBeingDestroyed() && child->ActiveSelf()) out.push_back(child.get());
  return out;
}

void PremadePlaneButtonCreator::DestroyButtons() {
  clicks_.clear();
  for (SceneObject* button : Buttons()) {
    // Deactivated first so that Buttons() stops returning it at once, even if the object itself
    // lingers until later.
    button->SetActive(false);
    GetScene()->Destroy(button);
  }
}

// Leaves currentViewedPlane alone, so a preview keeps turning while the buttons around it are
// replaced and its purchase offer is worked out again.
void PremadePlaneButtonCreator::RefreshView() {
  DestroyButtons();
  CreateButtons();
  RefreshBuyProductPanel();
}

void PremadePlaneButtonCreator::DestroyDisplayedPlane() {
  // Only a preview's object belongs to this view. A taken plane is the active plane, so it is left
  // standing and only the record of it is forgotten.
  if (currentViewedPlane && currentViewedPlane->preview)
    if (SceneObject* root = currentViewedPlane->root.Get()) GetScene()->Destroy(root);
  currentViewedPlane.reset();
  RefreshBuyProductPanel();
}

bool PremadePlaneButtonCreator::IsPreviewing() const {
  return currentViewedPlane && currentViewedPlane->preview && currentViewedPlane->root.Get();
}

void PremadePlaneButtonCreator::ShowList(bool shown) {
  if (SceneObject* list = listPanel.Get()) list->SetActive(shown);
}

void PremadePlaneButtonCreator::DisplayPreview(PartDisplayer& displayer, const PremadePlaneButtonData& data) {
  if (const RectTransform* area = previewArea.Get())
    displayer.FrameIn(area->ScreenRect(), data.DisplayCameraDistance);
}

void PremadePlaneButtonCreator::EndPreview() {
  // The name is taken and emptied in one step, before anything else runs, so a second call finds
  // nothing to reload.
  const std::string previous = std::exchange(planeBeforePreview_, std::string());
  DestroyDisplayedPlane();
  ShowList(true);
  if (previous.empty()) return;
  // Loading the saved plane changes the active plane; the flag keeps closeView from answering that
  // change.
  restoring_ = true;
  try {
    PlaneTreePersistence::Instance().LoadSavedPlane(previous, true);
  } catch (const std::exception& e) {
    Log::Error("plane shop: '" + previous + "' could not be brought back after the preview: " + e.what());
    WorkshopUi::Tell("The plane " + previous + " could not be brought back:\n" + e.what());
  }
  restoring_ = false;
}

std::string PremadePlaneButtonCreator::ReplaceQuestion(const PremadePlaneButtonData& data, bool preview,
                                                       bool hadSavedPlane) {
  // hadSavedPlane matters only for a preview: true promises the plane back as last bought, false
  // warns that the unbought plane is lost too.
  if (!preview)
    return "Are you sure you want to load " + data.ButtonText +
           "?\nWARNING: All unsaved modifications will be lost!";
  return "Look at " + data.ButtonText + "?\nWARNING: Your unpaid changes will be lost" +
         (hadSavedPlane ? "; your plane comes back as it was last bought." : ", with the unbought plane.");
}

void PremadePlaneButtonCreator::ClickPlaneButton(const PremadePlaneButtonData& data) {
  if (PlaneTreeCostTracker::Instance().IsPlaneModified()) {
    const bool preview = !EntryState(data, PlayerDataPersistence::StoredPreferences()).available;
    const auto active = ActivePlaneManager::Instance().GetActivePlane();
    // Only a named plane that is not new can be loaded again after a preview, so only then may the
    // question promise its return.
    const bool hadSavedPlane = active.presentation && !active.presentation->PlaneName.empty() &&
                               !ActivePlaneManager::Instance().IsActivePlaneNew();
    WorkshopUi::Ask(ReplaceQuestion(data, preview, hadSavedPlane), *this,
                    [this, data] { TakeOrPreview(data); });
    return;
  }
  TakeOrPreview(data);
}

// Looks up the entry's state afresh, since an answer to the question may come well after the tap.
// The name of the displaced plane has to be read before the stand is cleared, because clearing it
// also ends IsPreviewing().
void PremadePlaneButtonCreator::TakeOrPreview(const PremadePlaneButtonData& data) {
  const ShopEntryState state = EntryState(data, PlayerDataPersistence::StoredPreferences());
  // A preview remembers the saved plane it takes off the stand (a preview after a preview keeps
  // the first one's), to bring it back when it ends.
  std::string previous = IsPreviewing() ? planeBeforePreview_ : "";
  if (!IsPreviewing()) {
    const ActivePlaneManager& planes = ActivePlaneManager::Instance();
    const auto active = planes.GetActivePlane();
    if (active.root && active.presentation && !planes.IsActivePlaneNew())
      previous = active.presentation->PlaneName;
  }
  restoring_ = true;  // the active-plane change below is this view's own
  DestroyDisplayedPlane();
  ActivePlaneManager::Instance().DeleteActivePlane();
  restoring_ = false;
  // With saved plane A on the stand, previewing locked B stores "A"; going on to locked C keeps
  // "A", so ending that preview brings back A, not B. Taking an available plane stores nothing.
  planeBeforePreview_ = state.available ? "" : previous;
  SceneObject* root = nullptr;
  try {
    root = PlaneTreePersistence::Instance().LoadPremadePlane(data.PlaneName, Vec2(0), false);
  } catch (const std::exception& e) {
    Log::Error("plane shop: '" + data.PlaneName + "' cannot be loaded: " + e.what());
    WorkshopUi::Tell("The plane " + data.ButtonText + " could not be loaded:\n" + e.what());
    EndPreview();  // the plane the player had comes back
    return;
  }
  if (state.available) {
    // Set before SetForPurchase, which saves this record across the change of active plane and
    // restores it afterwards.
    currentViewedPlane = ViewedPlane{Handle<SceneObject>(root), data, false};
    SetForPurchase(root);
  } else {
    // A preview: inert (no colliders, so no taps select or repair it) and outside the bill.
    for (Collider* c : root->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    auto* displayer = root->AddComponent<PartDisplayer>();
    if (state.tap == ShopTapAction::PreviewForPurchase) {
      displayer->productName = data.ButtonText;
      displayer->DisplayPartForUnlock(purchaseProductButton.Get(), data.ProductID, displayPanel.Get(),
                                      productCostText.Get(), data.ProductCost, data.DisplayCameraDistance);
    } else {
      displayer->DisplayPart(displayPanel.Get(), data.DisplayCameraDistance);
    }
    DisplayPreview(*displayer, data);
    currentViewedPlane = ViewedPlane{Handle<SceneObject>(root), data, true};
    ShowList(false);
  }
  RefreshBuyProductPanel();
  // A plane taken ends the plane shop (its toggle turns off when the active plane changes): the
  // info panel goes with the shop rather than stay over the workshop's own buttons.
  if (SceneObject* info = infoPanel.Get())
    info->SetActive(CurrentTouchMode::Instance().GetCurrentTouchMode() == TouchMode::PremadePlane);
  if (Text* text = infoText.Get()) text->text = data.PlaneInfo;
}

// Serves both a freshly loaded plane and a preview just bought, so it undoes everything a preview
// changes: displayer, colliders, pose and scale. A null root does nothing.
void PremadePlaneButtonCreator::SetForPurchase(SceneObject* root) {
  if (!root) return;
  // The preview's displayer goes at once, so the active-plane change below finds no preview.
  if (auto* displayer = root->GetComponent<PartDisplayer>()) GetScene()->Destroy(displayer);
  for (Collider* c : root->GetComponentsInChildren<Collider>(true)) c->SetEnabled(true);
  // Must be false before SetActivePlane: closeView runs on that change, and with the flag still
  // true it would end the preview and destroy the very plane being taken.
  if (currentViewedPlane && currentViewedPlane->root.Get() == root) currentViewedPlane->preview = false;
  planeBeforePreview_.clear();  // the player takes this plane instead
  ShowList(true);
  const std::optional<ViewedPlane> viewed = currentViewedPlane;
  root->GetTransform().SetPositionAndRotation(Vec3(0), Quat(1, 0, 0, 0));
  root->GetTransform().SetLocalScale(Vec3(1));          // a preview may have been shown smaller
  ActivePlaneManager::Instance().SetActivePlane(root);  // no presentation record: a new plane
  currentViewedPlane = viewed;  // the change closed the view; this plane is still the one viewed
  SetCost(root);
}

// Runs after SetActivePlane, because that change clears the bill. The reset matters in its own
// right, as the tracker throws for a PartID already entered. Parts costing 100, 50 and 50 give a
// bill of 200; a null root leaves it empty.
void PremadePlaneButtonCreator::SetCost(SceneObject* root) {
  PlaneTreeCostTracker::Instance().ResetCostTracking();
  if (!root) return;
  // Handles are collected before the first event, so a listener that destroys a part leaves an
  // empty handle to skip, not a dangling pointer.
  std::vector<Handle<SceneObject>> parts;
  for (PlanePart* part : root->GetComponentsInChildren<PlanePart>(true)) parts.emplace_back(&part->Object());
  for (const Handle<SceneObject>& part : parts)
    if (SceneObject* o = part.Get()) EventAggregator::Instance().PartAddedEvent.Invoke(o);
}

void PremadePlaneButtonCreator::RefreshBuyProductPanel() {
  SceneObject* panel = displayPanel.Get();
  // An offer needs a viewed plane that still exists, a product to sell and that product not yet
  // unlocked. Otherwise the panel is hidden and its click handler released.
  const bool offer = currentViewedPlane && currentViewedPlane->root.Get() &&
                     !currentViewedPlane->data.ProductID.empty() &&
                     !PlayerDataPersistence::Instance().IsProductUnlocked(currentViewedPlane->data.ProductID);
  if (!offer) {
    purchase_.Reset();
    if (panel) panel->SetActive(false);
    return;
  }
  if (panel) panel->SetActive(true);
  const int cost = currentViewedPlane->data.ProductCost;
  // The displayer was given the same button by DisplayPartForUnlock. It lets go first, so one
  // click is handled only by the question below.
  if (auto* displayer = currentViewedPlane->root->GetComponent<PartDisplayer>())
    displayer->ReleasePurchaseButton();
  if (Button* button = purchaseProductButton.Get()) {
    purchase_ = button->onClick.Subscribe(
        [this] {
          // Crystals are scarce: asked first.
          if (!currentViewedPlane) return;
          const int price = currentViewedPlane->data.ProductCost;
          if (!PlayerDataPersistence::Instance().CanAffordCrystals(price)) return;
          WorkshopUi::Ask("Unlock " + currentViewedPlane->data.ButtonText + " for " + std::to_string(price) +
                              (price == 1 ? " crystal?" : " crystals?"),
                          *this, [this] { PurchaseViewedPlane(); });
        },
        this);
    button->interactable = PlayerDataPersistence::Instance().CanAffordCrystals(cost);
  }
  if (Text* text = productCostText.Get()) text->text = FormatCrystalPrice(cost);
}

// Reached from the answer to the question, by which time the plane may be gone or the crystals
// spent, so both are checked again.
void PremadePlaneButtonCreator::PurchaseViewedPlane() {
  if (!currentViewedPlane || !currentViewedPlane->root.Get()) return;
  // Copied because buying triggers a rebuild through the event bus, and currentViewedPlane may be
  // changed before the lines below need it.
  const ViewedPlane viewed = *currentViewedPlane;
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  if (!store.CanAffordCrystals(viewed.data.ProductCost)) return;  // never overdraws
  purchase_.Reset();
  store.BuyProductWithCrystals(viewed.data.ProductID, viewed.data.ProductCost);  // the shop rebuilds
  if (SceneObject* panel = displayPanel.Get()) panel->SetActive(false);
  if (!viewed.root.Get()) return;
  // True when the crystals were the only thing missing. The record is put back first so that
  // SetForPurchase recognises the root and clears its preview flag.
  if (viewed.data.Unlocked) {
    currentViewedPlane = viewed;
    SetForPurchase(viewed.root.Get());
  } else if (auto* displayer = viewed.root->GetComponent<PartDisplayer>()) {
    // Bought, but it must still be won in a level: it stays a preview, without the panel.
    displayer->ReleasePurchaseButton();
    displayer->DisplayPart(displayPanel.Get(), viewed.data.DisplayCameraDistance);
    DisplayPreview(*displayer, viewed.data);
  }
}

}  // namespace sw
