/*
 * A tap on the world button hides the world panels, shows this one, records the world as last
 * opened and fills the purchase panel. That panel is filled only while this world's own panel
 * shows, from the product's mark in the preference store and the player's crystals. Its button
 * leads through a question to the purchase, which checks ownership and crystals again before
 * spending. Both taps are held as subscriptions and dropped when the component is disabled.
 */
#include "ui/WorldGO.h"

#include "economy/MoneyText.h"
#include "economy/WorkshopUi.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "progress/SceneSwapData.h"
#include "shared/GuiHider.h"

namespace sw {

SW_REGISTER_COMPONENT(WorldGO)

namespace {
void ShowWorldMarker(const ObjectRef<SceneObject>& ref, bool shown) {
  if (SceneObject* o = ref.Get()) o->SetActive(shown);
}
// The product is marked bought in the preference store (any value but 0 counts for the panel).
bool ProductMarked(std::string_view productID) {
  // A world without a product has nothing to buy, so it counts as bought.
  if (productID.empty()) return true;
  const auto stored = PlayerDataPersistence::StoredPreferences()(productID);
  // A missing entry and a stored 0 both mean not bought.
  return stored && *stored != 0;
}
}  // namespace

void WorldGO::Reflect(FieldVisitor& v) {
  v("Name", Name);
  v("data", data);
  v("button", button);
  v("lockImage", lockImage);
  v("payImage", payImage);
  v("completedImage", completedImage);
  v("selectedImage", selectedImage);
}

Button* WorldGO::FindButton() {
  // A found button is kept in the reference, so the children are searched again only while there
  // is none.
  if (!button.Get()) button.Set(Object().GetComponentInChildren<Button>(true));
  return button.Get();
}

void WorldGO::OnEnable() {
  Button* b = FindButton();
  if (!b) {
    Log::Error("world button '" + ObjectRefPath(&Object()) + "' has no Button");
    return;
  }
  b->interactable = true;  // a world can always be opened, locked or not
  tap_ = b->onClick.Subscribe([this] { ShowWorldGui(); }, this);
}

void WorldGO::OnDisable() {
  tap_.Reset();
  unlockTap_.Reset();
}

void WorldGO::SetData(const WorldData& newData) {
  data = newData;
  ShowWorldMarker(completedImage, data.Completed);
}

void WorldGO::SetUnlockedState(bool isPurchased, bool isUnlocked) {
  purchased_ = isPurchased;
  unlocked_ = isUnlocked;
  // Bought but not unlocked shows the lock alone; not bought shows both markers, whatever
  // isUnlocked says.
  ShowWorldMarker(lockImage, !(isPurchased && isUnlocked));
  ShowWorldMarker(payImage, !isPurchased);
}

void WorldGO::ShowWorldGui() {
  // All panels are hidden first and this one shown afterwards, so that it ends up visible.
  if (LevelProgressGUIManager* manager = LevelProgressGUIManager::Instance()) manager->HideWorldGuis();
  unlockTap_.Reset();
  if (GuiHider* hider = WorldGuiHider.Get()) hider->ShowCanvas();
  ShowWorldMarker(selectedImage, true);
  SceneSwapData::LastOpenedWorld = Name;
  // Has to follow ShowCanvas(), because it returns at once while the panel is not showing.
  RefreshUnlockPanel();
}

void WorldGO::HideWorldGui() {
  if (GuiHider* hider = WorldGuiHider.Get()) hider->HideCanvas();
  ShowWorldMarker(selectedImage, false);
}

bool WorldGO::IsWorldGuiShowing() const {
  const GuiHider* hider = WorldGuiHider.Get();
  return hider && hider->IsShowing();
}

void WorldGO::RefreshUnlockPanel() {
  if (!IsWorldGuiShowing()) return;
  // Dropped before the bought check, so that a world just bought stops listening to the purchase
  // button.
  unlockTap_.Reset();
  SceneObject* panel = unlockWorldPanel.panel.Get();
  if (ProductMarked(data.ProductID)) {
    if (panel) panel->SetActive(false);
    return;
  }
  if (panel) panel->SetActive(true);
  if (Text* cost = unlockWorldPanel.unlockCostText.Get()) cost->text = FormatCrystalPrice(data.UnlockCost);
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  // At a cost of 50 with 30 crystals held, the question gains the line "You have 30." and the
  // button cannot be pressed; with exactly enough it depends on CanAffordCrystals() alone.
  const bool affordable = store.CanAffordCrystals(data.UnlockCost);
  if (Text* question = unlockWorldPanel.questionText.Get()) {
    question->text = "Unlock " + Name + " for " + std::to_string(data.UnlockCost) + " crystals";
    if (!affordable) question->text += "\nYou have " + std::to_string(store.GetCrystalsCurrency()) + ".";
  }
  if (Button* unlock = unlockWorldPanel.unlockButton.Get()) {
    unlock->interactable = affordable;
    unlockTap_ = unlock->onClick.Subscribe([this] { AskToPurchase(); }, this);
  }
}

void WorldGO::AskToPurchase() {
  WorkshopUi::Ask("Unlock " + Name + " for " + std::to_string(data.UnlockCost) + " crystals?", *this,
                  [this] { PurchaseWorldProduct(); });
}

void WorldGO::PurchaseWorldProduct() {
  PlayerDataPersistence& store = PlayerDataPersistence::Instance();
  // Both conditions are checked again here because they may have changed while the question was
  // open.
  if (data.ProductID.empty() || store.IsProductUnlocked(data.ProductID)) return;
  if (!store.CanAffordCrystals(data.UnlockCost)) return;  // never overdraws
  try {
    // The crystals and the mark in one save: a game killed half-way cannot take one without the other.
    store.BuyProductWithCrystals(data.ProductID, data.UnlockCost);  // ProductUnlockedEvent: every button refreshes
  } catch (const std::exception& e) {
    Log::Error("world '" + Name + "' could not be bought: " + e.what());
    WorkshopUi::Tell(Name + " could not be unlocked.\n" + e.what());
    // Leaves before the refresh, so the purchase panel stays as it was and the player can try
    // again.
    return;
  }
  RefreshUnlockPanel();
}

}  // namespace sw
