#pragma once
// The plane shop: one button per premade-plane button file (ShopEntryState.h for the order and
// markers). A tap on an available plane makes it the active plane with every part on the bill,
// so it is named and paid for like any new build. A plane that is still locked is only previewed,
// turning in front of the camera, and, when it has a crystal price, offered for crystals; a
// preview is never the active plane and is never entered into the bill or the highlighter.
// Choosing a plane while the active plane has unpaid changes asks first, as loading a saved plane
// does.
//
// The shop is rebuilt after every product purchase and every change of money or crystals. Any
// change of the active plane or of the touch mode hides the info panel and removes the preview.
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflect.h"
#include "shared/CatalogueRecords.h"

namespace sw {

class Button;
class PartDisplayer;
class RectTransform;
class SceneObject;
class Text;

class PremadePlaneButtonCreator : public Component {
 public:
  SW_COMPONENT(PremadePlaneButtonCreator)

  ObjectRef<SceneObject> buttonsContainer;  // parent of the entry buttons
  ObjectRef<SceneObject> buttonTemplate;    // first text the caption; child 1 icon, 2 price, 3 lock
  ObjectRef<SceneObject> infoPanel;
  ObjectRef<Text> infoText;
  ObjectRef<SceneObject> displayPanel;  // the crystal purchase panel
  ObjectRef<Button> purchaseProductButton;
  ObjectRef<Text> productCostText;
  // Optional: the list of planes, put away while a locked plane is previewed so the preview
  // turns in the open with its info panel beside it.
  ObjectRef<SceneObject> listPanel;
  // Optional: where on the screen a preview turns, clear of the info panel and the other panels
  // beside it; none: in the middle of the screen.
  ObjectRef<RectTransform> previewArea;

  // The plane of the last tapped entry, with its entry; none after it was removed.
  struct ViewedPlane {
    Handle<SceneObject> root;
    PremadePlaneButtonData data;
    bool preview = false;  // a locked plane shown turning, not the active plane
  };
  std::optional<ViewedPlane> currentViewedPlane;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

  void CreateButtons();
  std::vector<PremadePlaneButtonData> LoadPremadePlaneButtonDatas();
  SceneObject* InstantiateButton(const PremadePlaneButtonData& buttonData);
  // Asks first when the active plane has unpaid changes.
  void ClickPlaneButton(const PremadePlaneButtonData& data);
  void SetForPurchase(SceneObject* root);
  // The bill of the plane under `root`: cleared, then every part added at its full price.
  void SetCost(SceneObject* root);
  void RefreshBuyProductPanel();
  void RefreshView();
  void DestroyButtons();
  void DestroyDisplayedPlane();
  // Whether a locked plane is being previewed.
  bool IsPreviewing() const;
  // Ends the preview (one tap back): the list shows again and the saved plane the player had
  // before the preview comes back as it was last bought.
  void EndPreview();
  // The question asked before a plane replaces one with unpaid changes.
  static std::string ReplaceQuestion(const PremadePlaneButtonData& data, bool preview, bool hadSavedPlane);

  std::vector<SceneObject*> Buttons() const;

 private:
  void TakeOrPreview(const PremadePlaneButtonData& data);
  void PurchaseViewedPlane();
  void ShowList(bool shown);
  // Puts a preview in view, in the preview area.
  void DisplayPreview(PartDisplayer& displayer, const PremadePlaneButtonData& data);
  std::vector<Subscription> clicks_;
  Subscription purchase_;
  std::string planeBeforePreview_;  // the saved plane the preview took off the stand, "" for none
  bool restoring_ = false;
};

}  // namespace sw
