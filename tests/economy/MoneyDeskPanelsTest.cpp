// The money desk in the workshop: the purchase button and the save panel with its name rule, the
// bill through add, move, repair and sell, selling the plane, and failures the player is told of.
#include <gtest/gtest.h>

#include "WorkshopFixture.h"
#include "economy/BalanceTextLogic.h"
#include "economy/ModificationManager.h"
#include "economy/SavePlaneConfirmationPanelLogic.h"
#include "economy/SavedPlanePanelPopulator.h"
#include "platform/ui/InputField.h"

namespace sw {
namespace {

constexpr const char* kBuy = "SavePanel/Desk/BuyButton";
constexpr const char* kDialog = "SavePanel/Dialog";
constexpr const char* kName = "SavePanel/Dialog/Window/NameField";
constexpr const char* kSave = "SavePanel/Dialog/Window/Save";

class MoneyDeskPanelsTest : public test::WorkshopFixture {
 protected:
  void Open() { OpenWorkshop({"BalancePanel", "SavePanel", "PlaneButtons", "PartActions", "SavedPlanes"}); }

  // A new plane built from `plane`'s records, every part on the bill (as the plane shop does).
  SceneObject* NewPlane(const PlaneTreeJsonFormat& plane) {
    SceneObject* root = PlaneTreePersistence::Instance().CreatePlaneFromJsonFormat(plane);
    ActivePlaneManager::Instance().SetActivePlane(root);
    for (PlanePart* part : root->GetComponentsInChildren<PlanePart>())
      EventAggregator::Instance().PartAddedEvent.Invoke(&part->Object());
    Frame();
    return root;
  }
  bool BuyShown() { return Get<GuiHider>(kBuy).IsShowing(); }
  bool BuyInteractable() { return Get<Button>(kBuy).interactable; }
  bool SaveInteractable() { return Get<Button>(kSave).interactable; }
  InputField& NameField() { return Get<InputField>(kName); }
  void TypeName(const std::string& name) {
    NameField().SetText(name);
    Frame();
  }
  Vec2 ScreenOf(SceneObject* part) {
    const Vec3 p = Camera::Main()->WorldToScreenPoint(part->GetTransform().Position());
    return Vec2(p.x, p.y);
  }
  SceneObject* PartNamed(SceneObject* root, std::string_view templateName) {
    for (PlanePart* part : root->GetComponentsInChildren<PlanePart>())
      if (part->data.TemplateName == templateName) return &part->Object();
    return nullptr;
  }
  PlaneTreeJsonFormat Spread(std::string name) {
    PlaneTreeJsonFormat plane = TwoPartPlane(std::move(name));
    plane.PlaneParts[1].LocalPosition = {0.2f, 0.4f};  // the wing clear of the body
    return plane;
  }
};

TEST_F(MoneyDeskPanelsTest, ANewPlaneIsNamedAndBoughtThroughTheSavePanel) {
  Open();
  // The bill names parts as the shop does.
  WriteStructural("S_PaperBody.json", Entry("PaperBody", "Paper Dart", 10));
  WriteLift("L_PaperWing.json", Entry("PaperWing", "Paper Wing", 12));
  EXPECT_FALSE(BuyShown());  // no plane
  NewPlane(TwoPartPlane(""));
  EXPECT_TRUE(BuyShown());
  EXPECT_TRUE(BuyInteractable());
  EXPECT_EQ(TextAt("BalancePanel/Panel/Bill/Value"), "-22$");
  EXPECT_EQ(TextAt("BalancePanel/Panel/Remaining/Value"), "478$");
  Tap(kBuy);
  ASSERT_TRUE(Find(kDialog).ActiveSelf());
  EXPECT_TRUE(NameField().interactable);
  EXPECT_EQ(NameField().text, "");
  EXPECT_FALSE(SaveInteractable());
  // A space is turned away, and the rule under the field says so until the next letter.
  const Color ruleColour = Get<Text>("SavePanel/Dialog/Window/Rule").color;
  NameField().Type("My Plane");
  EXPECT_EQ(NameField().text, "MyPlane");
  EXPECT_EQ(Get<Text>("SavePanel/Dialog/Window/Rule").color,
            Get<SavePlaneConfirmationPanelLogic>("SavePanel/Dialog").refusedRuleColor);
  NameField().Type("2");
  EXPECT_EQ(Get<Text>("SavePanel/Dialog/Window/Rule").color, ruleColour);
  NameField().SetText("");
  EXPECT_EQ(TextAt("SavePanel/Dialog/Window/Bill/View/Items"),
            "Workshop Bill\n\nNew Parts:\nPaper Dart\nPaper Wing\n\nTotal "
            "Cost:\nBalance:\n-------------\nRemaining:");
  EXPECT_EQ(TextAt("SavePanel/Dialog/Window/Bill/View/Items/Amounts"),
            "\n\n\n10.00$\n12.00$\n\n22.00$\n500.00$\n\n478.00$");

  WriteSavedPlane(TwoPartPlane("Taken"));
  for (const char* refused : {"", "Taken", "Bad_Name"}) {
    TypeName(refused);
    EXPECT_FALSE(SaveInteractable()) << "'" << refused << "'";
  }
  TypeName("Falcon2");
  EXPECT_TRUE(SaveInteractable());
  Tap(kSave);

  EXPECT_FALSE(Find(kDialog).ActiveSelf());
  EXPECT_TRUE(fs::Exists(SavedPlaneFile("Falcon2")));
  EXPECT_FLOAT_EQ(Money(), 478);
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 0);
  EXPECT_FALSE(ActivePlaneManager::Instance().IsActivePlaneNew());
  EXPECT_FALSE(BuyShown());  // nothing left to pay
  EXPECT_EQ(TextAt("BalancePanel/Panel/Money/Value"), "478$");
  // The saved-plane list shows it.
  std::vector<std::string> listed;
  for (SceneObject* b : Get<SavedPlanePanelPopulator>("SavedPlanes").Buttons()) listed.push_back(b->Name());
  EXPECT_EQ(listed, (std::vector<std::string>{"Falcon2", "Taken"}));
}

TEST_F(MoneyDeskPanelsTest, PurchaseIsRefusedWhileTheMoneyIsShort) {
  SetMoney(20);
  Open();
  NewPlane(TwoPartPlane(""));
  EXPECT_TRUE(BuyShown());
  EXPECT_FALSE(BuyInteractable());
  EXPECT_EQ(TextAt("BalancePanel/Panel/Remaining/Value"), "-2$");
  Find(kDialog).SetActive(true);  // even with the panel open by other means
  Frame();
  TypeName("Falcon");
  EXPECT_FALSE(SaveInteractable());
  Get<SavePlaneConfirmationPanelLogic>(kDialog).SavePlane();  // and pressed from code
  EXPECT_FALSE(fs::Exists(SavedPlaneFile("Falcon")));
  EXPECT_FLOAT_EQ(Money(), 20);
  EXPECT_TRUE(DialogOpen());  // the player is told why
  // More money arrives: the buttons follow.
  PlayerDataPersistence::Instance().AdjustPlayerMoney(10);
  Frame();
  EXPECT_TRUE(BuyInteractable());
  EXPECT_TRUE(SaveInteractable());
}

TEST_F(MoneyDeskPanelsTest, ANewPlaneNeverInheritsThePreviousName) {
  WriteSavedPlane(TwoPartPlane("Glider"));
  Open();
  PlaneTreePersistence::Instance().LoadSavedPlane("Glider", true);
  Frame();
  Find(kDialog).SetActive(true);
  Frame();
  EXPECT_EQ(NameField().text, "Glider");
  EXPECT_FALSE(NameField().interactable);
  // A new plane: the field is cleared and editable, and an empty name cannot be confirmed.
  EventAggregator::Instance().CreateNewPlaneEvent.Invoke();
  NewPlane(TwoPartPlane(""));
  EXPECT_EQ(NameField().text, "");
  EXPECT_TRUE(NameField().interactable);
  EXPECT_FALSE(SaveInteractable());
  // A name typed for the new plane survives further work on it.
  TypeName("Hawk");
  EXPECT_TRUE(SaveInteractable());
  ActivePlaneManager::Instance().PublishActivePlaneChangedEvent();
  EXPECT_EQ(NameField().text, "Hawk");
}

TEST_F(MoneyDeskPanelsTest, BillThroughMoveRepairAndSellThenPaid) {
  WriteSavedPlane(Spread("Glider"));
  Open();
  SceneObject* root = PlaneTreePersistence::Instance().LoadSavedPlane("Glider", true);
  Frame();
  SceneObject* wing = PartNamed(root, "PaperWing");
  SceneObject* body = PartNamed(root, "PaperBody");
  ASSERT_TRUE(wing && body);
  EXPECT_FALSE(BuyShown());

  EventAggregator::Instance().PartModifiedEvent.Invoke(wing);  // moved: 10 % of 12
  Frame();
  EXPECT_NEAR(Bill().GetCurrentCost(), 1.2f, 1e-5);
  EXPECT_TRUE(BuyShown());

  body->GetComponent<PlanePart>()->data.Durability = 50;
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Repairing, nullptr);
  Frame();
  TapAt(ScreenOf(body));  // 20 points at 0.2 % of 10 each
  EXPECT_FLOAT_EQ(body->GetComponent<PlanePart>()->data.Durability, 70);
  EXPECT_NEAR(Bill().GetCurrentCost(), 1.6f, 1e-5);
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Default, nullptr);
  Frame();

  TapAt(ScreenOf(wing));  // selects the wing
  ASSERT_TRUE(Get<GuiHider>("PartActions/Panel").IsShowing());
  Tap("PartActions/Panel/Sell");
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(DialogText(),
            "Are you sure you want to sell selected part(s) for 7.2$?\n\nNote: Money will be received when "
            "modifications are purchased.");
  AnswerYes();
  // The move charge goes with the wing; the sale refunds half its price.
  EXPECT_NEAR(Bill().GetCurrentCost(), 0.4f - 6, 1e-5);
  EXPECT_EQ(TextAt("BalancePanel/Panel/Bill/Value"), "+5.6$");
  // A net refund is a gain, and shows in the colour of gains.
  EXPECT_EQ(Get<Text>("BalancePanel/Panel/Bill/Value").color,
            Get<BalanceTextLogic>("BalancePanel/Panel").refundColor);
  EXPECT_EQ(TextAt("BalancePanel/Panel/Remaining/Value"), "505.6$");
  EXPECT_FLOAT_EQ(Money(), 500);  // nothing paid yet

  Tap(kBuy);  // a saved plane pays at once, under its name
  EXPECT_NEAR(Money(), 505.6f, 1e-4);
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 0);
  const PlaneTreeJsonFormat saved = ReadRecord<PlaneTreeJsonFormat>(fs::ReadText(SavedPlaneFile("Glider")));
  ASSERT_EQ(saved.PlaneParts.size(), 1u);
  EXPECT_FLOAT_EQ(saved.PlaneParts[0].Durability, 70);
}

TEST_F(MoneyDeskPanelsTest, RepairTapsGiveAtMostTwentyPointsAndNothingPastAHundred) {
  WriteSavedPlane(Spread("Glider"));
  Open();
  SceneObject* root = PlaneTreePersistence::Instance().LoadSavedPlane("Glider", true);
  Frame();
  PlanePart* body = PartNamed(root, "PaperBody")->GetComponent<PlanePart>();
  body->data.Durability = 95;
  CurrentTouchMode::Instance().SetTouchMode(TouchMode::Repairing, nullptr);
  Frame();
  TapAt(ScreenOf(&body->Object()));
  EXPECT_FLOAT_EQ(body->data.Durability, 100);
  EXPECT_NEAR(Bill().GetCurrentCost(), 10 * 5 * 0.002f, 1e-6);
  TapAt(ScreenOf(&body->Object()));  // intact: nothing more
  EXPECT_NEAR(Bill().GetCurrentCost(), 10 * 5 * 0.002f, 1e-6);
  EXPECT_EQ(Bill().GetRepairedParts().Size(), 1u);
  // Two fingers dragging (a pinch) repair nothing.
  body->data.Durability = 50;
  const Vec2 at = ScreenOf(&body->Object());
  Input::Get().FingerDown(0, at);
  Input::Get().FingerDown(1, at + Vec2(200, 0));
  Frame();
  Input::Get().FingerMove(0, at + Vec2(-20, 0));
  Input::Get().FingerMove(1, at + Vec2(220, 0));
  Frame();
  Input::Get().FingerUp(0);
  Input::Get().FingerUp(1);
  Frames(2);
  EXPECT_FLOAT_EQ(body->data.Durability, 70);  // only the first touch's press, before the drag
}

TEST_F(MoneyDeskPanelsTest, RepeatedTapsWhereTwoPartsOverlapStepThroughThem) {
  WriteSavedPlane(TwoPartPlane("Glider"));  // the wing crosses the body
  Open();
  SceneObject* root = PlaneTreePersistence::Instance().LoadSavedPlane("Glider", true);
  Frame();
  SceneObject* wing = PartNamed(root, "PaperWing");
  const Vec2 at = ScreenOf(wing);
  const std::vector<SceneObject*> under = ModificationManager::PartsUnder(at);
  ASSERT_EQ(under.size(), 2u);
  ModificationManager& manager = Get<ModificationManager>("PartActions/Panel");
  TapAt(at);
  EXPECT_EQ(manager.selectedPart.Get(), under[0]);
  TapAt(at);
  EXPECT_EQ(manager.selectedPart.Get(), under[1]);
  // A tap on empty space drops the selection and hides the panel.
  TapAt(Vec2(640, 110));  // the back wall, clear of the panels
  EXPECT_EQ(manager.selectedPart.Get(), nullptr);
  EXPECT_FALSE(Get<GuiHider>("PartActions/Panel").IsShowing());
}

TEST_F(MoneyDeskPanelsTest, SellingThePlaneDeletesItsFileThenPays) {
  WriteSavedPlane(TwoPartPlane("Glider"));
  Open();
  PlaneTreePersistence::Instance().LoadSavedPlane("Glider", true);
  Frame();
  ASSERT_TRUE(Get<Button>("PlaneButtons/Desk/SellPlane").interactable);
  EXPECT_EQ(TextAt("PlaneButtons/Desk/SellPlane/Text"), "Sell plane 11$");
  Tap("PlaneButtons/Desk/SellPlane");
  EXPECT_EQ(DialogText(), "Are you sure you wish to sell Glider for 11$?");
  AnswerNo();
  EXPECT_TRUE(fs::Exists(SavedPlaneFile("Glider")));
  Tap("PlaneButtons/Desk/SellPlane");
  AnswerYes();
  EXPECT_FALSE(fs::Exists(SavedPlaneFile("Glider")));
  EXPECT_FLOAT_EQ(Money(), 511);
  EXPECT_EQ(ActiveRoot(), nullptr);
  EXPECT_TRUE(Get<SavedPlanePanelPopulator>("SavedPlanes").Buttons().empty());
}

TEST_F(MoneyDeskPanelsTest, AFailedStepLeavesMoneyAndFilesAndTellsThePlayer) {
  WriteSavedPlane(TwoPartPlane("Glider"));
  const std::string before = fs::ReadText(SavedPlaneFile("Glider"));
  Open();
  PlaneTreePersistence::Instance().LoadSavedPlane("Glider", true);
  Frame();
  // Selling: the file is deleted, then the payment cannot be written.
  Tap("PlaneButtons/Desk/SellPlane");
  fs::testing::FailNextAtomicWriteAfterTemp();
  AnswerYes();
  EXPECT_TRUE(DialogOpen());
  EXPECT_NE(DialogText().find("not changed"), std::string::npos) << DialogText();
  EXPECT_EQ(fs::ReadText(SavedPlaneFile("Glider")), before);
  EXPECT_FLOAT_EQ(Money(), 500);
  EXPECT_NE(ActiveRoot(), nullptr);
  EXPECT_EQ(Get<SavedPlanePanelPopulator>("SavedPlanes").Buttons().size(), 1u);
  Tap("ConfirmationDialog/Window/Buttons/Cancel");

  // Buying a new plane: the plane file cannot be written.
  EventAggregator::Instance().CreateNewPlaneEvent.Invoke();
  NewPlane(TwoPartPlane(""));
  Tap(kBuy);
  TypeName("Falcon");
  fs::testing::FailNextAtomicWriteAfterTemp();
  Tap(kSave);
  EXPECT_TRUE(DialogOpen());
  EXPECT_FALSE(fs::Exists(SavedPlaneFile("Falcon")));
  EXPECT_FLOAT_EQ(Money(), 500);
  EXPECT_FLOAT_EQ(Bill().GetCurrentCost(), 22);
  EXPECT_TRUE(Find(kDialog).ActiveSelf());  // the panel stays, to try again
}

TEST_F(MoneyDeskPanelsTest, NewPlaneAsksOnlyWhenThereAreUnpaidChanges) {
  WriteSavedPlane(TwoPartPlane("Glider"));
  Open();
  PlaneTreePersistence::Instance().LoadSavedPlane("Glider", true);
  Frame();
  Tap("PlaneButtons/Desk/NewPlane/Button");  // nothing unpaid: at once
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(ActiveRoot(), nullptr);
  EXPECT_FALSE(Get<GuiHider>("PlaneButtons/Desk/NewPlane").IsShowing());

  NewPlane(TwoPartPlane(""));
  EXPECT_TRUE(Get<GuiHider>("PlaneButtons/Desk/NewPlane").IsShowing());
  Tap("PlaneButtons/Desk/NewPlane/Button");
  ASSERT_TRUE(DialogOpen());
  AnswerNo();
  EXPECT_NE(ActiveRoot(), nullptr);
  Tap("PlaneButtons/Desk/NewPlane/Button");
  AnswerYes();
  EXPECT_EQ(ActiveRoot(), nullptr);
}

}  // namespace
}  // namespace sw
