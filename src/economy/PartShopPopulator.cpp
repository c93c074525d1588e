/*
 * Turns the part records read from disk into tab buttons, and ties each button's click to placing
 * the part or to previewing it. CreateButtons hands each record list to FillTab, which reuses
 * buttons by position through AddEntry. The click made there leads to Take and StartPlacing for an
 * available part, and to DisplayPart otherwise. clicks_ holds the click subscriptions by button
 * identity, and currentDisplayObject holds the preview so that later steps can remove it. An
 * unlocked product runs the build again; a touch-mode change only removes the preview.
 */
#include "economy/PartShopPopulator.h"

#include "economy/MoneyText.h"
#include "economy/PartDisplayer.h"
#include "economy/PlanePicture.h"
#include "economy/ShopCatalogue.h"
#include "economy/ShopEntryState.h"
#include "economy/WorkshopUi.h"
#include "plane/UtilsPersistence.h"
#include "plane/UtilsPlaneParts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"
#include "workshop/CurrentTouchMode.h"
#include "workshop/IPartCreationControl.h"
#include "workshop/PartPlacer.h"

namespace sw {

SW_REGISTER_COMPONENT(PartShopPopulator)

namespace {
// These positions must match the child order of the entry template. Text and icon writes compare
// them with ChildCount first, so a template with fewer children goes without those parts.
constexpr std::size_t kIconChild = 0, kPriceChild = 1, kLockChild = 2, kCostChild = 3, kNameChild = 4;

void SetChildText(SceneObject& button, std::size_t index, const std::string& text) {
  if (index < button.GetTransform().ChildCount())
    WorkshopUi::SetFirstText(button.GetTransform().GetChild(index)->Object(), text);
}
}  // namespace

void PartShopPopulator::Reflect(FieldVisitor& v) {
  v("structuralPartsView", structuralPartsView);
  v("liftPartsView", liftPartsView);
  v("thrustPartsView", thrustPartsView);
  v("rudderPartsView", rudderPartsView);
  v("partPurchaseButton", partPurchaseButton);
  v("displayPanel", displayPanel);
  v("purchaseProductButton", purchaseProductButton);
  v("productCostText", productCostText);
  v("partPlacer", partPlacer);
}

// Resolved at each call and not kept. The result can be null, which both StartPlacing and
// DisplayPart check for.
PartPlacer* PartShopPopulator::Placer() const {
  return partPlacer ? partPlacer.Get() : PartPlacer::Instance();
}

void PartShopPopulator::Start() {
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.ProductUnlockedEvent, [this] { RefreshView(); });
  Listen(bus.TouchModeChangedEvent, [this](TouchMode, SceneObject*) { TryDestroyDisplayPart(); });
  // The listeners are in place before this build, so if it throws, the next unlocked product still
  // gets to try again through RefreshView.
  try {
    CreateButtons();
  } catch (const std::exception& e) {
    Log::Error(std::string("part shop: the tabs cannot be built: ") + e.what());
  }
}

void PartShopPopulator::OnDestroy() {
  // The click handlers capture this, so their subscriptions are given up together with the
  // component.
  clicks_.clear();
  TryDestroyDisplayPart();
}

PartButtonsJsonContainer PartShopPopulator::LoadPartButtons() {
  int skipped = 0;
  // The sw:: prefix selects the free function; the bare name would find this member, which takes
  // no argument.
  PartButtonsJsonContainer catalogue = sw::LoadPartButtons(&skipped);
  if (skipped > 0) WorkshopUi::TellOncePerScene(kShopItemsMissingNotice);
  return catalogue;
}

void PartShopPopulator::CreateButtons() {
  const PartButtonsJsonContainer catalogue = LoadPartButtons();  // every file read before any change
  // Must come before the tabs are filled, because SetButtonTextAndIcon reads hints_ for every
  // locked entry.
  hints_ = UnlockHints::Load();
  FillTab(structuralPartsView.Get(), catalogue.StructuralPartButtons);
  FillTab(liftPartsView.Get(), catalogue.LiftPartButtons);
  FillTab(thrustPartsView.Get(), catalogue.ThrustPartButtons);
  FillTab(rudderPartsView.Get(), catalogue.RudderPartButtons);
}

template <class Record>
void PartShopPopulator::FillTab(SceneObject* container, const std::vector<Record>& records) {
  if (!container) return;
  // The tab's buttons listed once for the whole tab (an entry fills the button at its index).
  const std::vector<SceneObject*> buttons = Buttons(*container);
  // With 3 buttons and 5 records, indices 0 to 2 refresh buttons and 3 and 4 create new ones. With
  // 3 buttons and 2 records, the loop below removes the button at index 2.
  for (std::size_t i = 0; i < records.size(); ++i) AddEntry(*container, i, records[i], &buttons);
  // Entries the folder no longer has.
  for (std::size_t i = records.size(); i < buttons.size(); ++i) {
    clicks_.erase(ClickKey(*buttons[i]));
    buttons[i]->SetActive(false);
    GetScene()->Destroy(buttons[i]);
  }
}

// Inactive children and those already marked for destruction are left out, so a position in the
// result is not a child index: for children A, B (inactive) and C, index 1 is C.
std::vector<SceneObject*> PartShopPopulator::Buttons(const SceneObject& partTab) const {
  std::vector<SceneObject*> out;
  for (const auto& child : partTab.Children())
    if (!child->IsBeingDestroyed() && child->ActiveSelf()) out.push_back(child.get());
  return out;
}

template <class Record>
SceneObject* PartShopPopulator::AddEntry(SceneObject& container, std::size_t index, const Record& record,
                                         const std::vector<SceneObject*>* existing) {
  std::vector<SceneObject*> listed;
  // The AddButtonToView overloads pass no list, so the tab is listed here; `listed` is declared
  // outside the block because `existing` goes on pointing to it.
  if (!existing) {
    listed = Buttons(container);
    existing = &listed;
  }
  // Any index past the end means one new button, without filling a gap: index 7 in a tab of three
  // buttons adds a single one.
  SceneObject* button = index < existing->size() ? (*existing)[index] : nullptr;
  if (!button) {
    const SceneObject* prototype = partPurchaseButton.Get();
    // Without a template nothing can be added, though existing buttons are still refreshed, since
    // they never reach this point.
    if (!prototype) return nullptr;
    button = GetScene()->Instantiate(*prototype, &container.GetTransform(), false);
    // Buttons counts active children only, so a copy left inactive would be missed by the next
    // refresh and created again.
    button->SetActive(true);
  }
  const PlanePartButtonData& common = record.PlanePartButtonData;
  button->SetName(common.NameText);
  SetButtonTextAndIcon(*button, common);
  // The old click has to go first: emplace leaves an existing key untouched, so a reused button
  // would otherwise keep acting on its previous record.
  clicks_.erase(ClickKey(*button));
  if (auto* b = button->GetComponent<Button>()) {
    // Decided now and kept in the click, so it stays as it is until the entry is refreshed. The
    // record is captured by copy because the catalogue it comes from is gone once CreateButtons
    // returns.
    const bool available = IsAvailable(common, PlayerDataPersistence::StoredPreferences());
    clicks_.emplace(ClickKey(*button), b->onClick.Subscribe(
                                           [this, record, available] {
                                             if (available) {
                                               Take(record);
                                             } else {
                                               DisplayPart(record.PlanePartButtonData);
                                             }
                                           },
                                           this));
  }
  return button;
}

// Packs the index into the upper 32 bits and the generation into the lower ones: index 3 with
// generation 2 gives 3 × 2^32 + 2 = 12884901890. The index is widened before the shift so that its
// bits are not lost.
std::uint64_t PartShopPopulator::ClickKey(const SceneObject& button) {
  const ObjectId id = button.RegistryId();
  return static_cast<std::uint64_t>(id.index) << 32 | id.generation;
}

SceneObject* PartShopPopulator::AddButtonToView(SceneObject& c, std::size_t i,
                                                const StructuralPartButtonData& r) {
  return AddEntry(c, i, r);
}
SceneObject* PartShopPopulator::AddButtonToView(SceneObject& c, std::size_t i, const LiftPartButtonData& r) {
  return AddEntry(c, i, r);
}
SceneObject* PartShopPopulator::AddButtonToView(SceneObject& c, std::size_t i,
                                                const ThrustPartButtonData& r) {
  return AddEntry(c, i, r);
}
SceneObject* PartShopPopulator::AddButtonToView(SceneObject& c, std::size_t i,
                                                const RudderPartButtonData& r) {
  return AddEntry(c, i, r);
}

void PartShopPopulator::SetButtonTextAndIcon(SceneObject& button, const PlanePartButtonData& data) {
  const ShopEntryState state = EntryState(data, PlayerDataPersistence::StoredPreferences());
  WorkshopUi::SetChildActive(button, kLockChild, state.showLockMarker);
  WorkshopUi::SetChildActive(button, kPriceChild, state.showPriceMarker);
  SetChildText(button, kPriceChild, FormatCrystalPrice(data.ProductCost));
  SetChildText(button, kNameChild, data.NameText);
  // An entry still to be won says how, in place of its price.
  const std::string hint = data.Unlocked ? "" : hints_.For(data);
  // An unlocked entry, and a locked one for which no hint is found, both show the cost. The two
  // markers below are set in either case, since a reused button may still carry the state of its
  // last refresh.
  SetChildText(button, kCostChild, hint.empty() ? FormatGeneral(data.PlanePartData.Cost) : hint);
  if (kCostChild < button.GetTransform().ChildCount())  // the "$" after the price goes with it
    WorkshopUi::SetChildActive(button.GetTransform().GetChild(kCostChild)->Object(), 1, hint.empty());
  if (kLockChild < button.GetTransform().ChildCount())  // the hint says what "Locked" would
    WorkshopUi::SetChildActive(button.GetTransform().GetChild(kLockChild)->Object(), 0, hint.empty());
  // An icon named by the entry wins over the drawn picture. PartIcon remembers pictures it managed
  // to draw, so a refresh does not draw them again, but it retries one that failed.
  if (kIconChild < button.GetTransform().ChildCount())
    if (auto* icon = button.GetTransform().GetChild(kIconChild)->Object().GetComponent<Image>())
      icon->SetTexture(data.ButtonIconName.empty() ? PlanePicture::PartIcon(data.PlanePartData)
                                                   : WorkshopUi::LoadIconSprite(data.ButtonIconName));
}

// Reads the stored preferences at the time of the call, unlike the availability that AddEntry
// fixes in the click.
bool PartShopPopulator::IsUnlockPurchased(const PlanePartButtonData& data) {
  return IsBought(data, PlayerDataPersistence::StoredPreferences());
}

// Runs the steps shared by the Take overloads around makeGhost, which supplies the creation call
// for its kind of part. Any preview is removed first, even when the placement then fails.
template <class MakeGhost>
void PartShopPopulator::StartPlacing(MakeGhost&& makeGhost) {
  TryDestroyDisplayPart();
  PartPlacer* placer = Placer();
  if (!placer) {
    Log::Error("part shop: the scene has no part placer; a part cannot be placed");
    return;
  }
  try {
    makeGhost(*placer);
  } catch (const std::exception& e) {
    Log::Error(std::string("part shop: the part cannot be placed: ") + e.what());
    WorkshopUi::Tell(std::string("This part cannot be placed:\n") + e.what());
    return;
  }
  // Reached only once the ghost was made; after a missing placer or an exception this function
  // leaves the touch mode alone.
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::PartPlacing, nullptr);
}

// Here and in the overloads below the lambda may hold the record by reference, because
// StartPlacing calls it before returning.
void PartShopPopulator::Take(const StructuralPartButtonData& r) {
  StartPlacing(
      [&](PartPlacer& p) { p.CreateStructuralInstantiationGhost(r.PlanePartButtonData.PlanePartData); });
}
void PartShopPopulator::Take(const LiftPartButtonData& r) {
  StartPlacing([&](PartPlacer& p) {
    p.CreateInstantiationGhost(r.LiftPartData, r.PlanePartButtonData.PlanePartData);
  });
}
void PartShopPopulator::Take(const ThrustPartButtonData& r) {
  StartPlacing([&](PartPlacer& p) {
    p.CreateInstantiationGhost(r.ThrustPartData, r.PlanePartButtonData.PlanePartData);
  });
}
void PartShopPopulator::Take(const RudderPartButtonData& r) {
  StartPlacing([&](PartPlacer& p) {
    p.CreateInstantiationGhost(r.RudderPartData, r.PlanePartButtonData.PlanePartData);
  });
}

void PartShopPopulator::DisplayPart(const PlanePartButtonData& buttonData) {
  TryDestroyDisplayPart();
  if (PartPlacer* placer = Placer()) placer->ResetPartPlacing();
  const PlanePartData& part = buttonData.PlanePartData;
  // Declared outside the try so that the handler can destroy a half-prepared copy; it is still
  // null when loading the template throws.
  SceneObject* preview = nullptr;
  try {
    const SceneObject& prototype =
        UtilsPersistence::LoadPlanePartTemplate(part.TemplateName, part.AssetBundleName);
    preview = GetScene()->Instantiate(prototype);
    preview->SetName(part.TemplateName + "(Preview)");
    // The creation control first: switching a rudder's control off turns its own colliders on,
    // and a preview has none that touch anything.
    for (Component* c : preview->GetComponentsInChildren<Component>(true))
      if (auto* control = dynamic_cast<IPartCreationControl*>(c)) {
        control->SetComponentsEnabled(false);
        break;  // the first one, as building a part does
      }
    for (Collider* c : preview->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
    UtilsPlaneParts::ApplyScaling(*preview, UtilsPlaneParts::GetCurrentPlanePartScale(*preview),
                                  part.LocalScale);
    // With no texture name the copy keeps the look of its template.
    if (!part.PartPresentationData.TextureName.empty()) UtilsPlaneParts::ApplyPaint(*preview, part);
  } catch (const std::exception& e) {
    if (preview) GetScene()->Destroy(preview);
    Log::Error("part shop: '" + buttonData.NameText + "' cannot be shown: " + e.what());
    return;
  }
  auto* displayer = preview->AddComponent<PartDisplayer>();
  if (IsUnlockPurchased(buttonData)) {
    displayer->DisplayPart(displayPanel.Get(), buttonData.DisplayCameraDistance);  // it can only be won
  } else {
    displayer->productName = buttonData.NameText;
    displayer->DisplayPartForUnlock(purchaseProductButton.Get(), buttonData.ProductID, displayPanel.Get(),
                                    productCostText.Get(), buttonData.ProductCost,
                                    buttonData.DisplayCameraDistance);
    // Closes the other displays (a plane-shop preview, a ghost); this preview is not listening yet.
    EventAggregator::Instance().TouchModeChangedEvent.Invoke(TouchMode::Default, nullptr);
  }
  // Stored last on purpose: the event above also reaches this class's own listener, which would
  // destroy the new preview if the handle already pointed to it.
  currentDisplayObject = Handle<SceneObject>(preview);
}

// The handle is emptied before the object is switched off, so a nested call finds nothing and
// returns false. True means that a live preview was removed.
bool PartShopPopulator::TryDestroyDisplayPart() {
  SceneObject* preview = currentDisplayObject.Get();
  currentDisplayObject.Reset();
  if (!preview || preview->IsBeingDestroyed()) return false;
  preview->SetActive(false);
  GetScene()->Destroy(preview);
  return true;
}

// Walks a list taken beforehand, so destroying buttons cannot disturb the loop. Inactive children
// of the tab stay.
void PartShopPopulator::DestroyTab(SceneObject& partTab) {
  for (SceneObject* button : Buttons(partTab)) {
    clicks_.erase(ClickKey(*button));
    button->SetActive(false);
    GetScene()->Destroy(button);
  }
}

// Unset tabs are skipped and a preview is left alone. A later CreateButtons fills the tabs with
// new buttons, since Buttons ignores the destroyed ones.
void PartShopPopulator::DestroyView() {
  for (SceneObject* tab :
       {structuralPartsView.Get(), liftPartsView.Get(), thrustPartsView.Get(), rudderPartsView.Get()})
    if (tab) DestroyTab(*tab);
}

void PartShopPopulator::RefreshView() {
  TryDestroyDisplayPart();
  // If reading the files or the hints throws, no button has been touched yet and the tabs keep
  // their earlier entries.
  try {
    CreateButtons();  // refreshes the buttons in place
  } catch (const std::exception& e) {
    Log::Error(std::string("part shop: the tabs cannot be rebuilt: ") + e.what());
  }
}

}  // namespace sw
