#pragma once
// A world button of the level selection and its level panel. A world can always be opened, locked
// or not: the tap shows its level panel and, while the world is not bought, the shared purchase
// panel with its crystal price. The purchase asks first ("Unlock <world> for <n> crystals?"), and
// its button can be pressed only while the player has the crystals.
//
// Markers: lockImage while the world is not both bought and unlocked, payImage while it is not
// bought, completedImage once all its levels are completed.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "shared/PlayerDataRecords.h"
#include "ui/LevelProgressGUIManager.h"

namespace sw {

class Button;
class GuiHider;
class SceneObject;

class WorldGO : public Component {
 public:
  SW_COMPONENT(WorldGO)

  std::string Name;  // scene-set only where a designer lays out worlds by hand
  WorldData data;
  Handle<GuiHider> WorldGuiHider;  // the level panel's
  UnlockWorldPanel unlockWorldPanel;

  ObjectRef<Button> button;  // none: the first button among its children
  ObjectRef<SceneObject> lockImage;
  ObjectRef<SceneObject> payImage;
  ObjectRef<SceneObject> completedImage;
  ObjectRef<SceneObject> selectedImage;  // optional: shown while the world's level panel shows

  void Reflect(FieldVisitor& v) override;
  // The tap is heard while the button is enabled.
  void OnEnable() override;
  void OnDisable() override;

  void SetData(const WorldData& newData);
  void SetUnlockedState(bool isPurchased, bool isUnlocked);
  void ShowWorldGui();
  void HideWorldGui();
  bool IsWorldGuiShowing() const;
  // While this world's panel shows: the purchase panel for a world still to buy, hidden otherwise.
  void RefreshUnlockPanel();
  // Asks "Unlock <world> for <n> crystals?"; yes buys it.
  void AskToPurchase();
  // Takes the crystals and marks the world bought (every button refreshes). Does nothing when the
  // world needs no purchase, is bought already or the player cannot afford it.
  void PurchaseWorldProduct();

  bool IsPurchased() const { return purchased_; }
  bool IsUnlocked() const { return unlocked_; }

 private:
  Button* FindButton();
  Subscription tap_;
  Subscription unlockTap_;
  bool purchased_ = false;
  bool unlocked_ = false;
};

}  // namespace sw
