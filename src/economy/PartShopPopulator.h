#pragma once
// The part shop: four tabs (structural parts, wings, thrusters, rudders), one button per
// part-button file (ShopEntryState.h for the order, the markers and what a tap does).
//
// A tap on an available part removes any preview, makes the placement ghost of the part and
// enters PartPlacing. A tap on a part that is still locked shows it turning in front of the
// camera; when it has a crystal price, with the purchase panel.
//
// The tabs are built before the first frame and rebuilt from disk after every product purchase;
// a rebuild refreshes the existing buttons (and adds or removes only what the files ask for), so
// a tab never shows an entry twice. At most one preview exists: it goes on every touch-mode
// change, on a new preview, on a tap of an available part and after a purchase.
//
// Entry template: children 0 icon image, 1 crystal-price marker, 2 lock marker, 3 cost text,
// 4 name text; a Button on the template's own object. An entry that names no icon shows the
// part's own picture (PlanePicture::PartIcon) when one can be drawn.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "economy/UnlockHints.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "shared/CatalogueRecords.h"
#include "shared/TouchMode.h"

namespace sw {

class Button;
class PartPlacer;
class SceneObject;
class Text;

class PartShopPopulator : public Component {
 public:
  SW_COMPONENT(PartShopPopulator)

  ObjectRef<SceneObject> structuralPartsView;
  ObjectRef<SceneObject> liftPartsView;
  ObjectRef<SceneObject> thrustPartsView;
  ObjectRef<SceneObject> rudderPartsView;
  ObjectRef<SceneObject> partPurchaseButton;  // the entry template
  ObjectRef<SceneObject> displayPanel;        // the crystal purchase panel
  ObjectRef<Button> purchaseProductButton;
  ObjectRef<Text> productCostText;
  ObjectRef<PartPlacer> partPlacer;  // none: PartPlacer::Instance()
  Handle<SceneObject> currentDisplayObject;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

  // Builds (or refreshes) the four tabs from the folders on disk. A file that cannot be read
  // costs its own entry only; the player is told once that some items are missing.
  void CreateButtons();
  PartButtonsJsonContainer LoadPartButtons();
  // One entry at `index` of the tab `buttonContainer`: the existing button there, refreshed, or a
  // new one.
  SceneObject* AddButtonToView(SceneObject& buttonContainer, std::size_t index,
                               const StructuralPartButtonData& record);
  SceneObject* AddButtonToView(SceneObject& buttonContainer, std::size_t index,
                               const LiftPartButtonData& record);
  SceneObject* AddButtonToView(SceneObject& buttonContainer, std::size_t index,
                               const ThrustPartButtonData& record);
  SceneObject* AddButtonToView(SceneObject& buttonContainer, std::size_t index,
                               const RudderPartButtonData& record);
  void SetButtonTextAndIcon(SceneObject& button, const PlanePartButtonData& buttonData);
  bool IsUnlockPurchased(const PlanePartButtonData& data);
  void DisplayPart(const PlanePartButtonData& buttonData);
  bool TryDestroyDisplayPart();
  void RefreshView();
  void DestroyView();
  void DestroyTab(SceneObject& partTab);

  // The entry buttons of a tab, in order.
  std::vector<SceneObject*> Buttons(const SceneObject& partTab) const;

 private:
  // `existing`: the tab's buttons when the caller has them already (a whole tab being filled).
  template <class Record>
  SceneObject* AddEntry(SceneObject& container, std::size_t index, const Record& record,
                        const std::vector<SceneObject*>* existing = nullptr);
  template <class Record>
  void FillTab(SceneObject* container, const std::vector<Record>& records);
  void Take(const StructuralPartButtonData& record);
  void Take(const LiftPartButtonData& record);
  void Take(const ThrustPartButtonData& record);
  void Take(const RudderPartButtonData& record);
  template <class MakeGhost>
  void StartPlacing(MakeGhost&& makeGhost);
  PartPlacer* Placer() const;

  // Each entry button's click, by the button's identity: refreshing an entry replaces its own
  // click without a walk over every other entry's.
  std::unordered_map<std::uint64_t, Subscription> clicks_;
  static std::uint64_t ClickKey(const SceneObject& button);
  UnlockHints hints_;  // how locked entries are won, read when the tabs are built
};

}  // namespace sw
