/*
 * Runs the dialog that names a plane, picks its icon, shows the bill and starts the purchase.
 * CurrentInputs gathers the plane, the field's text and lock, the money and the bill into one
 * SavePanelInputs, and the desk rules turn that into what the field and the save button show. A
 * change of plane may rewrite the field, while typing, a new bill or new money only decides the
 * save button again. SavePlane then builds a record from the field and the dropdown and passes it
 * to PlanePurchase::BuyActivePlane.
 */
#include "economy/SavePlaneConfirmationPanelLogic.h"

#include "economy/BillText.h"
#include "economy/DeskRules.h"
#include "economy/IconOptions.h"
#include "economy/PlanePicture.h"
#include "economy/PlanePurchase.h"
#include "economy/PlaneTreeCostTracker.h"
#include "economy/ShopCatalogue.h"
#include "economy/WorkshopUi.h"
#include "flight/ActivePlaneManager.h"
#include "plane/PlaneTreePersistence.h"
#include "plane/UtilsPersistence.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Storage.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "progress/PlayerDataPersistence.h"
#include "shared/EventAggregator.h"

namespace sw {

SW_REGISTER_COMPONENT(SavePlaneConfirmationPanelLogic)

namespace {
float Money() {
  return WorkshopUi::MoneyForDisplay();
}
float Bill() {
  return PlaneTreeCostTracker::Instance().GetCurrentCost();
}

// Takes a fresh snapshot on each call, so the desk rules work from values alone and nothing here
// can go stale. A missing field or record gives an empty string, and the name rule is passed as a
// function, for the desk rules to call on a name.
SavePanelInputs CurrentInputs(const InputField* input, bool locked) {
  const ActivePlaneManager& planes = ActivePlaneManager::Instance();
  const auto active = planes.GetActivePlane();
  SavePanelInputs in;
  in.hasPlane = active.root != nullptr;
  in.isNew = planes.IsActivePlaneNew();
  in.planeName = active.presentation ? active.presentation->PlaneName : "";
  in.text = input ? input->text : "";
  in.inputLocked = locked;
  in.money = Money();
  in.bill = Bill();
  in.nameAcceptable = [](std::string_view name) {
    return PlaneTreePersistence::Instance().IsPlaneNameUnusedAndValid(name);
  };
  return in;
}
}  // namespace

void SavePlaneConfirmationPanelLogic::Reflect(FieldVisitor& v) {
  v("inputField", inputField);
  v("saveButton", saveButton);
  v("closeButton", closeButton);
  v("billPartText", billPartText);
  v("billPartCost", billPartCost);
  v("iconDropdown", iconDropdown);
  v("iconPreview", iconPreview);
  v("ruleText", ruleText);
  v("refusedRuleColor", refusedRuleColor);
}

void SavePlaneConfirmationPanelLogic::Awake() {
  PlaneTreeCostTracker::Instance();  // the bill hears every change before this panel does
  // Read before the handlers below can recolour the text; taken later, the refused colour could be
  // kept as the normal one.
  if (const Text* rule = ruleText.Get()) ruleColor_ = rule->color;
  if (InputField* input = inputField.Get()) {
    inputChanged_ = input->onValueChanged.Subscribe(
        [this](const std::string& text) {
          // The text changed, so the last keystroke was accepted and the warning colour goes.
          if (Text* rule = ruleText.Get()) rule->color = ruleColor_;
          EnableSaveButtonIfInputIsValid(text);
        },
        this);
    inputRefused_ = input->onCharacterRefused.Subscribe(
        [this](const std::string&) {
          if (Text* rule = ruleText.Get()) rule->color = refusedRuleColor;
        },
        this);
  }
  if (Button* save = saveButton.Get()) saveClicked_ = save->onClick.Subscribe([this] { SavePlane(); }, this);
  if (Dropdown* dropdown = iconDropdown.Get())
    iconChanged_ = dropdown->onValueChanged.Subscribe([this](int) { RefreshIconPreview(); }, this);
  if (Button* close = closeButton.Get())
    closeClicked_ = close->onClick.Subscribe([this] { Object().SetActive(false); }, this);
  EventAggregator& bus = EventAggregator::Instance();
  Listen(bus.ActivePlaneChangedEvent, [this](SceneObject* root, PlanePresentationData* data, bool isNew) {
    ModifyPanelBasedOnActivePlane(root, data, isNew);
  });
  Listen(bus.TotalCostChangedEvent, [this](float total) {
    SetBillText(total);
    RefreshSaveButton();
  });
  Listen(bus.PlayerMoneyModifiedEvent, [this](float) {
    // SetBillText ignores its argument, so 0 does no harm. The bill's text is composed from the
    // money as well as the costs, so new money means new text.
    SetBillText(0);
    RefreshSaveButton();
  });
}

// The order matters: the options must be in the dropdown before the plane's icon can be selected
// among them, and the preview reads that selection. The selection is made without notifying, so
// the preview's own handler does not run and RefreshIconPreview is called by hand at the end.
void SavePlaneConfirmationPanelLogic::OnEnable() {
  Object().GetTransform().SetAsLastSibling();  // in front of the other panels
  if (Text* rule = ruleText.Get()) rule->color = ruleColor_;
  const ActivePlaneManager& planes = ActivePlaneManager::Instance();
  const auto active = planes.GetActivePlane();
  ModifyPanelBasedOnActivePlane(active.root, active.presentation, planes.IsActivePlaneNew());
  SetBillText(0);
  if (Dropdown* dropdown = iconDropdown.Get()) {
    AddIconOptionsToDropdown(*dropdown);
    SetCurrentPlaneIconInDropdown(*dropdown);
  }
  RefreshIconPreview();
}

void SavePlaneConfirmationPanelLogic::RefreshIconPreview() {
  Image* preview = iconPreview.Get();
  if (!preview) return;
  const Dropdown* dropdown = iconDropdown.Get();
  // A panel without a dropdown previews the plane's own picture.
  const int choice = dropdown ? dropdown->value : kPictureOption;
  // Stays null for the no-icon option and for a value outside the options; the preview is then
  // hidden below.
  std::shared_ptr<Texture> picture;
  if (choice == kPictureOption) {
    picture = PlanePicture::Draw(ActivePlaneManager::Instance().GetActivePlane().root);
  } else if (dropdown && choice > kPictureOption && choice < static_cast<int>(dropdown->options.size())) {
    picture = WorkshopUi::LoadIconSprite(dropdown->options[static_cast<std::size_t>(choice)].text);
  }
  preview->SetTexture(picture);
  preview->Object().SetActive(picture != nullptr);
}

// Without a field nothing can be typed, which counts as locked.
bool SavePlaneConfirmationPanelLogic::InputLocked() const {
  const InputField* input = inputField.Get();
  return !input || !input->interactable;
}

void SavePlaneConfirmationPanelLogic::SetSaveInteractable(bool on) {
  if (Button* save = saveButton.Get()) save->interactable = on;
}

// The arguments are ignored: CurrentInputs asks ActivePlaneManager for the same facts, so the
// event and OnEnable take one path.
void SavePlaneConfirmationPanelLogic::ModifyPanelBasedOnActivePlane(SceneObject*,
                                                                    const PlanePresentationData*, bool) {
  InputField* input = inputField.Get();
  const SavePanelView view = PanelForActivePlane(CurrentInputs(input, InputLocked()));
  if (input) {
    // With a notification, the typed-name check would run here while the field still has the lock
    // of the plane before.
    input->SetTextWithoutNotify(view.text);
    input->interactable = !view.inputLocked;
  }
  SetSaveInteractable(view.saveInteractable);
  // Comes after the view's own decision and can only switch the button off, never on.
  DeActivateSaveIfCannotAfford();
}

void SavePlaneConfirmationPanelLogic::EnableSaveButtonIfInputIsValid(const std::string&) {
  RefreshSaveButton();
}

// Uses only the button state from the result, so a new bill or new money never changes the text
// being typed or the lock.
void SavePlaneConfirmationPanelLogic::RefreshSaveButton() {
  SetSaveInteractable(PanelForTypedName(CurrentInputs(inputField.Get(), InputLocked())).saveInteractable);
}

void SavePlaneConfirmationPanelLogic::DeActivateSaveIfCannotAfford() {
  // Strictly less: with 120 in hand a bill of 120 leaves the button as it is.
  if (Money() < Bill()) SetSaveInteractable(false);
}

void SavePlaneConfirmationPanelLogic::SetBillText(float) {
  const BillColumns bill = ComposeBill(PlaneTreeCostTracker::Instance(), Money(), LoadPartShopNames());
  if (Text* left = billPartText.Get()) left->text = bill.left;
  if (Text* right = billPartCost.Get()) right->text = bill.right;
}

void SavePlaneConfirmationPanelLogic::SavePlane() {
  const ActivePlaneManager& planes = ActivePlaneManager::Instance();
  const auto active = planes.GetActivePlane();
  if (!active.root) return;
  const bool isNew = planes.IsActivePlaneNew();
  PlanePresentationData record;
  // Starts from a copy of the saved record, so the fields not set below keep their values; a new
  // plane starts from an empty one.
  if (!isNew && active.presentation) record = *active.presentation;
  record.PlaneName = isNew ? (inputField ? inputField->text : "") : record.PlaneName;
  // Only a new plane is checked: a saved plane's name is in use by the plane itself, so the rule
  // would refuse it.
  if (isNew && !PlaneTreePersistence::Instance().IsPlaneNameUnusedAndValid(record.PlaneName)) {
    WorkshopUi::Tell("'" + record.PlaneName +
                     "' cannot be used as a plane name: use letters and digits only, and a name that none "
                     "of your saved planes has.");
    RefreshSaveButton();
    return;
  }
  bool drawPicture = false;
  // An empty name means no icon, and it stays empty for option 0 and for a value outside the
  // options.
  record.ButtonIconName.clear();
  if (const Dropdown* dropdown = iconDropdown.Get()) {
    if (dropdown->value == kPictureOption) {
      // The flag and the name belong together: the flag asks for the drawing, and the name is what
      // SetCurrentPlaneIconInDropdown later compares to select option 1 again.
      drawPicture = true;
      record.ButtonIconName = PlanePictureName(record.PlaneName);
    } else if (dropdown->value > kPictureOption &&
               dropdown->value < static_cast<int>(dropdown->options.size())) {
      record.ButtonIconName = dropdown->options[static_cast<std::size_t>(dropdown->value)].text;
    }
  }
  // If the purchase does not go through, the panel stays open with the name and the icon as
  // chosen.
  if (PlanePurchase::BuyActivePlane(record, isNew, drawPicture)) Object().SetActive(false);
}

void SavePlaneConfirmationPanelLogic::AddIconOptionsToDropdown(Dropdown& dropdown) {
  // The two fixed options first, then the icon files as they are on disk now.
  std::vector<DropdownOption> options;
  // The dropdown's own first two options are copied before ClearOptions, so their labels survive
  // each rebuild. Both are put in even when the dropdown is empty, because kNoIconOption and
  // kPictureOption are positions and the icon files must start at 2.
  options.push_back(dropdown.options.empty() ? DropdownOption{"No icon", ""} : dropdown.options[0]);
  options.push_back(dropdown.options.size() > 1 ? dropdown.options[1]
                                                : DropdownOption{"Picture of this plane", ""});
  for (const std::string& name : IconOptionNames(fs::List(UtilsPersistence::SavedTexturesPath()))) {
    if (!WorkshopUi::LoadIconSprite(name)) continue;  // logged; an unreadable icon is not offered
    options.push_back({name, WorkshopUi::IconTextureName(name)});
  }
  dropdown.ClearOptions();
  dropdown.AddOptions(options);
}

// Expects AddIconOptionsToDropdown to have run, since it looks for the icon among the option
// texts. It never notifies; the caller refreshes the preview.
void SavePlaneConfirmationPanelLogic::SetCurrentPlaneIconInDropdown(Dropdown& dropdown) {
  const auto active = ActivePlaneManager::Instance().GetActivePlane();
  const PlanePresentationData* data = active.presentation;
  if (!data || data->PlaneName.empty() || data->ButtonIconName == PlanePictureName(data->PlaneName)) {
    dropdown.SetValueWithoutNotify(kPictureOption);  // a new plane, or one wearing its own picture
    return;
  }
  if (data->ButtonIconName.empty()) {
    dropdown.SetValueWithoutNotify(kNoIconOption);
    return;
  }
  int found = -1;
  // Starts at 2, so an icon that happens to share its name with a fixed option's label is not
  // mistaken for it.
  for (std::size_t i = kPictureOption + 1; i < dropdown.options.size() && found < 0; ++i)
    if (dropdown.options[i].text == data->ButtonIconName) found = static_cast<int>(i);
  if (found < 0) {
    // An icon the filter does not offer (a shipped plane's own): offered too, so that buying the
    // plane keeps it.
    if (!WorkshopUi::LoadIconSprite(data->ButtonIconName)) {
      dropdown.SetValueWithoutNotify(kNoIconOption);
      return;
    }
    dropdown.AddOptions({{data->ButtonIconName, WorkshopUi::IconTextureName(data->ButtonIconName)}});
    // The new option is the last one: with 6 options before, there are now 7 and its index is 6.
    found = static_cast<int>(dropdown.options.size()) - 1;
  }
  dropdown.SetValueWithoutNotify(found);
}

}  // namespace sw
