// The workshop's amounts as the player reads them: the bill, the balance panel, the icon choice.
#include <gtest/gtest.h>

#include <algorithm>

#include "economy/BalanceText.h"
#include "economy/BillText.h"
#include "economy/IconOptions.h"
#include "economy/MoneyText.h"
#include "economy/PlaneTreeCostTracker.h"

namespace sw {
namespace {

TEST(MoneyText, GeneralAndTwoDecimalFormats) {
  // 1234567 must come out in full, where printf's %g would give 1.23457e+06. Negative zero loses
  // its sign.
  const std::pair<float, const char*> general[] = {{0, "0"},        {20, "20"},   {12.5f, "12.5"},
                                                   {0.25f, "0.25"}, {-20, "-20"}, {1234567, "1234567"},
                                                   {-0.0f, "0"}};
  for (auto [value, text] : general) EXPECT_EQ(FormatGeneral(value), text) << value;
  EXPECT_EQ(FormatBillDollars(40), "40.00$");
  EXPECT_EQ(FormatBillDollars(-20), "-20.00$");
  EXPECT_EQ(FormatBillDollars(1.6f), "1.60$");
  // Rounds to zero at two decimals, and the minus sign must go with it.
  EXPECT_EQ(FormatBillDollars(-0.001f), "0.00$");
  EXPECT_EQ(FormatDollars(12.5f), "12.5$");
  EXPECT_EQ(FormatCrystalPrice(25), "-25");
}

// A cost is shown as a loss, so its sign is turned round: 120 reads "-120$" and -20 reads "+20$".
// The gradient time is what remains divided by the money, as in (500 - 120) / 500 = 0.76, and is
// not held within 0 to 1. With no money it is 0, which avoids dividing by zero.
TEST(BalanceText, OneSignOnEachAmount) {
  struct Case {
    float money, cost;
    BalanceTexts expected;
  };
  const Case cases[] = {
      {500, 120, {"500$", "-120$", "380$", "7", 0.76f}},
      {100, 120, {"100$", "-120$", "-20$", "7", -0.2f}},  // below the gradient: its first colour
      {100, 100, {"100$", "-100$", "0$", "7", 0}},
      {100, -20, {"100$", "+20$", "120$", "7", 1.2f}},  // a net refund
      {0, 40, {"0$", "-40$", "-40$", "7", 0}},          // no money: the gradient's start
  };
  for (const Case& c : cases) {
    const BalanceTexts t = ComposeBalance(c.money, c.cost, 7);
    EXPECT_EQ(t.funds, c.expected.funds);
    EXPECT_EQ(t.cost, c.expected.cost);
    EXPECT_EQ(t.remaining, c.expected.remaining);
    EXPECT_EQ(t.crystals, c.expected.crystals);
    EXPECT_FLOAT_EQ(t.gradientTime, c.expected.gradientTime) << c.money << " " << c.cost;
  }
}

PlanePartData Part(std::string templateName, float cost) {
  PlanePartData p;
  p.TemplateName = std::move(templateName);
  // Reads the member, not the parameter, which has just been moved from.
  p.PartID = p.TemplateName + "-id";
  p.Cost = cost;
  return p;
}

TEST(BillText, OnlyTheSectionsThatHaveEntries) {
  CostLedger added, sold, modified, repaired;
  sold.Add(Part("Fuselage", 40), -20);
  // The line shows the ledger's amount of -20, not the part's cost of 40. What remains is the
  // balance less the total: 100 - (-20) = 120.
  const BillColumns bill = ComposeBill({added, sold, modified, repaired}, -20, 100);
  EXPECT_EQ(bill.left,
            "Workshop Bill\n\nSold Parts:\nFuselage\n\nTotal Cost:\nBalance:\n-------------\nRemaining:");
  EXPECT_EQ(bill.right, "\n\n\n-20.00$\n\n-20.00$\n100.00$\n\n120.00$");
}

TEST(BillText, SectionsInOrderWithALineForEveryEntry) {
  CostLedger added, sold, modified, repaired;
  added.Add(Part("Wing", 30), 30);
  added.Add(Part("Jet", 50), 50);
  modified.Add(Part("Fuselage", 40), 4);
  repaired.Add(Part("Fuselage", 40), 1.6f);
  sold.Add(Part("Rudder", 10), -5);
  // The total passed in matches the entries: 30 + 50 - 5 + 4 + 1.6 = 80.6, leaving 419.4 of 500.
  // Wing stays ahead of Jet, so entries keep the order they were added in and are not sorted.
  const BillColumns bill = ComposeBill({added, sold, modified, repaired}, 80.6f, 500);
  EXPECT_EQ(bill.left,
            "Workshop Bill\n\nNew Parts:\nWing\nJet\n\nSold Parts:\nRudder\n\nModified Parts:\nFuselage\n\n"
            "Repaired Parts:\nFuselage\n\nTotal Cost:\nBalance:\n-------------\nRemaining:");
  EXPECT_EQ(bill.right,
            "\n\n\n30.00$\n50.00$\n\n\n-5.00$\n\n\n4.00$\n\n\n1.60$\n\n80.60$\n500.00$\n\n419.40$");
  // Both columns have the same number of lines, so every amount sits beside its label.
  EXPECT_EQ(std::count(bill.left.begin(), bill.left.end(), '\n'),
            std::count(bill.right.begin(), bill.right.end(), '\n'));
}

// Extensions are dropped before duplicates are removed, so BiplanePlaneIcon and
// BiplanePlaneIcon.png give one option, and the order of first appearance is kept. TreeIcon shows
// that ending in Icon is not enough, PlaneTexture that containing Plane is not either.
TEST(IconOptions, NamesThatLookLikePlaneIconsOnceEach) {
  const std::vector<std::string> files = {"BiplanePlaneIcon", "BiplanePlaneIcon.png", "RewardIconGold",
                                          "TreeIcon",         "DragonIcon",           "WingTexture",
                                          "RwrdIcon.raw",     "SpitfireIcon",         "PlaneTexture"};
  EXPECT_EQ(IconOptionNames(files), (std::vector<std::string>{"BiplanePlaneIcon", "RewardIconGold",
                                                              "DragonIcon", "RwrdIcon", "SpitfireIcon"}));
  // A name made by PlanePictureName has to pass this filter, or a plane's own picture would be
  // missing from the choice.
  EXPECT_EQ(IconOptionNames({PlanePictureName("Falcon")}), std::vector<std::string>{"FalconPlaneIcon"});
}

}  // namespace
}  // namespace sw
