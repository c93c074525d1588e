// When the money desk's buttons can be pressed, what the save panel's name field shows, and how
// much a tap repairs.
#include <gtest/gtest.h>

#include "economy/DeskRules.h"

namespace sw {
namespace {

// One row of the purchase table: the inputs of PurchaseButtonFor in its argument order, then the
// view expected. A negative bill is a net refund. In the view, the first flag says there is
// something to buy and the second that the money also covers it.
struct PurchaseCase {
  const char* what;
  bool hasPlane, isNew, hasRecord, isModified;
  float bill, money;
  PurchaseButtonView expected;
};

class PurchaseButton : public ::testing::TestWithParam<PurchaseCase> {};

// The row's label is added to the failure message, as the six inputs alone would be hard to trace
// back to a row.
TEST_P(PurchaseButton, FollowsThePlaneAndTheMoney) {
  const PurchaseCase& c = GetParam();
  EXPECT_EQ(PurchaseButtonFor(c.hasPlane, c.isNew, c.hasRecord, c.isModified, c.bill, c.money), c.expected)
      << c.what;
}

// Money equal to the bill is enough: 100 against 100 can be pressed, 100.5 against 100 cannot. A
// refund of 20 passes with no money at all, since -20 is not above 0. A new plane can be bought
// even with an empty bill and goes through the save panel, while a saved plane needs changes and
// then pays at once.
INSTANTIATE_TEST_SUITE_P(
    Table, PurchaseButton,
    ::testing::Values(
        PurchaseCase{"no plane", false, false, false, false, 0, 100, {false, false, PurchaseClick::None}},
        PurchaseCase{"saved plane, nothing to pay",
                     true,
                     false,
                     true,
                     false,
                     0,
                     100,
                     {false, false, PurchaseClick::None}},
        PurchaseCase{"new plane, empty bill",
                     true,
                     true,
                     false,
                     false,
                     0,
                     100,
                     {true, true, PurchaseClick::OpenSavePanel}},
        PurchaseCase{"new plane, affordable",
                     true,
                     true,
                     false,
                     true,
                     100,
                     100,
                     {true, true, PurchaseClick::OpenSavePanel}},
        PurchaseCase{"new plane, money short",
                     true,
                     true,
                     false,
                     true,
                     100.5f,
                     100,
                     {true, false, PurchaseClick::OpenSavePanel}},
        PurchaseCase{"saved plane with changes",
                     true,
                     false,
                     true,
                     true,
                     20,
                     100,
                     {true, true, PurchaseClick::PayForChanges}},
        PurchaseCase{"saved plane, money short",
                     true,
                     false,
                     true,
                     true,
                     120,
                     100,
                     {true, false, PurchaseClick::PayForChanges}},
        PurchaseCase{"saved plane, net refund",
                     true,
                     false,
                     true,
                     true,
                     -20,
                     0,
                     {true, true, PurchaseClick::PayForChanges}}));

// The default bill of 10 against money of 100 is affordable, so a test about names need not
// mention money. A test about money passes its own bill, such as 120.
SavePanelInputs Inputs(bool hasPlane, bool isNew, std::string text, bool locked, float bill = 10,
                       float money = 100) {
  SavePanelInputs in;
  in.hasPlane = hasPlane;
  in.isNew = isNew;
  in.planeName = "Glider";
  in.text = std::move(text);
  in.inputLocked = locked;
  in.bill = bill;
  in.money = money;
  in.nameAcceptable = [](std::string_view name) {
    return !name.empty() && name != "Glider" && name != "Bad Name";
  };
  return in;
}

// The view holds the field's text, whether the field is locked, and whether saving is possible.
// For a new plane the incoming lock decides what happens to the text: locked means it was left by
// a saved plane and is cleared, unlocked means the player typed it and it stays.
TEST(SavePanel, FollowsTheActivePlane) {
  EXPECT_EQ(PanelForActivePlane(Inputs(false, false, "Typed", false)), (SavePanelView{"", true, false}));
  // Saving is possible although the name rule refuses "Glider": a saved plane keeps its name, so
  // only the money counts.
  EXPECT_EQ(PanelForActivePlane(Inputs(true, false, "", false)), (SavePanelView{"Glider", true, true}));
  EXPECT_EQ(PanelForActivePlane(Inputs(true, false, "", false, 120)), (SavePanelView{"Glider", true, false}));
  // A new plane after a saved one: the saved plane's name is not carried over, and an empty name
  // cannot be confirmed.
  EXPECT_EQ(PanelForActivePlane(Inputs(true, true, "Glider", true)), (SavePanelView{"", false, false}));
  // A name typed for a new plane stays when the new plane changes.
  EXPECT_EQ(PanelForActivePlane(Inputs(true, true, "Falcon", false)), (SavePanelView{"Falcon", false, true}));
  EXPECT_EQ(PanelForActivePlane(Inputs(true, true, "Falcon", false, 120)),
            (SavePanelView{"Falcon", false, false}));
}

TEST(SavePanel, TypedNameMustPassTheNameRuleAndTheMoneyMustSuffice) {
  // The accepted case; each line below changes one input from it, so each refusal has a single
  // cause.
  EXPECT_TRUE(PanelForTypedName(Inputs(true, true, "Falcon", false)).saveInteractable);
  EXPECT_FALSE(PanelForTypedName(Inputs(true, true, "", false)).saveInteractable);
  EXPECT_FALSE(PanelForTypedName(Inputs(true, true, "Bad Name", false)).saveInteractable);
  EXPECT_FALSE(PanelForTypedName(Inputs(true, true, "Glider", false)).saveInteractable);
  // One hundredth over the money is already too much.
  EXPECT_FALSE(PanelForTypedName(Inputs(true, true, "Falcon", false, 100.01f)).saveInteractable);
  EXPECT_FALSE(PanelForTypedName(Inputs(false, true, "Falcon", false)).saveInteractable);
}

// The amount is the smaller of 20 and what is missing to 100. At 80 the two meet, as 100 - 80 =
// 20; at 95 only 5 are left to give.
TEST(Repair, OneTapGivesAtMostTwentyPointsAndNeverPassesAHundred) {
  EXPECT_FLOAT_EQ(RepairAmountFor(0), 20);
  EXPECT_FLOAT_EQ(RepairAmountFor(50), 20);
  EXPECT_FLOAT_EQ(RepairAmountFor(80), 20);
  EXPECT_FLOAT_EQ(RepairAmountFor(95), 5);
  EXPECT_FLOAT_EQ(RepairAmountFor(100), 0);
}

}  // namespace
}  // namespace sw
